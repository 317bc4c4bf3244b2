#include "content/EncounterRig.h"
#include "content/Endings.h"
#include "content/EnemyRig.h"
#include "content/EnemyTemplates.h"
#include "content/HandsRig.h"
#include "content/HorseRig.h"
#include "content/Kit.h"
#include "content/LineRig.h"
#include "content/MetaRig.h"
#include "content/MonitorRig.h"
#include "content/PlayerRig.h"
#include "content/PropsRig.h"
#include "content/SampleYard.h"
#include "content/Scenes.h"
#include "content/TradeRig.h"
#include "content/TutorialRig.h"
#include "content/WeaponsRig.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/line/Loco.h"

namespace dl::content {

namespace {

// A bond in the cab, between the start view and the cab: the first E of a run takes it, the next one
// boards the cab. Small, so the view past it is the line.
constexpr Vector3 kCabBondPosition{-1.25f, 2.6f, -3.1f};
// From a counter's display down to the ground in front of it, inside its trade zone.
constexpr Vector3 kCounterStandOffset{0.0f, -kViewHeight, -1.2f};

void PlaceCabBond(Scene& scene, Transform* parent) {
  SceneObject& bond = scene.CreateObject("Bond (cab)", parent);
  bond.SetTag("Bond");
  bond.SetLayer(Layers::Interactive);
  bond.transform().SetPosition(kCabBondPosition);
  bond.transform().SetLocalScale({0.1f, 0.065f, 0.01f});
  bond.AddComponent<BoxCollider>().SetIsTrigger(true);
  // Its own kinematic body, so the interaction ray names the bond and not the train it rides on.
  bond.AddComponent<Rigidbody>().SetIsKinematic(true);
  AddPrimitiveRenderer(bond, PrimitiveType::Cube, palette::Bond);
}

// One in each train's cab (both stand at the start at load): the run start switches the other train off,
// so whichever the player chose has its bond.
void PlaceCabBonds(Scene& scene, const LineRig& line) {
  bool placed = false;
  for (Loco* loco : line.locos)
    if (loco) {
      PlaceCabBond(scene, &loco->transform());
      placed = true;
    }
  if (!placed) PlaceCabBond(scene, line.root1);
}

}  // namespace

void BuildGameScene(Scene& scene) {
  PlayerRigOptions options;
  options.position = kPlayerSpawn;
  options.yaw = kPlayerSpawnYaw;
  options.spawnGround = false;  // the line brings its own ground
  options.ammoRevolver = kYardAmmoRevolver;
  options.ammoShotgun = kYardAmmoShotgun;
  options.ammoRifle = kYardAmmoRifle;
  PlayerRig rig = BuildPlayerRig(scene, options);
  if (rig.view)
    if (Camera* camera = rig.view->GetComponent<Camera>()) camera->farClipPlane = 2000.0f;

  LineRigOptions lineOptions;
  AddEnemiesToLine(lineOptions);
  LineRig line = BuildLineRig(scene, lineOptions);
  ConnectLineToPlayer(line, rig);
  PlaceCabBonds(scene, line);

  HandsRig hands;
  const SampleYard yard =
      BuildSampleYard(scene, line.root1, [&](Transform& y) { hands = BuildHandsRig(scene, rig, &y); });
  BuildEnemyRig(scene, line, yard.root);
  BindEndings(scene, rig, hands, line);
  WeaponsRig weapons = BuildWeaponsRig(scene, rig, line.root1, yard);
  EncounterOptions encounterOptions;
  // The bridge's waves notice a defender at the bridge from across the wash, not one far down the line.
  EnemyOptions wave;
  wave.detectionRange = 45.0f;
  encounterOptions.bridgeEnemies = {ZombieTemplate(wave), VampireTemplate(wave), GunmanTemplate(wave)};
  const EncounterRig encounters = BuildEncounterRig(scene, rig, line, yard, encounterOptions);

  BuildTradeRig(scene, rig, line);
  // The run start's hooks: the daily reward's katana, switched on with its collider, the portable turrets,
  // made carriable, the horse and the tutorial.
  MetaHooks hooks;
  hooks.katana = weapons.katana;
  hooks.sound = weapons.sound;
  if (weapons.katana) hooks.katanaPickUp = weapons.katana->GetComponent<Collider>();
  hooks.turrets = encounters.portableTurrets;
  hooks.horse = BuildHorseRig(rig, line).root;
  const PropsRig props = BuildPropsRig(rig, line);
  BuildMonitorRig(rig, line, props);
  // The tutorial's buy step leads to where a buyer stands at the yard's display (a good for 150).
  Vector3 counterStand = kSampleYardOrigin;
  if (hands.display) counterStand = hands.display->transform().position() + kCounterStandOffset;
  hooks.tutorial = BuildTutorialRig(rig, line, counterStand).tutorial;
  BuildMetaRig(scene, rig, line, hooks);

  // "finale": the scene as after the eighth trigger, the player by the bridge (tests, trying the finale).
  const std::string start = Settings::GetString("game.start");
  if (start == "finale") StartAtFinale(line, rig, kBridgeStart);
  else if (!start.empty()) Log::Warning("game.start: \"" + start + "\" is not a start; the run starts at the start");
  FitScreens(scene);
}

}  // namespace dl::content
