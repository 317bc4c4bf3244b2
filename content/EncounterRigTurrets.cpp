// The turrets: one figure of primitives for both kinds, the portable turret and its crates on the first
// train's deck, and the fixed turret in the sample yard.
#include <cmath>
#include <string>
#include <type_traits>

#include "content/Clips.h"
#include "content/EncounterRig.h"
#include "content/Kit.h"
#include "content/LineRig.h"
#include "content/PlayerRig.h"
#include "content/SampleYard.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/enemies/BulletsTurrel.h"
#include "game/enemies/TurrellPlayer.h"
#include "game/enemies/TurretController.h"
#include "game/line/Loco.h"

namespace dl::content::encounters {

namespace {

constexpr Color kOlive = Color::FromBytes(86, 92, 58);
constexpr Color kFlash = Color::FromBytes(255, 220, 120);
constexpr Color kCrate = Color::FromBytes(70, 96, 50);
constexpr Color kBrass = Color::FromBytes(200, 160, 60);
// A row on the HUD's right edge, well below the pause button, one a turret: "Turret" and
// the shots left, shown while the player is near that turret.
Text& AmmoLabel(SceneObject& hud, const char* name) {
  SceneObject* group = nullptr;
  if (Transform* t = hud.transform().Find("TurretAmmo")) group = &t->gameObject();
  else group = &Ui(hud, "TurretAmmo", {1, 1}, {0, 0}, {0, 0}).gameObject();
  const float y = -480.0f - 44.0f * static_cast<float>(group->ChildCount());
  RectTransform& row = Ui(*group, name, {1, 1}, {-110, y}, {200, 40});
  AddImage(row.gameObject(), palette::BarBack);
  Label(row.gameObject(), "Caption", {0, 0.5f}, {60, 0}, {110, 36}, "Turret", {24, TextAnchor::MiddleLeft});
  Text& count = Label(row.gameObject(), "Count", {1, 0.5f}, {-45, 0}, {80, 36}, "", {26, TextAnchor::MiddleRight});
  row.gameObject().SetActive(false);
  return count;
}

void Unlit(SceneObject& part, Color color) {
  if (MeshRenderer* r = part.GetComponent<MeshRenderer>()) {
    auto m = Material::Create("Unlit/Color");
    m->SetColor(color);
    r->SetMaterial(m);
  }
}

}  // namespace

template <class T>
T& BuildTurret(Scene& scene, SceneObject& parent, const char* name, Vector3 localPosition, float yaw,
               const PlayerRig& player) {
  (void)scene;
  SceneObject& root = Child(parent, name, localPosition);
  root.transform().SetLocalEulerAngles({0, yaw, 0});
  // A tripod under a receiver box with the barrel forward and an ammunition drum on its side.
  for (int i = 0; i < 3; ++i) {
    const float a = 120.0f * static_cast<float>(i);
    const float r = a * Mathf::Deg2Rad;
    AddPart(root, {"Leg" + std::to_string(i), Shape::Cylinder, {0.28f * std::sin(r), 0.42f, 0.28f * std::cos(r)},
                   {0.05f, 0.92f, 0.05f}, palette::Iron, {-35.0f, a, 0}});
  }
  AddParts(root, {{"Hub", Shape::Cylinder, {0, 0.82f, 0}, {0.16f, 0.14f, 0.16f}, palette::Iron},
                  {"Pivot", Shape::Cylinder, {0, 0.95f, 0}, {0.1f, 0.16f, 0.1f}, palette::Steel},
                  {"Receiver", Shape::Box, {0, 1.12f, 0}, {0.34f, 0.26f, 0.62f}, kOlive},
                  {"Hood", Shape::Box, {0, 1.27f, -0.05f}, {0.26f, 0.06f, 0.44f}, palette::Gunmetal},
                  {"Drum", Shape::Cylinder, {0.25f, 1.1f, -0.05f}, {0.28f, 0.14f, 0.28f}, palette::Gunmetal, {0, 0, 90}},
                  {"Barrel", Shape::Cylinder, {0, 1.13f, 0.62f}, {0.07f, 0.7f, 0.07f}, palette::Coal, {90, 0, 0}},
                  {"Jacket", Shape::Cylinder, {0, 1.13f, 0.42f}, {0.12f, 0.3f, 0.12f}, palette::Gunmetal, {90, 0, 0}},
                  {"Muzzle", Shape::Cylinder, {0, 1.13f, 0.98f}, {0.1f, 0.06f, 0.1f}, palette::Iron, {90, 0, 0}},
                  {"Grip", Shape::Box, {0, 1.05f, -0.4f}, {0.06f, 0.2f, 0.12f}, palette::Wood, {20, 0, 0}}});
  SceneObject& flash = Child(root, "MuzzleFlash", {0, 1.13f, 1.08f});
  Unlit(AddPart(flash, {"Star", Shape::Sphere, {0, 0, 0.08f}, {0.22f, 0.22f, 0.34f}, kFlash}), kFlash);
  Unlit(AddPart(flash, {"Cross", Shape::Box, {0, 0, 0.05f}, {0.4f, 0.05f, 0.05f}, kFlash, {0, 0, 45}}), kFlash);
  Light& light = flash.AddComponent<Light>();
  light.type = LightType::Point;
  light.color = kFlash;
  light.range = 4.0f;
  light.intensity = 2.0f;

  T& turret = root.AddComponent<T>();
  AudioSource& source = AddSfxSource(root);
  source.spatialBlend = 1.0f;
  turret.audioSource = &source;
  turret.shootSound = Clip("TurretShot");
  if (player.hud) {
    Text& count = AmmoLabel(*player.hud, name);
    // The shots it starts with, until the turret writes them itself.
    if constexpr (std::is_same_v<T, TurretController>) count.text = std::to_string(turret.maxAmmo);
    else count.text = std::to_string(turret.currentAmmo);
    turret.txtBullet = &count;
    NearLabel& near = root.AddComponent<NearLabel>();
    near.label = count.gameObject().ParentObject();
    if (player.player) near.watched = &player.player->transform();
  }
  MuzzleFlash& muzzle = root.AddComponent<MuzzleFlash>();
  muzzle.turret = &turret;
  muzzle.flash = &flash;
  return turret;
}

template TurretController& BuildTurret<TurretController>(Scene&, SceneObject&, const char*, Vector3, float, const PlayerRig&);
template TurrellPlayer& BuildTurret<TurrellPlayer>(Scene&, SceneObject&, const char*, Vector3, float, const PlayerRig&);

void BuildTurrets(Scene& scene, const PlayerRig& player, const LineRig& line, const SampleYard& yard, EncounterRig& rig) {
  // The fixed turret in the yard, by the gate: more than its reach from where the yard's zombie and banker
  // wait, close to the zombie's way out, so it opens fire once the zombie chases someone past it.
  if (yard.root)
    rig.yardTurret = &BuildTurret<TurretController>(scene, *yard.root, "YardTurret", kYardTurret, -60.0f, player);

  // The portable turret on the front of the first train's deck, with three crates beside it. It starts
  // on the default layer, out of the interaction ray; the turret unlock puts it on the carriable layer.
  Loco* loco = line.locos[0];
  if (!loco) return;
  SceneObject& deck = loco->gameObject();
  TurrellPlayer& portable = BuildTurret<TurrellPlayer>(scene, deck, "PortableTurret", {-0.75f, 1.0f, 5.6f}, 0.0f, player);
  rig.portableTurret = &portable;
  portable.clipReload = Clip("TurretReload");
  SceneObject& body = portable.gameObject();
  body.SetTag("Props");
  body.AddComponent<BoxCollider>(Vector3{0.7f, 1.3f, 0.8f}, Vector3{0, 0.65f, 0.1f});
  body.AddComponent<Rigidbody>().SetMass(15.0f);
  rig.portableTurrets.push_back(&body);

  for (int i = 0; i < 3; ++i) {
    SceneObject& crate = Child(deck, "Crate" + std::to_string(i), {0.95f, 1.2f, 4.7f + 0.7f * static_cast<float>(i)});
    crate.SetTag("Inter");
    crate.SetLayer(Layers::Interactive);
    crate.AddComponent<BoxCollider>(Vector3{0.45f, 0.36f, 0.5f});
    crate.AddComponent<Rigidbody>().SetMass(3.0f);
    crate.AddComponent<BulletsTurrel>();
    AddParts(crate, {{"Box", Shape::Box, {0, 0, 0}, {0.45f, 0.36f, 0.5f}, kCrate},
                     {"Band", Shape::Box, {0, 0, 0}, {0.46f, 0.08f, 0.51f}, palette::Gold},
                     {"Lid", Shape::Box, {0, 0.185f, 0}, {0.4f, 0.02f, 0.44f}, Color::FromBytes(56, 80, 40)}});
    for (int b = 0; b < 3; ++b)
      AddPart(crate, {"Round" + std::to_string(b), Shape::Cylinder, {-0.1f + 0.1f * static_cast<float>(b), 0.24f, 0},
                      {0.05f, 0.1f, 0.05f}, kBrass});
    rig.crates.push_back(&crate);
  }
}

}  // namespace dl::content::encounters
