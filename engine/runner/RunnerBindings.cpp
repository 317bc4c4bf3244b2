#include "engine/runner/RunnerBindings.h"

#include "engine/audio/AudioRecorder.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scene/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace dl::runner {

bool IsKnownKey(const std::string& name) { return Input::KeyFromName(name).has_value(); }

void SetKey(const std::string& name, bool down) {
  if (auto k = Input::KeyFromName(name)) Input::SetKeyState(*k, down);
}

void SetAxis(const std::string& name, float value) { Input::SetAxisValue(name, value); }

void Pointer(int id, int phase, Vector2 p) {
  // Through the input layer, so game code reading touches and the UI event system both see the pointer.
  if (id < 0) {
    Input::SetMouse(p);
    if (phase == 0) Input::SetMouseButton(0, true);
    if (phase == 2) Input::SetMouseButton(0, false);
    return;
  }
  if (phase == 0) Input::BeginTouch(id, p);
  else if (phase == 1) Input::MoveTouch(id, p);
  else Input::EndTouch(id, p);
}

bool Click(const std::string& path) {
  SceneObject* o = CurrentScene().FindByPath(path);
  if (!o) return false;
  return EventSystem::Click(*o);
}

std::vector<TextEntry> CollectTexts() {
  std::vector<TextEntry> out;
  // Shown as the window draws it: a label under a hidden button or a disabled canvas is not seen.
  for (Text* t : CurrentScene().FindObjectsOfType<Text>(true)) out.push_back({t->gameObject().Path(), t->text, t->IsShown()});
  return out;
}

std::vector<SoundEntry> CollectSounds() {
  std::vector<SoundEntry> out;
  for (const auto& p : AudioRecorder::Current().entries()) out.push_back({p.source, p.clip, p.time});
  return out;
}

void PrepareHeadless() { Application::SetHeadless(true); }

}  // namespace dl::runner
