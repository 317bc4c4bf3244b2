// A small scene around the hub for the weapon tests, stepped at 1/64 s so "arrives on frame k" is exact:
// the hub on a view object at (0, 1.6, 0) looking along +Z with the main camera, its eight context
// buttons, crosshair and ammunition text, the hand points with a weapon holder each, the shot point, an
// impact pool of four entries with particle systems, and the three reserves. Guns, the axe, dynamite and
// targets are made with the helpers below; targets record every call of the damage and death contracts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/PrefsKeys.h"
#include "game/player/Contracts.h"
#include "game/player/HudFixture.h"
#include "game/player/Interactive.h"
#include "game/weapons/Axe.h"
#include "game/weapons/DinamiteStart.h"
#include "game/weapons/Firearm.h"
#include "game/weapons/GunsData.h"
#include "game/weapons/OldPistol.h"
#include "game/weapons/Revolver.h"
#include "game/weapons/Rifle.h"
#include "game/weapons/Shotgun.h"
#include "game/weapons/WeaponContracts.h"
#include "support/EngineFixture.h"

namespace dl::test::weapons {

inline constexpr float kDt = 1.0f / 64.0f;
inline constexpr LayerMask kShotLayers =
    Layers::Bit(Layers::Default) | Layers::Bit(Layers::TransparentFX) | Layers::Bit(Layers::Loose);

/// Records every call of the damage and death contracts, with the game time of each hit.
class Target : public Behaviour, public IBot, public IDead {
 public:
  std::vector<int> hits;
  std::vector<float> hitTimes;
  int deaths = 0;
  void EventDamage(int num) override {
    hits.push_back(num);
    hitTimes.push_back(Time::time());
  }
  void EventDamageTurel(int) override {}
  void EventAttackTrue() override {}
  void EventAttackFalse() override {}
  void Dead() override { ++deaths; }
};

/// Only the death contract.
class Mortal : public Behaviour, public IDead {
 public:
  int deaths = 0;
  void Dead() override { ++deaths; }
};

class WeaponsTest : public EngineTest {
 protected:
  void SetUp() override {
    for (const char* key : {PrefsKeys::SpeedShoot, PrefsKeys::SpeedReload, PrefsKeys::SpeedShootAxe})
      Prefs::DeleteKey(key);
    HudRow row = MakeHudWithButtons(scene(), "Buttons");
    buttons = row.buttons;
    view = &Make("View");
    view->transform().SetPosition({0, 1.6f, 0});
    view->SetTag("MainCamera");
    camera = &view->AddComponent<Camera>();
    source = &view->AddComponent<AudioSource>();
    source->playOnAwake = false;
    view->SetActive(false);  // fields first, as a scene builder sets them
    hub = &view->AddComponent<Interactive>();
    Interactive& h = *hub;
    for (auto* b : buttons) h.objInfoButton.push_back(b);
    h.cam = camera;
    h.sound = source;
    h.spHitCenter = &Ui<Image>(*row.panel, "Crosshair");
    h.spHitCenterDefault = Sprite{"crosshair", Color::white()};
    h.txtNumBullet = &Ui<Text>(*row.panel, "Ammo");
    h.currentAmmoTotalRevolver = 24;
    h.currentAmmoTotalShotgun = 12;
    h.currentAmmoTotalRifle = 10;
    h.numLifeMax = 100;
    for (int i = 0; i < 8; ++i) {
      h.pointHand.push_back(&Make("PointHand" + std::to_string(i), view));
      h.pointHand.back()->SetActive(false);
      h.iconGunSlot.push_back(&Make("Icon" + std::to_string(i)));
    }
    h.objHand.resize(5);
    Ref<Transform>* holders[5] = {&h.weapointRotAxe, &h.weapointRotPistol, &h.weapointRotShotgun,
                                  &h.weapointRotRifle, nullptr};
    Ref<Transform>* points[5] = {&h.pointItemMellee, &h.pointItemPistol, &h.pointItemShotgun, &h.pointItemRifle,
                                 &h.pointItemTnt};
    for (int slot = 0; slot < 5; ++slot) {
      SceneObject& holder = Make("Holder" + std::to_string(slot), h.pointHand[static_cast<size_t>(slot + 1)].get());
      holder.transform().SetLocalPosition({0, 0, kHolderZ});
      if (holders[slot]) *holders[slot] = &holder.transform();
      *points[slot] = &Make("Point" + std::to_string(slot), &holder).transform();
    }
    h.pointBullet = &Make("PointBullet", view).transform();
    h.pointBullet->SetLocalPosition({0, 0, 0.6f});
    SceneObject& drop = Make("Drop", view);
    drop.transform().SetLocalPosition({0, -0.5f, 1.0f});
    h.poinDrop = &drop.transform();
    SceneObject& pool = Make("Pool");
    for (int i = 0; i < 4; ++i) {
      SceneObject& entry = Make("Impact" + std::to_string(i), &pool);
      entry.AddComponent<ParticleSystem>().playOnAwake = false;
      entry.SetActive(false);
      impacts.push_back(&entry);
    }
    h.poolBullets = &pool.transform();
    view->SetActive(true);
    Frames(1);
  }

  void TearDown() override {
    EngineTest::TearDown();
    Time::SetTimeScale(1.0f);
    for (const char* key : {PrefsKeys::SpeedShoot, PrefsKeys::SpeedReload, PrefsKeys::SpeedShootAxe})
      Prefs::DeleteKey(key);
  }

  template <class T>
  T& Ui(SceneObject& parent, const std::string& name) {
    SceneObject& o = Make(name, &parent);
    RectTransform::GetOrAdd(o);
    return o.AddComponent<T>();
  }

  void Frames(int n) { Step(n, kDt); }
  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

  static AudioClipRef Clip(const std::string& name) { return AudioClips::Click(name); }
  static int Plays(const std::string& clip) { return AudioRecorder::Current().Count(clip); }
  /// Game times of every play of the clip.
  static std::vector<float> PlayTimes(const std::string& clip) {
    std::vector<float> out;
    for (const auto& p : AudioRecorder::Current().entries())
      if (p.clip == clip) out.push_back(p.time);
    return out;
  }

  /// A loose, physical gun of class G with data, clips, a trail template (fade 0.2 s), a muzzle effect and
  /// holder values; not yet taken.
  template <class G>
  G& LooseGun(const std::string& name, int damage = 25) {
    SceneObject& o = Make(name);
    o.SetTag("Inter");
    o.SetLayer(Layers::Interactive);
    o.transform().SetPosition({4, 1, 4});
    o.AddComponent<BoxCollider>(Vector3{0.2f, 0.2f, 0.5f});
    o.AddComponent<Rigidbody>().SetUseGravity(false);
    G& gun = o.AddComponent<G>();
    auto data = std::make_shared<GunsData>();
    data->damage = damage;
    data->clipShoot = Clip("shoot");
    data->clipReload = Clip("round");
    data->clipClear = Clip("clear");
    data->spHitCenter = Sprite{"sight", Color::red()};
    gun.gunData = data;
    gun.maxAmmoInMagazine = 6;
    gun.damageHead = 100;
    gun.layBullet = kShotLayers;
    gun.bulletTrail = MakeTemplate("Trail", [](SceneObject& root) { root.AddComponent<TrailRenderer>().time = kFade; });
    SceneObject& muzzle = Make("Muzzle", &o);
    gun.vfxShot = &muzzle.AddComponent<ParticleSystem>();
    gun.vfxShot->playOnAwake = false;
    gun.clipStartEndReload = Clip("startend");
    gun.clipHit = Clip("hit");
    gun.clipHeadShot = Clip("head");
    gun.originalRotation = {0, 0, 0};
    gun.showZPosition = kHolderZ;
    gun.hideZPosition = 0.1f;
    gun.moveDuration = 0.3f;
    gun.rotateDuration = 0.4f;
    gun.recoilAngle = -5.0f;
    gun.recoilDuration = 0.1f;
    gun.returnDuration = 0.3f;
    return gun;
  }

  /// The hand slot a gun's class goes into (the old pistol: the revolver's, as a scene puts it there).
  template <class G>
  static int SlotOf() {
    if constexpr (std::is_same_v<G, Shotgun>) return 2;
    else if constexpr (std::is_same_v<G, Rifle>) return 3;
    else return 1;
  }

  /// A gun taken into its slot and selected, started.
  template <class G>
  G& GunInHand(const std::string& name = "Gun", int damage = 25) {
    G& gun = LooseGun<G>(name, damage);
    Frames(1);  // its first frame: start-up reads
    hub->TakeWeapon(gun.gameObject(), SlotOf<G>());
    hub->SelectItem(SlotOf<G>() + 2);
    return gun;
  }

  /// An axe taken into the melee slot and selected, its blade (a box 0.8 long along +z) overlapping a target
  /// placed with NearTarget().
  Axe& AxeInHand(int damage = 35) {
    SceneObject& o = Make("Axe");
    o.SetTag("Inter");
    o.SetLayer(Layers::Interactive);
    o.transform().SetPosition({4, 1, 4});
    BoxCollider& blade = o.AddComponent<BoxCollider>(Vector3{0.2f, 0.2f, 0.8f}, Vector3{0, 0, 0.4f});
    o.AddComponent<Rigidbody>().SetUseGravity(false);
    Axe& axe = o.AddComponent<Axe>();
    axe.colBody = &blade;
    axe.damage = damage;
    axe.clip = Clip("swing");
    axe.clipDamage = Clip("axehit");
    Frames(1);
    hub->TakeWeapon(o, 0);
    hub->SelectItem(2);
    return axe;
  }

  /// A solid box on a layer: with a recording contract on itself (contract), tagged "EnemyHead" (head).
  SceneObject& Box(const std::string& name, Vector3 centre, Vector3 size, int layer, bool contract, bool head) {
    SceneObject& o = Make(name);
    o.SetLayer(layer);
    o.transform().SetPosition(centre);
    o.AddComponent<BoxCollider>(size);
    if (contract) o.AddComponent<Target>();
    if (head) o.SetTag("EnemyHead");
    return o;
  }

  static Target* TargetOf(SceneObject& o) { return o.GetComponent<Target>(); }

  /// The newest trail in the scene, or nullptr.
  SceneObject* LastTrail() {
    const auto& all = scene().objects();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if ((*it)->name() == "Trail" && !(*it)->IsPendingDestroy()) return it->get();
    return nullptr;
  }
  /// Emissions of 10 particles by impact-pool entry i.
  int ImpactsAt(int i) const {
    return impacts[static_cast<size_t>(i)]->GetComponent<ParticleSystem>()->emittedCount() / Firearm::kImpactParticles;
  }
  /// The holder's local x rotation in (-180, 180].
  static float Pitch(const Transform& holder) {
    float x = holder.localEulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
  }

  /// Straight ahead of the view, overlapping the axe's blade; big enough for every pellet.
  static constexpr Vector3 kNear{0, 1.6f, 1.5f};
  static constexpr float kHolderZ = 0.5f;
  static constexpr float kFade = 0.2f;

  std::vector<Button*> buttons;
  SceneObject* view = nullptr;
  Camera* camera = nullptr;
  AudioSource* source = nullptr;
  Interactive* hub = nullptr;
  std::vector<SceneObject*> impacts;
};

}  // namespace dl::test::weapons
