// A small scene around the hub for the hand, carrying, sack, health and shop tests: the hub on a view
// object at (0, 1.6, 0) looking along +Z with the main camera, eight context buttons, the crosshair, texts,
// sliders, the buy indicator, the carrier and a body that records its deaths. Weapons, loose objects and
// displays are made with the helpers below. Types live in their own namespace: the player tests link into one
// program with other fixtures.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/activities/GunShop.h"
#include "game/player/Contracts.h"
#include "game/player/Interactive.h"
#include "game/player/ObjectPickUp.h"
#include "game/player/ThirdPersonController.h"
#include "HudFixture.h"
#include "support/EngineFixture.h"

namespace dl::test::hands {

class Item : public Behaviour, public IItem {
 public:
  int pickUps = 0, interactive = 0, deactivate = 0;
  void ObjectPickUp(Interactive&) override {
    ++pickUps;
    // As every hand item does: no longer physical while it hangs in the hand.
    if (auto* rb = GetComponent<Rigidbody>()) rb->SetIsKinematic(true);
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(false);
  }
  void ObjectInteractive() override { ++interactive; }
  void ObjectDeactivate() override { ++deactivate; }
  void Shooting() override {}
  void ReloadGun() override {}
  void UpdateAmmoUI() override {}
};

/// The body, without its movement: it only counts deaths.
class Body : public ThirdPersonController {
 public:
  int deaths = 0;
  void Dead() override { ++deaths; }
  void OnStart() override {}
  void OnUpdate() override {}
};

class Trader : public Behaviour, public ITraid {
 public:
  std::vector<int> spawned;
  bool creates = true;
  bool SpawnTraid(int num) override {
    spawned.push_back(num);
    return creates;
  }
};

class HandsTest : public EngineTest {
 protected:
  void SetUp() override {
    HudRow hud = MakeHudWithButtons(scene(), "Panel");
    ui = hud.panel;
    buttons = hud.buttons;
    body = &Make("Player").AddComponent<Body>();
    carrierObject = &Make("Carrier");
    carrier = &carrierObject->AddComponent<ObjectPickUp>();

    view = &Make("View");
    view->transform().SetPosition({0, 1.6f, 0});
    view->SetTag("MainCamera");
    view->AddComponent<Camera>();
    source = &view->AddComponent<AudioSource>();
    view->SetActive(false);  // fields first, as a scene builder sets them
    hub = &view->AddComponent<Interactive>();
    Interactive& h = *hub;
    for (auto* b : buttons) h.objInfoButton.push_back(b);
    h.spHitCenter = &MakeUi<Image>("Crosshair");
    h.spHitCenterDefault = Sprite{"crosshair", Color::white()};
    h.interactLayers = Layers::Bit(Layers::Interactive);
    h.sound = source;
    h.clipPickUp = Clip("pickup");
    h.clipGunTake = Clip("guntake");
    h.clipDrop = Clip("drop");
    h.clipSack = Clip("sack");
    h.clipFix = Clip("fix");
    h.clipTraid = Clip("traid");
    for (int i = 0; i < 8; ++i) {
      h.pointHand.push_back(&Make("PointHand" + std::to_string(i), view));
      h.iconGunSlot.push_back(&Make("Icon" + std::to_string(i), ui));
      h.iconGunSlot.back()->SetActive(false);
    }
    h.objHand.resize(5);
    h.pointItemMellee = &Make("PointMelee", h.pointHand[1].get()).transform();
    h.pointItemPistol = &Make("PointPistol", h.pointHand[2].get()).transform();
    h.pointItemShotgun = &Make("PointShotgun", h.pointHand[3].get()).transform();
    h.pointItemRifle = &Make("PointRifle", h.pointHand[4].get()).transform();
    h.pointItemTnt = &Make("PointTnt", h.pointHand[5].get()).transform();
    h.arms.push_back(&Make("Arms", view));
    // The drop point turned to the right, so impulses show their direction.
    SceneObject& drop = Make("Drop");
    drop.transform().SetPositionAndRotation({3, 1, 2}, Quaternion::Euler(0, 90, 0));
    h.poinDrop = &drop.transform();
    SceneObject& sackPoint = Make("SackPoint");
    sackPoint.transform().SetPosition({-3, 1, 2});
    h.poinPickUp = &sackPoint.transform();
    h.txtNumBullet = &MakeUi<Text>("Ammo");
    h.txtNumItem = &MakeUi<Text>("SackCount");
    h.textNumBandage = &MakeUi<Text>("Bandages");
    h.textNumAloe = &MakeUi<Text>("Aloe");
    h.scoreTextMoney = &MakeUi<Text>("Money");
    h.txtNameObjShop = &MakeUi<Text>("ShopName");
    h.txtSummBuy = &MakeUi<Text>("ShopPrice");
    h.txtNotMoney = &MakeUi<Text>("NoMoney");
    h.sliderHeal = &MakeUi<Slider>("Health");
    h.sliderAddHeal = &MakeUi<Slider>("HealHold");
    h.objSlider = &h.sliderAddHeal->gameObject();
    h.fillImage = &MakeUi<Image>("BuyFill");
    h.fillImage->fillAmount = 0;
    for (const char* name : {"Hat", "Boots", "Lamp", "Rope", "Whip"})
      h.txtObjsMarket.push_back(&MakeUi<Text>(std::string("Name") + name));
    for (size_t i = 0; i < h.txtObjsMarket.size(); ++i) h.txtObjsMarket[i]->text = h.txtObjsMarket[i]->gameObject().name().substr(4);
    h.numLifeMax = 100;
    view->SetActive(true);
    Step();
    // Game time starts near zero here; the scene's carrier would refuse a first pick-up within its delay.
    carrier->pickupTime = -carrier->pickupDelay;
  }

  template <class T>
  T& MakeUi(const std::string& name) {
    SceneObject& o = Make(name, ui);
    RectTransform::GetOrAdd(o);
    return o.AddComponent<T>();
  }

  AudioClipRef Clip(const std::string& name) { return AudioClips::Click(name); }
  int Plays(const std::string& clip) { return AudioRecorder::Current().Count(clip); }

  /// A loose physical box somewhere out of the ray's way.
  SceneObject& Loose(const std::string& name, const std::string& tag, Vector3 at = {5, 1, 5}) {
    SceneObject& o = Make(name);
    o.SetTag(tag);
    o.SetLayer(Layers::Interactive);
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>(Vector3{0.4f, 0.4f, 0.4f});
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);  // nothing falls unless a test says so
    return o;
  }

  /// A loose weapon of kind K (Axe, Revolver ...) with its recording item. The recording item comes first,
  /// so the hub's IItem lookup finds it rather than the real weapon: these tests test the hub.
  template <class K>
  SceneObject& Weapon(const std::string& name) {
    SceneObject& o = Loose(name, "Inter");
    o.AddComponent<Item>();
    o.AddComponent<K>();
    return o;
  }
  static Item& ItemOf(SceneObject& o) { return *o.GetComponent<Item>(); }
  static Rigidbody& RbOf(SceneObject& o) { return *o.GetComponent<Rigidbody>(); }

  /// A goods display straight ahead of the view, on the "Interactive" layer.
  GunShop& PutDisplay(int price, int item, float z = 1.5f) {
    SceneObject& o = Make("Display" + std::to_string(price));
    o.SetLayer(Layers::Interactive);
    o.transform().SetPosition({0, 1.6f, z});
    o.AddComponent<BoxCollider>(Vector3{0.4f, 0.4f, 0.4f});
    auto& d = o.AddComponent<GunShop>();
    d.SetShopInfo(price, item);
    return d;
  }

  std::set<int> Shown() const {
    std::set<int> s;
    for (int i = 0; i < Interactive::kButtonCount; ++i)
      if (hub->IsButtonShown(i)) s.insert(i);
    return s;
  }
  /// Index of the only hand point shown, -1 for none, -2 for several.
  int HandPointShown() const {
    int found = -1;
    for (int i = 0; i < static_cast<int>(hub->pointHand.size()); ++i)
      if (hub->pointHand[static_cast<size_t>(i)]->activeSelf()) found = found == -1 ? i : -2;
    return found;
  }

  SceneObject* ui = nullptr;
  std::vector<Button*> buttons;
  SceneObject* view = nullptr;
  SceneObject* carrierObject = nullptr;
  AudioSource* source = nullptr;
  Body* body = nullptr;
  ObjectPickUp* carrier = nullptr;
  Interactive* hub = nullptr;
};

}  // namespace dl::test::hands
