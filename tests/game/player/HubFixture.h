// A small scene around the interaction hub: the hub on a view object at (0, 1.6, 0) looking along +Z,
// eight context buttons on a canvas, a crosshair, texts, sliders and an audio source with named clips.
// Pick-ups are boxes on the "Interactive" layer placed straight ahead with Put().
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "HudFixture.h"
#include "support/EngineFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/Contracts.h"
#include "game/player/Interactive.h"

namespace dl::test {

class RecordingItem : public Behaviour, public IItem {
 public:
  int pickUps = 0, interactive = 0, deactivate = 0, shots = 0, reloads = 0, ammoUi = 0;
  Interactive* hub = nullptr;
  void ObjectPickUp(Interactive& obj) override {
    ++pickUps;
    hub = &obj;
  }
  void ObjectInteractive() override { ++interactive; }
  void ObjectDeactivate() override { ++deactivate; }
  void Shooting() override { ++shots; }
  void ReloadGun() override { ++reloads; }
  void UpdateAmmoUI() override { ++ammoUi; }
};

class RecordingSeat : public Behaviour, public ICar {
 public:
  int sat = 0, stood = 0;
  void CarSiteDown() override { ++sat; }
  void CarStandUp() override { ++stood; }
};

class HubTest : public EngineTest {
 protected:
  void SetUp() override {
    HudRow hud = MakeHudWithButtons(scene(), "Buttons");
    SceneObject& canvas = *hud.canvas;
    buttonsRoot = hud.panel;
    buttons = hud.buttons;
    crosshair = &MakeUi<Image>("Crosshair", canvas);
    SceneObject& view = Make("View");
    view.transform().SetPosition({0, 1.6f, 0});
    source = &view.AddComponent<AudioSource>();
    hubObject = &view;
    // Fields are set before the hub is added, as a scene builder does.
    hub = &AddHub(view);
    Step();
  }

  Interactive& AddHub(SceneObject& view) {
    // A disabled object defers OnCreate/OnEnable until the fields are in place.
    view.SetActive(false);
    auto& h = view.AddComponent<Interactive>();
    for (auto* b : buttons) h.objInfoButton.push_back(b);
    h.spHitCenter = crosshair;
    h.interactLayers = Layers::Bit(Layers::Interactive);
    h.sound = source;
    h.clipPickUp = Clip("pickup");
    h.clipBulletBox = Clip("bulletbox");
    h.clipMoney = Clip("money");
    h.clipBond = Clip("bond");
    h.clipCar = Clip("car");
    h.clipBankOpen = Clip("bank");
    h.clipDrop = Clip("drop");
    h.clipGunTake = Clip("guntake");
    h.clipSack = Clip("sack");
    for (int i = 0; i < 8; ++i) {
      h.pointHand.push_back(&Make("PointHand" + std::to_string(i), &view));
      h.iconGunSlot.push_back(&Make("Icon" + std::to_string(i)));
      h.iconGunSlot.back()->SetActive(false);
    }
    for (int i = 0; i < 5; ++i) h.objHand.emplace_back();
    h.pointItemMellee = &Make("PointMelee", h.pointHand[1].get()).transform();
    h.pointItemPistol = &Make("PointPistol", h.pointHand[2].get()).transform();
    h.pointItemShotgun = &Make("PointShotgun", h.pointHand[3].get()).transform();
    h.pointItemRifle = &Make("PointRifle", h.pointHand[4].get()).transform();
    h.pointItemTnt = &Make("PointTnt", h.pointHand[5].get()).transform();
    h.poinDrop = &Make("Drop", &view).transform();
    h.poinPickUp = &Make("SackPoint", &view).transform();
    h.textNumBond = &MakeUi<Text>("Bonds", *buttonsRoot);
    h.textNumBandage = &MakeUi<Text>("Bandages", *buttonsRoot);
    h.textNumAloe = &MakeUi<Text>("Aloe", *buttonsRoot);
    h.scoreTextMoney = &MakeUi<Text>("Money", *buttonsRoot);
    h.txtNameObjShop = &MakeUi<Text>("ShopName", *buttonsRoot);
    h.txtSummBuy = &MakeUi<Text>("ShopPrice", *buttonsRoot);
    h.txtNotMoney = &MakeUi<Text>("NoMoney", *buttonsRoot);
    h.sliderHeal = &MakeUi<Slider>("Health", *buttonsRoot);
    h.sliderAddHeal = &MakeUi<Slider>("HealHold", *buttonsRoot);
    h.numLifeMax = 100;
    view.SetActive(true);
    return h;
  }

  template <class T>
  T& MakeUi(const std::string& name, SceneObject& parent) {
    SceneObject& o = Make(name, &parent);
    RectTransform::GetOrAdd(o);
    return o.AddComponent<T>();
  }

  AudioClipRef Clip(const std::string& name) { return AudioClips::Click(name); }
  int Plays(const std::string& clip) { return AudioRecorder::Current().Count(clip); }

  /// A box straight ahead of the view at distance z, tagged tag, on the "Interactive" layer.
  SceneObject& Put(const std::string& tag, float z = 1.5f, bool trigger = false) {
    SceneObject& o = Make(tag.empty() ? std::string("Thing") : tag);
    if (!tag.empty()) o.SetTag(tag);
    o.SetLayer(Layers::Interactive);
    o.transform().SetPosition({0, 1.6f, z});
    auto& box = o.AddComponent<BoxCollider>(Vector3{0.4f, 0.4f, 0.4f});
    box.SetIsTrigger(trigger);
    return o;
  }
  /// Destroys o (at the end of this frame) and steps to the first frame without it.
  void Remove(SceneObject& o) {
    scene().Destroy(&o);
    Step(2);
  }

  std::set<int> ShownButtons() const {
    std::set<int> s;
    for (int i = 0; i < Interactive::kButtonCount; ++i)
      if (hub->IsButtonShown(i)) s.insert(i);
    return s;
  }

  /// Presses E for one frame.
  void PressE() {
    Input::SetKeyState(KeyCode::E, true);
    Step();
    Input::SetKeyState(KeyCode::E, false);
    Step();
  }

  SceneObject* buttonsRoot = nullptr;
  std::vector<Button*> buttons;
  Image* crosshair = nullptr;
  SceneObject* hubObject = nullptr;
  AudioSource* source = nullptr;
  Interactive* hub = nullptr;
};

}  // namespace dl::test
