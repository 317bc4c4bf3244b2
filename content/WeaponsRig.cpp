// The weapons yard, its target dummies and torch post, the old pistol bound at the start, the shared
// "Sound" object and the weapons' collision settings.
#include "content/WeaponsRig.h"

#include <string>
#include <vector>

#include "content/Kit.h"
#include "content/PlayerRig.h"
#include "content/SampleYard.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/player/Contracts.h"
#include "game/player/Interactive.h"
#include "game/weapons/Axe.h"
#include "game/weapons/OldPistol.h"
#include "game/weapons/WeaponContracts.h"

namespace dl::content {

namespace {

constexpr Color kStraw = Color::FromBytes(222, 192, 112);
constexpr Color kBurlap = Color::FromBytes(176, 140, 92);
constexpr Color kRope = Color::FromBytes(120, 90, 50);
constexpr Color kHitFlash = Color::FromBytes(235, 40, 30);

// A straw target standing in for the enemies: it takes the damage and death contracts, says so in the log
// ("Dummy2: EventDamage 25", "Dummy2: Dead"), flashes red on a hit and topples on a death, then stands up
// again so the yard keeps its targets.
class TargetDummy : public Behaviour, public IBot, public IDead {
 public:
  // Both times are in seconds: the red flash after a hit, and the rest on the ground before
  // standing up.
  static constexpr float kFlash = 0.15f;
  static constexpr float kLying = 5.0f;

  // parts and colours run in parallel: colours[i] is the resting colour of parts[i]. Dummy() fills
  // both in one loop.
  std::vector<Ref<MeshRenderer>> parts;
  std::vector<Color> colours;
  // Seconds of red left; zero or less means no flash is running.
  float flashLeft = 0.0f;
  // Set from the death until the dummy is upright again, and blocks a second fall meanwhile.
  bool toppled = false;

  // Damage is only logged and shown. No health is kept, so hits alone do not topple the dummy;
  // that takes a call to Dead(). A lying dummy still flashes.
  void EventDamage(int num) override {
    Log::Info(Format("{0}: EventDamage {1}", gameObject().name(), num));
    Flash();
  }
  void EventDamageTurel(int num) override {
    Log::Info(Format("{0}: EventDamageTurel {1}", gameObject().name(), num));
    Flash();
  }
  void EventAttackTrue() override { Log::Info(gameObject().name() + ": EventAttackTrue"); }
  void EventAttackFalse() override { Log::Info(gameObject().name() + ": EventAttackFalse"); }
  void Dead() override {
    Log::Info(gameObject().name() + ": Dead");
    // A repeated death is logged but starts no new fall. Otherwise the tilted pose would be read
    // as the standing one, and the dummy would come back up leaning.
    if (toppled) return;
    toppled = true;
    const Vector3 standing = transform().localEulerAngles();
    Ref<TargetDummy> self(this);
    // The steps run one after another: 0.6 s falling, 5 s lying, 0.8 s rising, so about 6.4 s pass
    // before the dummy can topple again.
    Sequence fall = Tweens::Sequence();
    fall.Append(Tweens::LocalRotate(transform(), standing + Vector3{-85, 0, 0}, 0.6f).SetEase(Ease::OutBounce));
    fall.AppendInterval(kLying);
    fall.Append(Tweens::LocalRotate(transform(), standing, 0.8f).SetEase(Ease::OutBack));
    // The sequence may finish after the dummy has been destroyed, so the callback holds a checked
    // reference and not a bare this.
    fall.OnComplete([self] {
      if (self) self->toppled = false;
    });
  }

  void OnUpdate() override {
    // Leaves early when idle, so the colours are restored once, on the frame the timer runs out.
    if (flashLeft <= 0.0f) return;
    flashLeft -= Time::deltaTime();
    if (flashLeft <= 0.0f) Paint(false);
  }

 private:
  // A hit during a flash restarts the full 0.15 s. The resting colours were saved at build time,
  // so red is never taken for one of them.
  void Flash() {
    flashLeft = kFlash;
    Paint(true);
  }
  // Stops at the shorter of the two lists and skips renderers that no longer exist.
  void Paint(bool red) {
    for (size_t i = 0; i < parts.size() && i < colours.size(); ++i)
      if (MeshRenderer* r = parts[i].get()) r->material()->SetColor(red ? kHitFlash : colours[i]);
  }
};

// Puts the old pistol into the revolver's hand slot as the hub takes a weapon, but silently, once every
// first frame has run (the pistol's own start fills its magazine), and lets the dismount button [6] fire it
// while it is the item in hand.
class OldPistolAtStart : public Behaviour {
 public:
  Ref<Interactive> hub;
  Ref<OldPistol> pistol;

  void OnUpdate() override {
    // Switched off before the checks, so every way out below leaves this a one-time job; a failed
    // binding is not retried and logs its error once.
    SetEnabled(false);
    Interactive* h = hub.get();
    OldPistol* gun = pistol.get();
    if (!h || !gun) {
      Log::Error("OldPistolAtStart: the hub or the old pistol is missing; the pistol stays where it lies");
      return;
    }
    constexpr int kRevolverSlot = 1;
    // A slot list that is too short, or a slot already holding something, ends the binding
    // quietly. The pistol then stays on its crate and the fire button gets no listener.
    if (static_cast<int>(h->objHand.size()) <= kRevolverSlot || h->objHand[kRevolverSlot]) return;
    SceneObject& o = gun->gameObject();
    h->objHand[kRevolverSlot] = &o;
    gun->ObjectPickUp(*h);
    // The pistol is first moved under the hand point, then its position is zeroed and its rotation
    // copied from the point, so it sits exactly there. With no hand point it stays under the
    // crate, though the slot already holds it.
    if (Transform* point = h->pointItemPistol.get()) {
      o.transform().SetParent(point, true);
      o.transform().SetLocalPosition(Vector3::zero());
      o.transform().SetRotation(point->rotation());
    }
    o.SetLayer(Layers::Hand);
    o.SetTag("Untagged");
    // The icon list is offset by one from the hand slots: slot 1 lights entry 2.
    Interactive::SetEntryActive(h->iconGunSlot, kRevolverSlot + 1, true, "iconGunSlot");
    if (static_cast<int>(h->objInfoButton.size()) > Interactive::kBtnDismount)
      if (Button* fire = h->objInfoButton[Interactive::kBtnDismount].get()) {
        Ref<Interactive> hubRef = hub;
        Ref<OldPistol> gunRef = pistol;
        // The listener stays on the button, so it checks each time that the hub and pistol exist
        // and that the pistol is the current item; with another item in hand the press does
        // nothing here. The cast to IItem makes both sides pointers to the same base type before
        // they are compared.
        fire->onClick.AddListener([hubRef, gunRef] {
          if (hubRef && gunRef && hubRef->currentItem.get() == static_cast<IItem*>(gunRef.get()))
            gunRef->OnShootButtonClicked();
        }, &gun->gameObject());
      }
  }
};

// Builds one dummy: a body collider on the root, a head child with its own, and visible parts
// under both. The root turns as a whole, so toppling carries the head along.
SceneObject& Dummy(Scene& scene, SceneObject& yard, const std::string& name, Vector3 at) {
  SceneObject& root = Point(scene, name, &yard, at);
  root.transform().SetLocalEulerAngles({0, 180, 0});  // facing the table, up the lane
  root.SetLayer(Layers::TransparentFX);
  // The body below the neck; the head has a collider of its own.
  root.AddComponent<BoxCollider>(Vector3{0.72f, 1.45f, 0.34f}, Vector3{0, 0.73f, 0});
  AddParts(root, {
      {"Post", Shape::Cylinder, {0, 0.35f, 0}, {0.07f, 0.7f, 0.07f}, palette::PostWood},
      {"Base", Shape::Box, {0, 0.03f, 0}, {0.5f, 0.06f, 0.5f}, palette::PostWood},
      {"LegL", Shape::Box, {-0.1f, 0.52f, 0}, {0.14f, 0.62f, 0.15f}, kStraw},
      {"LegR", Shape::Box, {0.1f, 0.52f, 0}, {0.14f, 0.62f, 0.15f}, kStraw},
      {"Torso", Shape::Box, {0, 1.12f, 0}, {0.44f, 0.6f, 0.26f}, kBurlap},
      {"Belt", Shape::Box, {0, 0.86f, 0}, {0.46f, 0.06f, 0.28f}, kRope},
      {"ArmL", Shape::Box, {-0.29f, 1.12f, 0}, {0.12f, 0.56f, 0.13f}, kStraw, {0, 0, -14}},
      {"ArmR", Shape::Box, {0.29f, 1.12f, 0}, {0.12f, 0.56f, 0.13f}, kStraw, {0, 0, 14}},
      {"Target", Shape::Cylinder, {0, 1.16f, 0.135f}, {0.2f, 0.01f, 0.2f}, Color::FromBytes(200, 50, 40),
       {90, 0, 0}},
      {"Bull", Shape::Cylinder, {0, 1.16f, 0.142f}, {0.08f, 0.01f, 0.08f}, Color::FromBytes(240, 230, 210),
       {90, 0, 0}},
  });
  SceneObject& head = Child(root, "Head", {0, 1.62f, 0});
  // The tag sets the head apart from the body, so a hit can be told by the object it struck.
  head.SetTag("EnemyHead");
  head.SetLayer(Layers::TransparentFX);
  // This box covers heights 1.47 to 1.77 while the body's ends at 1.455, so the two do not overlap
  // and a shot meets one or the other.
  head.AddComponent<BoxCollider>(Vector3{0.28f, 0.3f, 0.28f});
  AddParts(head, {
      {"Sack", Shape::Sphere, {0, 0, 0}, {0.28f, 0.3f, 0.28f}, kBurlap},
      {"EyeL", Shape::Box, {-0.06f, 0.03f, 0.13f}, {0.04f, 0.04f, 0.02f}, Color::FromBytes(40, 30, 25)},
      {"EyeR", Shape::Box, {0.06f, 0.03f, 0.13f}, {0.04f, 0.04f, 0.02f}, Color::FromBytes(40, 30, 25)},
      {"Stitch", Shape::Box, {0, -0.07f, 0.13f}, {0.12f, 0.015f, 0.02f}, Color::FromBytes(40, 30, 25)},
      {"Hat", Shape::Cylinder, {0, 0.16f, 0}, {0.36f, 0.03f, 0.36f}, kRope},
      {"Crown", Shape::Cylinder, {0, 0.22f, 0}, {0.2f, 0.12f, 0.2f}, kRope},
  });
  // Must come after the head and all parts are added: the loop gathers the renderers that exist
  // now, and one added later would neither flash nor be restored.
  TargetDummy& dummy = root.AddComponent<TargetDummy>();
  for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
    dummy.parts.emplace_back(r);
    dummy.colours.push_back(r->material()->color());
  }
  return root;
}

// A post with a brazier. The flame is a child carrying the "Torch" tag, the trigger, the particles
// and the light, so they share one position.
SceneObject& TorchPost(Scene& scene, SceneObject& yard, Vector3 at) {
  SceneObject& post = Point(scene, "TorchPost", &yard, at);
  AddParts(post, {
      {"Pole", Shape::Box, {0, 0.5f, 0}, {0.1f, 1.0f, 0.1f}, palette::PostWood, {}, true},
      {"Foot", Shape::Box, {0, 0.05f, 0}, {0.4f, 0.1f, 0.4f}, palette::PostWood},
      {"Bowl", Shape::Cylinder, {0, 1.04f, 0}, {0.34f, 0.1f, 0.34f}, palette::Iron},
  });
  // A wide flame: a stick held by a player walking up to the brazier reaches it.
  SceneObject& flame = Child(post, "Flame", {0, 1.2f, 0});
  flame.SetTag("Torch");
  flame.SetLayer(Layers::Zones);
  // Turns the flame's local z upwards. Offsets of its children follow, so the core's -0.02 on z
  // puts it slightly below the flame's centre.
  flame.transform().SetLocalEulerAngles({-90, 0, 0});
  // With the flame at 1.2, a radius of 0.5 reaches from 0.7 to 1.7 above the ground and well past
  // the bowl's rim.
  flame.AddComponent<SphereCollider>(0.5f).SetIsTrigger(true);
  SceneObject& core = AddPart(flame, {"Core", Shape::Sphere, {0, 0, -0.02f}, {0.16f, 0.16f, 0.14f},
                                      Color::FromBytes(255, 160, 50)});
  // An unlit shader keeps the core at full colour whatever light falls on it.
  if (MeshRenderer* r = core.GetComponent<MeshRenderer>()) r->material()->SetShader("Unlit/Color");
  ParticleSystem& fire = flame.AddComponent<ParticleSystem>();
  fire.emissionRate = 60.0f;
  fire.startLifetime = 0.45f;
  fire.startSpeed = 0.6f;
  fire.startSize = 0.03f;
  fire.startColor = Color::FromBytes(255, 150, 40);
  fire.shapeAngle = 18.0f;
  Light& light = flame.AddComponent<Light>();
  light.type = LightType::Point;
  light.color = Color::FromBytes(255, 170, 90);
  light.range = 5.0f;
  return post;
}

// The legs are 0.84 tall and the top's underside is at 0.87 - 0.03 = 0.84, so they meet. The upper
// face is at 0.90, and weapons laid at 0.94 rest just over it.
SceneObject& Table(SceneObject& yard) {
  SceneObject& table = Child(yard, "Table", kYardTable);
  Box(table, "Top", {0, 0.87f, 0}, {4.6f, 0.06f, 0.8f}, palette::Plank);
  const float xs[3] = {-2.2f, 0.0f, 2.2f};
  const float zs[2] = {-0.33f, 0.33f};
  int n = 0;
  for (float x : xs)
    for (float z : zs) Box(table, "Leg" + std::to_string(n++), {x, 0.42f, z}, {0.07f, 0.84f, 0.07f}, palette::Wood, false);
  return table;
}

}  // namespace

// Builds the parts independently: a missing yard or hub logs an error and leaves out just its own
// part, while the sound object and start crate are still made. Callers must expect the matching
// fields to stay unset.
WeaponsRig BuildWeaponsRig(Scene& scene, const PlayerRig& rig, Transform* worldRoot, const SampleYard& sample) {
  WeaponsRig out;
  // A held stick keeps its collider: it must not push the player who holds it.
  Physics::IgnoreLayerCollision(Layers::Hand, Layers::Player, true);

  // Created without a parent, so it does not move with the world root.
  SceneObject& sound = scene.CreateObject("Sound");
  sound.SetTag("Sound");
  AddSfxSource(sound);
  out.sound = &sound;

  // May be null; the start crate is then created with no parent object.
  SceneObject* root = worldRoot ? &worldRoot->gameObject() : nullptr;
  if (!sample.weapons || !sample.targets) {
    Log::Error("BuildWeaponsRig: the sample yard has no weapons or targets plot; the yard's weapons are left out");
  } else {
    SceneObject& yard = *sample.weapons;
    out.yard = &yard;
    Table(yard);
    // Lying on their sides across the table, barrels along +x.
    const Vector3 side{0, 90, 90};
    // Weapon positions are local to the yard, not to the table, so moving kYardTable does not
    // carry them along.
    out.axe = &PlaceWeapon(scene, &yard, WeaponKind::Axe, {-1.9f, 0.94f, -1.3f}, side);
    out.revolver = &PlaceWeapon(scene, &yard, WeaponKind::Revolver, kYardRevolver, side);
    out.dynamite[0] = &PlaceWeapon(scene, &yard, WeaponKind::Dynamite, kYardDynamite, {0, 90, 0});
    // The second stick lies 0.25 along x from the first and is turned 10 degrees less, so the two
    // do not coincide.
    out.dynamite[1] = &PlaceWeapon(scene, &yard, WeaponKind::Dynamite, kYardDynamite + Vector3{0.25f, 0, -0.05f},
                                   {0, 80, 0});
    out.torch = &PlaceWeapon(scene, &yard, WeaponKind::Torch, {1.25f, 0.94f, -1.3f}, side);
    out.rifle = &PlaceWeapon(scene, &yard, WeaponKind::Rifle, {-1.6f, 0.94f, -1.7f}, side);
    out.shotgun = &PlaceWeapon(scene, &yard, WeaponKind::Shotgun, {0.25f, 0.94f, -1.7f}, side);
    out.katana = &PlaceWeapon(scene, &yard, WeaponKind::Katana, {1.1f, 0.94f, -1.72f}, side);
    // The katana is placed like the others but left inactive with its collider off. Whatever
    // brings it into play has to switch on the object, and the collider separately if it is
    // needed.
    if (Collider* blade = out.katana->GetComponent<Collider>()) blade->SetEnabled(false);
    out.katana->SetActive(false);
    out.torchPost = &TorchPost(scene, yard, kTorchPost);

    SceneObject& lane = *sample.targets;
    // Names count from 1 while the arrays count from 0: dummies[0] is "Dummy1".
    for (int i = 0; i < 3; ++i)
      out.dummies[i] = &Dummy(scene, lane, "Dummy" + std::to_string(i + 1), kDummyPositions[i]);
    // Stands 1.2 behind the middle dummy. It is raised by half its 2.4 height, which puts its foot
    // level with the dummy's.
    Box(lane, "PlankWall", kDummyPositions[1] + Vector3{0, 1.2f, 1.2f}, {2.6f, 2.4f, 0.12f}, palette::Plank);
  }

  // A revolver by the start too, on a crate beside the deck's left side.
  SceneObject& crate = Point(scene, "StartCrate", root, kStartCrate);
  Box(crate, "Box", {0, 0.3f, 0}, {0.6f, 0.6f, 0.6f}, palette::Plank);
  // The crate's top is at 0.6, so the revolver lies 0.05 above it. As the crate's child it moves
  // with the crate.
  out.startRevolver = &PlaceWeapon(scene, &crate, WeaponKind::Revolver, {0.1f, 0.65f, -0.1f}, {0, 0, 90});

  // The old pistol rides in the revolver slot from the start (until a revolver takes its place).
  if (rig.hub) {
    // The pistol waits on the crate, beside the revolver, until the binder's first update moves it
    // to the hand.
    out.oldPistol = &PlaceWeapon(scene, &crate, WeaponKind::OldPistol, {0, 0.7f, 0.15f});
    OldPistolAtStart& binder = crate.AddComponent<OldPistolAtStart>();
    binder.hub = rig.hub;
    // If the component is not found this stays empty, and the binder reports it on its first
    // update.
    binder.pistol = out.oldPistol->GetComponent<OldPistol>();
  } else {
    Log::Error("BuildWeaponsRig: the player rig has no hub; the old pistol is not bound");
  }
  return out;
}

}  // namespace dl::content
