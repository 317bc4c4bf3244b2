/*
 * Forwards static calls to the InputSystem of the current engine and keeps no state of its own.
 * Most getters go through Reader, which creates nothing, and see the values latched at frame
 * begin. Setters go through Writer, which may create the system, and change only what the next
 * frame begin will latch. Key codes and mouse buttons are checked here where a bad one needs its
 * own warning or fallback.
 */
#include "engine/input/Input.h"

#include <cctype>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace dl {

namespace {

// Readers create nothing (they may run during teardown): with no engine or no input system yet, nothing
// was injected and they read neutral values.
const InputSystem* Reader() {
  Engine* e = Engine::TryCurrent();
  return e ? e->FindSystem<InputSystem>() : nullptr;
}

// Unlike Reader this uses System, so a value injected before the input system exists still has a
// place to go. The text in what names the calling setter in the warning.
InputSystem* Writer(const char* what) {
  Engine* e = Engine::TryCurrent();
  if (!e) {
    Log::Warning(std::string("Input: ") + what + " without a running engine; ignored");
    return nullptr;
  }
  return &e->System<InputSystem>();
}

bool CheckKey(KeyCode k, const char* what) {
  if (IsValidKey(k)) return true;
  Log::Warning(std::string("Input: ") + what + " got an invalid key code " + std::to_string(static_cast<int>(k)) +
               "; reads false");
  return false;
}

// Writes out only when it returns true. Callers leave their KeyCode unset until then and rely on
// && or an early return to not read it. Button 2 becomes Mouse0 + 2, so Mouse0 to Mouse2 must stay
// consecutive in the enum.
bool MouseKey(int button, const char* what, KeyCode& out) {
  if (button < 0 || button > 2) {
    Log::Warning(std::string("Input: ") + what + " got mouse button " + std::to_string(button) +
                 "; buttons are 0 (left), 1 (right) and 2 (middle)");
    return false;
  }
  out = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Equal sizes are also what keeps b[i] in range in the loop, which counts over a only.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
  const InputSystem* s = Reader();
  // The order matters: without a system the call returns false before CheckKey, so even an invalid
  // key logs nothing then.
  return s && CheckKey(key, "GetKey") && s->Held(key);
}
bool Input::GetKeyDown(KeyCode key) {
  const InputSystem* s = Reader();
  return s && CheckKey(key, "GetKeyDown") && s->Down(key);
}
bool Input::GetKeyUp(KeyCode key) {
  const InputSystem* s = Reader();
  return s && CheckKey(key, "GetKeyUp") && s->Up(key);
}
bool Input::anyKey() {
  const InputSystem* s = Reader();
  return s && s->AnyHeld();
}
bool Input::anyKeyDown() {
  const InputSystem* s = Reader();
  return s && s->AnyDown();
}

bool Input::GetMouseButton(int button) {
  KeyCode k;
  const InputSystem* s = Reader();
  return s && MouseKey(button, "GetMouseButton", k) && s->Held(k);
}
bool Input::GetMouseButtonDown(int button) {
  KeyCode k;
  const InputSystem* s = Reader();
  return s && MouseKey(button, "GetMouseButtonDown", k) && s->Down(k);
}
bool Input::GetMouseButtonUp(int button) {
  KeyCode k;
  const InputSystem* s = Reader();
  return s && MouseKey(button, "GetMouseButtonUp", k) && s->Up(k);
}
Vector3 Input::mousePosition() {
  const InputSystem* s = Reader();
  return s ? Vector3(s->mousePosition()) : Vector3::zero();
}
Vector2 Input::mouseDelta() {
  const InputSystem* s = Reader();
  return s ? s->mouseDelta() : Vector2::zero();
}
bool Input::mousePresent() {
  const InputSystem* s = Reader();
  return s && s->mousePresent();
}

Vector3 Input::pointerPosition() {
  const InputSystem* s = Reader();
  if (!s) return Vector3::zero();
  // A touch stays in the list during its Ended or Canceled frame, so the position of a release is
  // still the finger's. The mouse position returns one frame later.
  if (!s->touches().empty()) return Vector3(s->touches().front().position);
  return Vector3(s->mousePosition());
}
bool Input::pointerPressed() {
  const InputSystem* s = Reader();
  if (!s) return false;
  // Looks at all touches, not just the one pointerPosition uses: with the first finger ending and
  // a second still down the pointer counts as pressed.
  for (const Touch& t : s->touches())
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return true;
  return s->Held(KeyCode::Mouse0);
}

float Input::GetAxis(std::string_view name) {
  Engine* e = Engine::TryCurrent();
  if (!e) return 0.0f;
  // Uses System rather than Reader because an unknown name has to be recorded, which needs a
  // writable system.
  InputSystem& s = e->System<InputSystem>();
  // Tests whether a value exists, not whether it is non-zero, so a known axis at rest is not
  // reported as unknown.
  if (auto v = s.Axis(name, false)) return *v;
  s.ReportUnknownAxis(name);
  return 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
  Engine* e = Engine::TryCurrent();
  if (!e) return 0.0f;
  InputSystem& s = e->System<InputSystem>();
  if (auto v = s.Axis(name, true)) return *v;
  // The record of reported names is shared with GetAxis, so reading one name through both logs a
  // single error.
  s.ReportUnknownAxis(name);
  return 0.0f;
}

int Input::touchCount() {
  const InputSystem* s = Reader();
  return s ? static_cast<int>(s->touches().size()) : 0;
}
Touch Input::GetTouch(int index) {
  const InputSystem* s = Reader();
  // Stays 0 without a system, so every index then takes the warning path and s is not dereferenced
  // below.
  int n = s ? static_cast<int>(s->touches().size()) : 0;
  if (index < 0 || index >= n) {
    Log::Warning("Input: GetTouch(" + std::to_string(index) + ") with " + std::to_string(n) +
                 " touches; check touchCount first");
    return Touch{};
  }
  // Returned as a copy, since the list behind it is rebuilt at each frame begin.
  return s->touches()[static_cast<size_t>(index)];
}

GamepadState Input::gamepad() {
  const InputSystem* s = Reader();
  return s ? s->gamepad() : GamepadState{};
}

void Input::SetKeyState(KeyCode key, bool down) {
  if (InputSystem* s = Writer("SetKeyState")) s->SetKey(key, down);
}
void Input::SetMouseButton(int button, bool down) {
  KeyCode k;
  // Checked before Writer, so a bad button logs one warning only and does not create the input
  // system.
  if (!MouseKey(button, "SetMouseButton", k)) return;
  if (InputSystem* s = Writer("SetMouseButton")) s->SetKey(k, down);
}
void Input::SetMouse(Vector2 position) {
  if (InputSystem* s = Writer("SetMouse")) s->SetMouse(position);
}
void Input::AddMouseMotion(Vector2 pixels) {
  if (InputSystem* s = Writer("AddMouseMotion")) s->AddMouseMotion(pixels);
}
void Input::SetAxisValue(std::string_view name, float value) {
  if (InputSystem* s = Writer("SetAxisValue")) s->SetAxisValue(name, value);
}
void Input::RegisterAxis(std::string_view name) {
  if (InputSystem* s = Writer("RegisterAxis")) s->RegisterAxis(name);
}
void Input::BeginTouch(int fingerId, Vector2 position) {
  if (InputSystem* s = Writer("BeginTouch")) s->BeginTouch(fingerId, position);
}
void Input::MoveTouch(int fingerId, Vector2 position) {
  if (InputSystem* s = Writer("MoveTouch")) s->MoveTouch(fingerId, position);
}
void Input::EndTouch(int fingerId) {
  // A null position ends the touch where it was last reported.
  if (InputSystem* s = Writer("EndTouch")) s->EndTouch(fingerId, nullptr, false);
}
void Input::EndTouch(int fingerId, Vector2 position) {
  // The pointer refers to this call's parameter; the system reads it during the call and does not
  // keep it.
  if (InputSystem* s = Writer("EndTouch")) s->EndTouch(fingerId, &position, false);
}
void Input::CancelTouch(int fingerId) {
  if (InputSystem* s = Writer("CancelTouch")) s->EndTouch(fingerId, nullptr, true);
}
void Input::SetGamepad(const GamepadState& state) {
  if (InputSystem* s = Writer("SetGamepad")) s->SetGamepad(state);
}

std::optional<KeyCode> Input::KeyFromName(std::string_view name) {
  // The table spells digits as "Alpha0" and so on, so a bare digit is computed: "7" gives Alpha0 +
  // 7, which is Alpha7. This needs the ten codes to be consecutive.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
  // Starts at 1 to leave out None, so the name "None" gives nullopt.
  for (int i = 1; i < kKeyCodeCount; ++i) {
    auto k = static_cast<KeyCode>(i);
    if (EqualsNoCase(name, KeyCodeName(k))) return k;
  }
  return std::nullopt;
}

}  // namespace dl
