// A small scene for the activity tests: a hub with its eight context buttons, the three bank buttons and
// the code panel on a canvas, a body trigger tagged "Head" that tests move into zones, static trigger
// boxes, and helpers for keys, clips and recorded plays. Types live in their own namespace: the activity
// tests link into one program.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/Interactive.h"
#include "support/EngineFixture.h"

namespace dl::test::activities {

class ActivityTest : public EngineTest {
 protected:
  void SetUp() override {
    Prefs::DeleteAll();  // the store outlives engines
    canvas = &Make("HUD");
    RectTransform::GetOrAdd(*canvas);
    canvas->AddComponent<Canvas>();
  }

  /// Builds the hub (fields first, then the object switched on, as a scene builder does) and steps once.
  Interactive& MakeHub() {
    SceneObject& view = Make("View");
    view.transform().SetPosition({0, 1.6f, -30});  // far from the zones: its ray sees nothing
    hubSource = &view.AddComponent<AudioSource>();
    view.SetActive(false);
    Interactive& h = view.AddComponent<Interactive>();
    for (int i = 0; i < Interactive::kButtonCount; ++i) h.objInfoButton.push_back(&UiButton("Context" + std::to_string(i), false));
    for (int i = 0; i < 3; ++i) h.btnBank.push_back(&UiButton("Bank" + std::to_string(i), true));
    SceneObject& panel = Make("CodePanel", canvas);
    RectTransform::GetOrAdd(panel);
    panel.SetActive(false);
    h.objBtnCode = &panel;
    h.sound = hubSource;
    h.clipBankOpen = Clip("bankopen");
    h.clipMoney = Clip("money");
    h.scoreTextMoney = &UiText("Money");
    h.numLifeMax = 100;
    view.SetActive(true);
    hub = &h;
    Step();
    return h;
  }

  Button& UiButton(const std::string& name, bool shown) {
    SceneObject& o = Make(name, canvas);
    RectTransform::GetOrAdd(o);
    o.AddComponent<Image>().SetEnabled(shown);
    return o.AddComponent<Button>();
  }
  Text& UiText(const std::string& name) {
    SceneObject& o = Make(name, canvas);
    RectTransform::GetOrAdd(o);
    return o.AddComponent<Text>();
  }

  /// The player's body trigger: a small sphere with its own kinematic body, parked far away.
  SceneObject& MakeHead(Vector3 at = {0, 1.6f, -50}) {
    SceneObject& h = Make("Head");
    h.SetTag("Head");
    h.SetLayer(Layers::Player);
    h.transform().SetPosition(at);
    h.AddComponent<SphereCollider>().SetRadius(0.3f);
    h.GetComponent<SphereCollider>()->SetIsTrigger(true);
    h.AddComponent<Rigidbody>().SetIsKinematic(true);
    head = &h;
    return h;
  }
  /// Teleports the head and steps a frame so the physics sees it.
  void MoveHead(Vector3 to) {
    head->transform().SetPosition(to);
    Step();
  }

  SceneObject& Zone(const std::string& name, Vector3 centre, Vector3 size) {
    SceneObject& z = Make(name);
    z.SetLayer(Layers::Zones);
    z.transform().SetPosition(centre);
    z.AddComponent<BoxCollider>(size).SetIsTrigger(true);
    return z;
  }

  /// A key pressed and released before the next frame: down on exactly that frame.
  void Press(KeyCode key) {
    Input::SetKeyState(key, true);
    Input::SetKeyState(key, false);
    Step();
  }

  static AudioClipRef Clip(const std::string& name) { return AudioClips::Click(name); }
  static int Plays(const std::string& clip) { return AudioRecorder::Current().Count(clip); }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& o : const_cast<ActivityTest*>(this)->scene().objects())
      if (o->name() == name && !o->IsPendingDestroy()) ++n;
    return n;
  }

  SceneObject* canvas = nullptr;
  Interactive* hub = nullptr;
  AudioSource* hubSource = nullptr;
  SceneObject* head = nullptr;
};

/// A template that only names its root (enough to find and count the copies).
inline TemplateRef Named(const std::string& name) {
  return MakeTemplate(name, [](SceneObject&) {});
}

}  // namespace dl::test::activities
