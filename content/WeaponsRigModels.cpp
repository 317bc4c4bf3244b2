// The weapons' models, data, settings and effects: every hand item as PlaceWeapon builds it, the bullet
// trail, the muzzle flash, the impact entries and the explosion.
#include <memory>
#include <string>

#include "content/Clips.h"
#include "content/Kit.h"
#include "content/WeaponsRig.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "game/weapons/Axe.h"
#include "game/weapons/BarrelBoom.h"
#include "game/weapons/DinamiteStart.h"
#include "game/weapons/Distructable.h"
#include "game/weapons/GunsData.h"
#include "game/weapons/OldPistol.h"
#include "game/weapons/Revolver.h"
#include "game/weapons/Rifle.h"
#include "game/weapons/Shotgun.h"

namespace dl::content {

namespace {

// ---------------------------------------------------------------- colours of the weapons
constexpr Color kGripWood = Color::FromBytes(112, 66, 34);
constexpr Color kDarkWood = Color::FromBytes(80, 48, 28);
constexpr Color kBlued = Color::FromBytes(48, 50, 58);
constexpr Color kBrass = Color::FromBytes(205, 160, 60);
constexpr Color kBrightSteel = Color::FromBytes(228, 232, 240);
constexpr Color kStickRed = Color::FromBytes(200, 36, 28);
constexpr Color kFlame = Color::FromBytes(255, 150, 40);

// The layers handed to the guns as layBullet. Interactive and Zones are not in the mask, so loose
// weapons (LooseItem puts them on Interactive) and the torch flame's trigger stay out of it. A new
// layer that shots should reach needs its bit here.
const LayerMask kShotLayers = Layers::Bit(Layers::Default) | Layers::Bit(Layers::TransparentFX) | Layers::Bit(Layers::Loose);

// Lit by nothing: flames, flashes and the bright blade read as glowing.
void Glow(SceneObject& part) {
  // An object without a renderer is passed over, so callers need not check first.
  if (MeshRenderer* r = part.GetComponent<MeshRenderer>()) r->material()->SetShader("Unlit/Color");
}

// ---------------------------------------------------------------- the data of each gun model

std::shared_ptr<const GunsData> Data(int number, int magazine, int damage, const char* shot, const char* round,
                                     const char* dry, const char* sight, Color sightColor) {
  // numBullet is the one source for the magazine size: GunSettings copies it to the gun's
  // maxAmmoInMagazine. The head damage is not part of this data; the build functions pass it to
  // GunSettings.
  auto d = std::make_shared<GunsData>();
  d->numGun = number;
  d->numBullet = magazine;
  d->damage = damage;
  d->clipShoot = Clip(shot);
  d->clipReload = Clip(round);
  d->clipClear = Clip(dry);
  d->spHitCenter = Sprite{sight, sightColor};
  return d;
}

// Built on the first call and kept for the program's life, so all revolvers share one const object
// and the clips are looked up at that call, not during static initialisation. The other three data
// functions follow the same pattern, so a change to one reaches every gun of its kind.
const std::shared_ptr<const GunsData>& RevolverData() {
  static const auto d = Data(1, 6, 25, "RevolverShot", "RevolverRound", "RevolverDry", "SightRoundRevolver",
                             Color::FromBytes(255, 230, 80));
  return d;
}
// Body damage 60 against the 150 that BuildRifle passes for the head, a factor of 2.5; the
// revolver's 25 and 100 make a factor of 4.
const std::shared_ptr<const GunsData>& RifleData() {
  static const auto d = Data(2, 5, 60, "RifleShot", "RifleRound", "RifleDry", "SightRoundRifle",
                             Color::FromBytes(255, 90, 70));
  return d;
}
// A magazine of 6 and body damage 15; BuildShotgun passes 30 for the head, twice the body value.
const std::shared_ptr<const GunsData>& ShotgunData() {
  static const auto d = Data(3, 6, 15, "ShotgunShot", "ShotgunShell", "ShotgunDry", "SightRoundShotgun",
                             Color::FromBytes(255, 160, 60));
  return d;
}
// The old pistol keeps a number of its own, 4, although the rig binds it into the revolver slot.
const std::shared_ptr<const GunsData>& OldPistolData() {
  static const auto d = Data(4, 6, 20, "OldPistolShot", "OldPistolRound", "OldPistolDry", "SightRoundOldPistol",
                             Color::FromBytes(240, 200, 120));
  return d;
}

// ---------------------------------------------------------------- shot effects

TemplateRef TrailTemplate() {
  // One template serves all four guns: it is made on the first call, and GunSettings hands the
  // same reference to each.
  static const TemplateRef t = MakeTemplate("BulletTrail", [](SceneObject& root) {
    TrailRenderer& trail = root.AddComponent<TrailRenderer>();
    // A point of the trail lasts 0.15 s. From head to tail the line narrows from 0.06 to 0.01 and
    // fades to alpha 0, so it thins out instead of ending in a hard edge.
    trail.time = 0.15f;
    trail.startWidth = 0.06f;
    trail.endWidth = 0.01f;
    trail.startColor = Color(1.0f, 0.96f, 0.75f, 1.0f);
    trail.endColor = Color(1.0f, 0.8f, 0.4f, 0.0f);
    // A new point is added only after 5 cm of movement, which limits how many points a fast trail
    // collects.
    trail.minVertexDistance = 0.05f;
  });
  return t;
}

// Puts the flash on a child at the barrel's end and returns it for GunSettings to store as
// vfxShot. It stays still until played, and one play is a single burst: 0.05 s at 500 per second
// gives 25 particles, under the cap of 40. They live 0.06 s, so the flash is over about 0.11 s
// after it starts.
ParticleSystem& MuzzleFlash(SceneObject& gun, Vector3 muzzle) {
  SceneObject& o = Child(gun, "Muzzle", muzzle);
  ParticleSystem& flash = o.AddComponent<ParticleSystem>();
  flash.playOnAwake = false;
  flash.looping = false;
  flash.duration = 0.05f;
  flash.emissionRate = 500.0f;
  flash.startLifetime = 0.06f;
  flash.startSpeed = 1.6f;
  flash.startSize = 0.028f;
  flash.startColor = Color::FromBytes(255, 225, 120);
  flash.shapeAngle = 28.0f;
  flash.maxParticles = 40;
  return flash;
}

// ---------------------------------------------------------------- loose items

SceneObject& LooseItem(SceneObject& o, Vector3 box, Vector3 centre, float mass) {
  // The build functions call this before anything else. The one box stands for the whole model,
  // and MeleeItem later fetches it from the object, so it has to exist by then.
  o.SetTag("Inter");
  o.SetLayer(Layers::Interactive);
  o.AddComponent<BoxCollider>(box, centre);
  o.AddComponent<Rigidbody>().SetMass(mass);
  return o;
}

// Fills in what the four guns share; recoil and timings are left to the build functions. The
// muzzle should be on the gun's own object, since the gun holds on to it. hit and head may be
// nullptr, which leaves that clip at its default.
void GunSettings(Firearm& gun, const std::shared_ptr<const GunsData>& data, int damageHead, ParticleSystem& muzzle,
                 const char* startEnd, const char* hit, const char* head) {
  gun.gunData = data;
  gun.maxAmmoInMagazine = data->numBullet;
  gun.damageHead = damageHead;
  gun.layBullet = kShotLayers;
  gun.bulletTrail = TrailTemplate();
  gun.vfxShot = &muzzle;
  gun.clipStartEndReload = Clip(startEnd);
  if (hit) gun.clipHit = Clip(hit);
  if (head) gun.clipHeadShot = Clip(head);
  // Raised: the holder at its hand point; lowered for a reload: drawn back and down, muzzle tilted down.
  gun.originalRotation = {0, 0, 0};
  gun.showZPosition = 0.0f;
  gun.hideZPosition = -0.16f;
}

SceneObject& BuildRevolver(SceneObject& o) {
  // The box is a rough hull over the model: along z it runs from 0.08 - 0.165 = -0.085 to 0.245,
  // where the barrel ends (0.15 + 0.19 / 2). Adjust it when a part changes the outline.
  LooseItem(o, {0.05f, 0.15f, 0.33f}, {0, -0.02f, 0.08f}, 1.0f);
  // A cylinder's length is its y size, so the barrel and drum are turned 90 degrees about x to lie
  // along z. The same turn appears in the other models.
  AddParts(o, {
      {"Grip", Shape::Box, {0, -0.058f, -0.032f}, {0.034f, 0.085f, 0.046f}, kGripWood, {-22, 0, 0}},
      {"Frame", Shape::Box, {0, 0.0f, 0.02f}, {0.034f, 0.056f, 0.095f}, kBlued},
      {"Drum", Shape::Cylinder, {0, 0.006f, 0.035f}, {0.066f, 0.052f, 0.066f}, palette::Steel, {90, 0, 0}},
      {"Barrel", Shape::Cylinder, {0, 0.016f, 0.15f}, {0.024f, 0.19f, 0.024f}, kBlued, {90, 0, 0}},
      {"Hammer", Shape::Box, {0, 0.036f, -0.028f}, {0.012f, 0.026f, 0.02f}, palette::Iron},
      {"Guard", Shape::Box, {0, -0.036f, 0.03f}, {0.01f, 0.02f, 0.045f}, palette::Iron},
      {"Sight", Shape::Box, {0, 0.032f, 0.235f}, {0.006f, 0.014f, 0.01f}, palette::Steel},
  });
  Revolver& gun = o.AddComponent<Revolver>();
  // The muzzle point at z 0.25 lies 5 mm past the barrel's end at 0.245, so the flash starts
  // outside the metal. The rifle keeps a similar gap, 0.88 against 0.87. Move the point whenever
  // the barrel changes.
  GunSettings(gun, RevolverData(), 100, MuzzleFlash(o, {0, 0.016f, 0.25f}), "RevolverCylinder", "RevolverHit",
              "RevolverHeadShot");
  // The move, rotate, recoil and return times are set only for the revolver and the old pistol.
  // The rifle and the shotgun set recoilAngle alone and keep their classes' defaults for the rest.
  gun.moveDuration = 0.25f;
  gun.rotateDuration = 0.3f;
  gun.recoilAngle = -14.0f;
  gun.recoilDuration = 0.05f;
  gun.returnDuration = 0.2f;
  return o;
}

SceneObject& BuildOldPistol(SceneObject& o) {
  LooseItem(o, {0.05f, 0.14f, 0.44f}, {0, -0.02f, 0.14f}, 1.0f);
  AddParts(o, {
      {"Grip", Shape::Box, {0, -0.06f, -0.045f}, {0.032f, 0.1f, 0.05f}, kDarkWood, {-28, 0, 0}},
      {"Lock", Shape::Box, {0, 0.0f, 0.01f}, {0.032f, 0.046f, 0.085f}, palette::Iron},
      {"Hammer", Shape::Box, {0, 0.032f, -0.022f}, {0.01f, 0.03f, 0.016f}, palette::Iron, {-30, 0, 0}},
      {"Stock", Shape::Box, {0, -0.014f, 0.13f}, {0.03f, 0.022f, 0.19f}, kDarkWood},
      {"Barrel", Shape::Cylinder, {0, 0.01f, 0.2f}, {0.026f, 0.33f, 0.026f}, kBrass, {90, 0, 0}},
      {"MuzzleRing", Shape::Cylinder, {0, 0.01f, 0.36f}, {0.034f, 0.02f, 0.034f}, kBrass, {90, 0, 0}},
  });
  OldPistol& gun = o.AddComponent<OldPistol>();
  // The muzzle point has to clear the ring, not just the barrel: the ring reaches 0.36 + 0.01 =
  // 0.37 and the flash sits at 0.375. The 0 and the two nullptrs mean no head damage value and no
  // hit or headshot clip.
  GunSettings(gun, OldPistolData(), 0, MuzzleFlash(o, {0, 0.01f, 0.375f}), "OldPistolLatch", nullptr, nullptr);
  gun.moveDuration = 0.3f;
  gun.rotateDuration = 0.35f;
  gun.recoilAngle = -16.0f;
  gun.recoilDuration = 0.06f;
  gun.returnDuration = 0.25f;
  return o;
}

SceneObject& BuildRifle(SceneObject& o) {
  LooseItem(o, {0.06f, 0.14f, 1.12f}, {0, -0.01f, 0.3f}, 3.0f);
  AddParts(o, {
      {"Stock", Shape::Box, {0, -0.045f, -0.2f}, {0.042f, 0.095f, 0.3f}, kGripWood, {8, 0, 0}},
      {"Receiver", Shape::Box, {0, 0.0f, 0.04f}, {0.044f, 0.062f, 0.2f}, kBlued},
      {"Lever", Shape::Box, {0, -0.05f, 0.03f}, {0.012f, 0.03f, 0.1f}, palette::Iron},
      {"Forestock", Shape::Box, {0, -0.012f, 0.28f}, {0.04f, 0.042f, 0.3f}, kGripWood},
      {"Barrel", Shape::Cylinder, {0, 0.014f, 0.5f}, {0.022f, 0.74f, 0.022f}, kBlued, {90, 0, 0}},
      {"Sight", Shape::Box, {0, 0.03f, 0.85f}, {0.006f, 0.016f, 0.012f}, palette::Steel},
  });
  Rifle& gun = o.AddComponent<Rifle>();
  GunSettings(gun, RifleData(), 150, MuzzleFlash(o, {0, 0.014f, 0.88f}), "RifleLever", "RifleHit", "RifleHeadShot");
  gun.recoilAngle = -9.0f;
  return o;
}

SceneObject& BuildShotgun(SceneObject& o) {
  LooseItem(o, {0.08f, 0.15f, 0.92f}, {0, -0.01f, 0.22f}, 3.0f);
  AddParts(o, {
      {"Stock", Shape::Box, {0, -0.05f, -0.19f}, {0.046f, 0.1f, 0.28f}, kGripWood, {10, 0, 0}},
      {"Action", Shape::Box, {0, -0.004f, 0.02f}, {0.054f, 0.064f, 0.12f}, palette::Steel},
      {"BarrelL", Shape::Cylinder, {-0.017f, 0.012f, 0.37f}, {0.026f, 0.62f, 0.026f}, kBlued, {90, 0, 0}},
      {"BarrelR", Shape::Cylinder, {0.017f, 0.012f, 0.37f}, {0.026f, 0.62f, 0.026f}, kBlued, {90, 0, 0}},
      {"Rib", Shape::Box, {0, 0.026f, 0.37f}, {0.006f, 0.006f, 0.6f}, palette::Steel},
      {"Forend", Shape::Box, {0, -0.02f, 0.2f}, {0.05f, 0.032f, 0.2f}, kGripWood},
      {"Bead", Shape::Sphere, {0, 0.03f, 0.67f}, {0.01f, 0.01f, 0.01f}, kBrass},
  });
  Shotgun& gun = o.AddComponent<Shotgun>();
  // One flash serves both barrels: it sits at x 0, midway between their axes at -0.017 and 0.017,
  // and 1 cm past their ends at z 0.37 + 0.31 = 0.68.
  GunSettings(gun, ShotgunData(), 30, MuzzleFlash(o, {0, 0.012f, 0.69f}), "ShotgunBreak", "ShotgunHit",
              "ShotgunHeadShot");
  gun.recoilAngle = -16.0f;
  return o;
}

/// An axe-like item: the blade box is the whole item's collider (colBody), switched on for a swing.
Axe& MeleeItem(SceneObject& o, int damage, const char* swing, const char* hit) {
  Axe& axe = o.AddComponent<Axe>();
  // LooseItem must have run on this object first, because it adds the box fetched here.
  axe.colBody = o.GetComponent<BoxCollider>();
  axe.damage = damage;
  // The axe, the katana and the torch share this swing angle and rest pose; they differ in damage
  // and clips.
  axe.rotationAngle = 70.0f;
  axe.originalRotation = kMeleeRest;
  axe.clip = Clip(swing);
  axe.clipDamage = Clip(hit);
  return axe;
}

SceneObject& BuildAxe(SceneObject& o) {
  // The box is shifted 4 cm to the left because the head is lopsided: the edge reaches x -0.135 -
  // 0.015 = -0.15, the poll only 0.055. The box spans -0.17 to 0.09; centred on the handle it
  // would stop at -0.13 and leave the cutting edge outside.
  LooseItem(o, {0.26f, 0.06f, 0.76f}, {-0.04f, 0, 0.3f}, 1.5f);
  AddParts(o, {
      {"Handle", Shape::Cylinder, {0, 0, 0.3f}, {0.036f, 0.72f, 0.036f}, kGripWood, {90, 0, 0}},
      // The blade stands out to the left of the handle, so a raised axe shows its broad side.
      {"Head", Shape::Box, {-0.06f, 0, 0.6f}, {0.13f, 0.032f, 0.1f}, palette::Steel},
      {"Edge", Shape::Box, {-0.135f, 0, 0.6f}, {0.03f, 0.034f, 0.14f}, kBrightSteel},
      {"Poll", Shape::Box, {0.035f, 0, 0.6f}, {0.04f, 0.036f, 0.06f}, palette::Iron},
  });
  MeleeItem(o, 35, "AxeSwing", "AxeHit");
  return o;
}

SceneObject& BuildKatana(SceneObject& o) {
  LooseItem(o, {0.06f, 0.1f, 1.1f}, {0, 0, 0.4f}, 1.2f);
  AddParts(o, {
      {"Grip", Shape::Cylinder, {0, 0, -0.02f}, {0.032f, 0.25f, 0.032f}, Color::FromBytes(34, 28, 36), {90, 0, 0}},
      {"Guard", Shape::Cylinder, {0, 0, 0.11f}, {0.09f, 0.014f, 0.09f}, palette::Gold, {90, 0, 0}},
  });
  // Added on its own rather than in the list above, because Glow needs the part that AddPart
  // returns.
  Glow(AddPart(o, {"Blade", Shape::Box, {0, 0, 0.55f}, {0.01f, 0.038f, 0.86f}, kBrightSteel}));
  MeleeItem(o, 50, "KatanaSwing", "KatanaHit");
  return o;
}

SceneObject& BuildTorch(SceneObject& o) {
  LooseItem(o, {0.07f, 0.07f, 0.6f}, {0, 0, 0.24f}, 0.8f);
  AddParts(o, {
      {"Handle", Shape::Cylinder, {0, 0, 0.22f}, {0.036f, 0.52f, 0.036f}, kGripWood, {90, 0, 0}},
      {"Wrap", Shape::Cylinder, {0, 0, 0.49f}, {0.066f, 0.11f, 0.066f}, Color::FromBytes(70, 52, 34), {90, 0, 0}},
  });
  // The torch is an Axe with low damage, so it swings like one. The Axe's torch and uTorch
  // members, set below, tie the flame to it.
  Axe& torch = MeleeItem(o, 10, "TorchSwing", "TorchHit");
  // The flame lights when the torch is first taken in hand and burns from then on; it lights dynamite.
  SceneObject& flame = Child(o, "Flame", {0, 0, 0.57f});
  // The brazier's flame in the yard has the same tag and layer, so code that looks for one finds
  // the other too. The sphere is a trigger: it reports contact without pushing anything.
  flame.SetTag("Torch");
  flame.SetLayer(Layers::Zones);
  // Turns the flame's forward from along the stick to the item's own +y. The particles leave that
  // way, and Core's offset of 0.04 along z follows the same turn.
  flame.transform().SetLocalEulerAngles({-90, 0, 0});
  flame.AddComponent<SphereCollider>(0.16f).SetIsTrigger(true);
  SceneObject& core = AddPart(flame, {"Core", Shape::Sphere, {0, 0, 0.04f}, {0.09f, 0.09f, 0.12f}, kFlame});
  Glow(core);
  ParticleSystem& fire = flame.AddComponent<ParticleSystem>();
  // At 40 per second and 0.35 s of life, about 14 particles burn at a time.
  fire.emissionRate = 40.0f;
  fire.startLifetime = 0.35f;
  fire.startSpeed = 0.5f;
  fire.startSize = 0.03f;
  fire.startColor = kFlame;
  fire.shapeAngle = 15.0f;
  // Switched off last, once everything is in place. The trigger, the glowing core and the fire all
  // sit on this object or below it, so an unlit torch has none of them active, and a single
  // SetActive turns the whole flame on.
  flame.SetActive(false);
  torch.torch = &flame;
  // The listener holds a Ref and tests it, so the event does nothing once the flame is gone.
  Ref<SceneObject> lit(&flame);
  torch.uTorch.AddListener([lit] {
    if (lit) lit->SetActive(true);
  }, &flame);
  return o;
}

// Plays its sparks while the dynamite it sits on is lit.
class FuseSparks : public Behaviour {
 public:
  // BuildDynamite fills in both references after adding the component. Either may be empty, so
  // OnUpdate checks them before use.
  Ref<DinamiteStart> dynamite;
  Ref<ParticleSystem> sparks;
  void OnUpdate() override {
    if (!dynamite || !sparks) return;
    // The fuse state is polled and compared with isPlaying, so Play and Stop are called only when
    // the two disagree, not on every frame.
    if (dynamite->isTorch && !sparks->isPlaying()) sparks->Play();
    else if (!dynamite->isTorch && sparks->isPlaying()) sparks->Stop();
  }
};

SceneObject& BuildDynamite(SceneObject& o) {
  LooseItem(o, {0.1f, 0.09f, 0.22f}, {0, 0.01f, 0}, 0.5f);
  // The three sticks are stacked as a triangle and just touch: A and B are 0.038 apart, and C is
  // about 0.036 from each (0.019 across, 0.031 up), against a thickness of 0.036.
  AddParts(o, {
      {"StickA", Shape::Cylinder, {-0.019f, 0, 0}, {0.036f, 0.21f, 0.036f}, kStickRed, {90, 0, 0}},
      {"StickB", Shape::Cylinder, {0.019f, 0, 0}, {0.036f, 0.21f, 0.036f}, kStickRed, {90, 0, 0}},
      {"StickC", Shape::Cylinder, {0, 0.031f, 0}, {0.036f, 0.21f, 0.036f}, kStickRed, {90, 0, 0}},
      {"Band", Shape::Box, {0, 0.01f, 0.045f}, {0.078f, 0.066f, 0.014f}, Color::FromBytes(200, 180, 130)},
      {"Fuse", Shape::Cylinder, {0, 0.05f, 0.125f}, {0.008f, 0.07f, 0.008f}, Color::FromBytes(235, 225, 200),
       {55, 0, 0}},
  });
  // Two components on one object share the work: DinamiteStart has the fuse sound and points to
  // the Distructable, which names the explosion as its destObj. The Distructable must therefore be
  // added before that pointer is set.
  DinamiteStart& stick = o.AddComponent<DinamiteStart>();
  stick.sound = &AddSfxSource(o);
  stick.clip = Clip("FuseBurn");
  Distructable& swap = o.AddComponent<Distructable>();
  swap.destObj = ExplosionTemplate();
  stick.Distructable = &swap;
  // Placed at the free end of the fuse. Half its length is 0.035, and tilted by 55 degrees that
  // adds about 0.020 in y and 0.029 in z to its centre, giving roughly (0, 0.070, 0.154).
  SceneObject& tip = Child(o, "Sparks", {0, 0.075f, 0.15f});
  tip.transform().SetLocalEulerAngles({-60, 0, 0});
  ParticleSystem& sparks = tip.AddComponent<ParticleSystem>();
  // Off at first, since FuseSparks starts and stops them. While they play, 80 per second living
  // 0.2 s makes about 16 sparks at a time.
  sparks.playOnAwake = false;
  sparks.emissionRate = 80.0f;
  sparks.startLifetime = 0.2f;
  sparks.startSpeed = 1.0f;
  sparks.startSize = 0.01f;
  sparks.startColor = Color::FromBytes(255, 240, 150);
  sparks.shapeAngle = 40.0f;
  sparks.gravityModifier = 0.3f;
  FuseSparks& watcher = o.AddComponent<FuseSparks>();
  watcher.dynamite = &stick;
  watcher.sparks = &sparks;
  return o;
}

// One layer of the explosion: a single burst on a child at the parent's origin. Unlike the muzzle
// flash it leaves playOnAwake at its default. Seconds times rate gives the particle count, which
// should stay below the cap of 400.
ParticleSystem& Burst(SceneObject& parent, const char* name, float seconds, float rate, float life, float speed,
                      float size, Color color, float gravity) {
  ParticleSystem& p = Child(parent, name).AddComponent<ParticleSystem>();
  p.looping = false;
  p.duration = seconds;
  p.emissionRate = rate;
  p.startLifetime = life;
  p.startSpeed = speed;
  p.startSize = size;
  p.startColor = color;
  p.gravityModifier = gravity;
  p.shapeAngle = 180.0f;  // every way: the blast lies as the stick lay
  p.maxParticles = 400;
  return p;
}

// The name PlaceWeapon gives the new object. Without a default label the compiler can warn when a
// new kind is missing here; Dynamite leaves the switch so that every path returns a name.
const char* WeaponName(WeaponKind kind) {
  switch (kind) {
    case WeaponKind::Revolver: return "Revolver";
    case WeaponKind::Rifle: return "Rifle";
    case WeaponKind::Shotgun: return "Shotgun";
    case WeaponKind::OldPistol: return "OldPistol";
    case WeaponKind::Axe: return "Axe";
    case WeaponKind::Katana: return "Katana";
    case WeaponKind::Torch: return "Torch";
    case WeaponKind::Dynamite: break;
  }
  return "Dynamite";
}

}  // namespace

// ---------------------------------------------------------------- public

SceneObject& BuildWeapon(SceneObject& o, WeaponKind kind) {
  // Adds components and children to o without looking for existing ones, so call it once per
  // object; a second call would stack another weapon on top. Dynamite is built after the switch,
  // as in WeaponName.
  switch (kind) {
    case WeaponKind::Revolver: return BuildRevolver(o);
    case WeaponKind::Rifle: return BuildRifle(o);
    case WeaponKind::Shotgun: return BuildShotgun(o);
    case WeaponKind::OldPistol: return BuildOldPistol(o);
    case WeaponKind::Axe: return BuildAxe(o);
    case WeaponKind::Katana: return BuildKatana(o);
    case WeaponKind::Torch: return BuildTorch(o);
    case WeaponKind::Dynamite: break;
  }
  return BuildDynamite(o);
}

SceneObject& PlaceWeapon(Scene& scene, SceneObject* parent, WeaponKind kind, Vector3 localPosition,
                         Vector3 localEuler) {
  // The pose is set before BuildWeapon adds the collider and the body, so both start out at the
  // final place.
  SceneObject& o = Point(scene, WeaponName(kind), parent, localPosition);
  o.transform().SetLocalEulerAngles(localEuler);
  return BuildWeapon(o, kind);
}

TemplateRef ExplosionTemplate() {
  // Made once, on the first call, and shared by every stick of dynamite. The builder starts its
  // tweens on the objects it has just made, so the flash and the light need no component of their
  // own to animate them.
  static const TemplateRef t = MakeTemplate("Explosion", [](SceneObject& root) {
    BarrelBoom& boom = root.AddComponent<BarrelBoom>();
    boom.sound = &AddSfxSource(root);
    boom.clip = Clip("Explosion");
    // A white-hot flash swelling and gone within half a second.
    SceneObject& flash = AddPart(root, {"Flash", Shape::Sphere, {0, 0.5f, 0}, {0.6f, 0.6f, 0.6f},
                                        Color::FromBytes(255, 236, 170)});
    Glow(flash);
    Sequence grow = Tweens::Sequence();
    // The steps run one after the other: up to scale 5.5 in 0.12 s, then down to 0.01 in 0.35 s,
    // 0.47 s in all.
    grow.Append(Tweens::Scale(flash.transform(), 5.5f, 0.12f).SetEase(Ease::OutQuad));
    grow.Append(Tweens::Scale(flash.transform(), 0.01f, 0.35f).SetEase(Ease::InQuad));
    Light& light = Child(root, "FlashLight", {0, 1.5f, 0}).AddComponent<Light>();
    light.type = LightType::Point;
    light.color = Color::FromBytes(255, 190, 110);
    light.range = 16.0f;
    light.intensity = 4.0f;
    // The tween's getter and setter hold a Ref, because the light may be gone while the tween
    // still runs; the getter then reports 0. The light fades from 4 to 0 in 0.7 s, a little longer
    // than the flash.
    Ref<Light> lightRef(&light);
    Tweens::To([lightRef] { return lightRef ? lightRef->intensity : 0.0f; },
               [lightRef](float v) {
                 if (lightRef) lightRef->intensity = v;
               },
               0.0f, 0.7f)
        .SetLink(root);
    // 0.15 s at 400 per second gives 60 particles. The slightly negative gravity makes the fire
    // drift upwards.
    Burst(root, "Fireball", 0.15f, 400, 0.5f, 5.5f, 0.55f, Color::FromBytes(255, 140, 40), -0.1f);
    // The longest layer: the last puffs appear at 0.8 s and live 3.2 s, so the explosion needs
    // about 4 s before its object can go without cutting the smoke short.
    Burst(root, "Smoke", 0.8f, 70, 3.2f, 1.3f, 1.5f, Color::FromBytes(86, 80, 74, 150), -0.06f);
    // 35 quick, small pieces; full gravity pulls them down while the fire and smoke rise.
    Burst(root, "Debris", 0.1f, 350, 1.6f, 7.0f, 0.12f, Color::FromBytes(96, 66, 40), 1.0f);
  });
  return t;
}

void DressImpactEntry(SceneObject& entry) {
  // The dust leaves along the entry's forward, which the guns turn along the struck surface's normal.
  ParticleSystem& dust = entry.AddComponent<ParticleSystem>();
  // With no play on awake and a rate of 0, the system gives off nothing by itself; dust appears
  // only when particles are emitted explicitly.
  dust.playOnAwake = false;
  dust.looping = false;
  dust.emissionRate = 0.0f;
  dust.startLifetime = 0.6f;
  dust.startSpeed = 1.3f;
  dust.startSize = 0.08f;
  dust.startColor = Color::FromBytes(190, 160, 120);
  dust.gravityModifier = 0.3f;
  dust.shapeAngle = 35.0f;
  // Lit by nothing, so a hole shows on a wall in its own shadow too: a dark hole in a pale splintered rim.
  // Larger than life, so a hole reads at the yard's 15 m.
  Glow(Box(entry, "Rim", {0, 0, 0.001f}, {0.16f, 0.16f, 0.002f}, Color::FromBytes(210, 190, 150), false));
  // The layers are stacked along the normal so that they do not flicker: the rim fills z 0 to
  // 0.002 and the hole 0.002 to 0.004, which puts the dark box in front.
  Glow(Box(entry, "Hole", {0, 0, 0.003f}, {0.09f, 0.09f, 0.002f}, Color::FromBytes(20, 16, 14), false));
}

}  // namespace dl::content
