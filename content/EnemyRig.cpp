// Where the game scene's enemies stand. See EnemyRig.h for the placement.
#include "content/EnemyRig.h"

#include <string>

#include "content/EnemyTemplates.h"
#include "content/Kit.h"
#include "content/LineRig.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/enemies/Bot.h"
#include "game/enemies/DeaciveBots.h"
#include "game/enemies/ParrentBot.h"
#include "game/enemies/SpawnManager.h"
#include "game/enemies/SpawnPostBot.h"
#include "game/enemies/TriggerHandler.h"
#include "game/line/FloatingPoint.h"
#include "game/line/TimeManager.h"

namespace dl::content {

namespace {

constexpr float F = kPivotDepth;

/// An enemy under parent at a local position on the ground (its pivot below it), facing yaw.
SceneObject* Place(Scene& scene, const TemplateRef& t, SceneObject& parent, Vector3 local, float yaw) {
  const Transform& p = parent.transform();
  return scene.Instantiate(t, p.TransformPoint({local.x, local.y - F, local.z}),
                           p.rotation() * Quaternion::Euler(0, yaw, 0), &parent.transform());
}

// ---------------------------------------------------------------- props of the towns

TemplateRef BarrelProp() {
  return MakeTemplate("Barrel", [](SceneObject& r) {
    AddParts(r, {{"Staves", Shape::Cylinder, {0, 0.45f, 0}, {0.6f, 0.9f, 0.6f}, palette::Wood, {}, true},
                 {"HoopTop", Shape::Cylinder, {0, 0.75f, 0}, {0.62f, 0.05f, 0.62f}, palette::Iron},
                 {"HoopLow", Shape::Cylinder, {0, 0.15f, 0}, {0.62f, 0.05f, 0.62f}, palette::Iron}});
  });
}

TemplateRef CrateProp() {
  return MakeTemplate("Crates", [](SceneObject& r) {
    AddParts(r, {{"Crate", Shape::Box, {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f}, palette::Plank, {}, true},
                 {"Small", Shape::Box, {0.1f, 1.05f, -0.05f}, {0.5f, 0.5f, 0.5f}, palette::Wood, {0, 20, 0}, true}});
  });
}

TemplateRef TroughProp() {
  return MakeTemplate("Trough", [](SceneObject& r) {
    AddParts(r, {{"Box", Shape::Box, {0, 0.3f, 0}, {0.7f, 0.6f, 1.8f}, palette::Wood, {}, true},
                 {"Water", Shape::Box, {0, 0.58f, 0}, {0.56f, 0.02f, 1.66f}, palette::Water}});
  });
}

}  // namespace

// ---------------------------------------------------------------- builders

TriggerHandler& BuildBarricade(SceneObject& parent, const char* name, Vector3 localPosition, float yaw, float width) {
  SceneObject& b = Child(parent, name, localPosition);
  b.transform().SetLocalEulerAngles({0, yaw, 0});
  b.SetLayer(Layers::Zones);
  const float h = width * 0.5f - 0.1f;
  // Planks only to look at: the barrier holds an attacker for a moment and wears down, it does not wall.
  AddParts(b, {{"PostL", Shape::Box, {-h, 0.7f, 0}, {0.18f, 1.4f, 0.18f}, palette::PostWood},
               {"PostR", Shape::Box, {h, 0.7f, 0}, {0.18f, 1.4f, 0.18f}, palette::PostWood},
               {"PlankTop", Shape::Box, {0, 1.1f, 0.1f}, {width, 0.22f, 0.06f}, palette::Plank, {0, 0, 4}},
               {"PlankMid", Shape::Box, {0, 0.7f, 0.1f}, {width, 0.22f, 0.06f}, palette::Wood, {0, 0, -3}},
               {"PlankLow", Shape::Box, {0, 0.3f, 0.1f}, {width, 0.22f, 0.06f}, palette::Plank, {0, 0, 2}},
               {"Brace", Shape::Box, {0, 0.7f, 0.15f}, {width * 1.05f, 0.14f, 0.05f}, palette::Wood, {0, 0, 28}}});
  b.AddComponent<BoxCollider>(Vector3{width, 2.6f, 1.6f}, Vector3{0, 1.3f, 0}).SetIsTrigger(true);
  // Its own kinematic body, so the enemies' static attack zones meet its trigger.
  b.AddComponent<Rigidbody>().SetIsKinematic(true);
  return b.AddComponent<TriggerHandler>();
}

SpawnPostBot& BuildTownSpawner(SceneObject& town) {
  SceneObject& zone = Child(town, "ZoneSpawner", {0, 2, 5});
  zone.SetLayer(Layers::Zones);
  zone.AddComponent<BoxCollider>(Vector3{14, 4, 70}).SetIsTrigger(true);
  SpawnPostBot& spawner = zone.AddComponent<SpawnPostBot>();
  spawner.botPrefabs = {ZombieTemplate(), VampireTemplate()};
  spawner.spawnInterval = 8.0f;
  const Vector3 spawns[] = {{-6, 0, -30}, {6, 0, -10}, {-6, 0, 12}, {6, 0, 30}, {0, 0, 40}};
  int i = 0;
  for (const Vector3& p : spawns) {
    SceneObject& point = Child(town, "TownSpawn" + std::to_string(i++), {p.x, p.y - F, p.z});
    spawner.spawnPoints.emplace_back(&point.transform());
  }
  i = 0;
  for (float z : {-30.0f, -18.0f, -6.0f, 6.0f, 18.0f, 30.0f})
    for (float x : {-6.2f, 6.2f}) {
      SceneObject& point = Child(town, "TownProp" + std::to_string(i++), {x, 0, z});
      spawner.pointsProps.emplace_back(&point.transform());
    }
  spawner.propsPrefabs = {BarrelProp(), CrateProp(), TroughProp()};
  spawner.spawnRadius = 0.6f;
  return spawner;
}

void AddEnemiesToLine(LineRigOptions& options) {
  options.zombieTemplates = {ZombieTemplate(), VampireTemplate()};
  options.dressCity = [](SceneObject& town) { BuildTownSpawner(town); };
}

EnemyRig BuildEnemyRig(Scene& scene, const LineRig& line, SceneObject* yard) {
  EnemyRig rig;
  if (!line.root1 || !line.clock) {
    Log::Error("BuildEnemyRig: the line has no first root or no clock; no enemies were placed");
    return rig;
  }
  SceneObject& root1 = line.root1->gameObject();

  // A living enemy's ragdoll only rides along, kinematic: its colliders (hips and limbs on Ragdoll) meet
  // nothing, or every crowd of bots would test their bodies against each other, their own capsules and the
  // ground each step. Death puts the hips on layer 10, and the whole corpse collides as that layer.
  for (int layer = 0; layer < 32; ++layer) Physics::IgnoreLayerCollision(Layers::Ragdoll, layer);

  // ---------------------------------------------------------------- the corpse parent
  SceneObject& corpses = Child(root1, "ParrentBot");
  corpses.AddComponent<ParrentBot>();
  rig.parrentBot = &corpses;
  for (Transform* root : {line.root1, line.root2})
    if (root)
      if (auto* fp = root->gameObject().GetComponent<FloatingPoint>()) fp->plants.emplace_back(&corpses.transform());

  // ---------------------------------------------------------------- forts
  const TemplateRef fortGunman = FortGunmanTemplate();
  const TemplateRef gunman = GunmanTemplate();
  const TemplateRef zombie = ZombieTemplate();
  const TemplateRef vampire = VampireTemplate();
  for (SceneObject* fort : line.forts) {
    if (!fort) continue;
    // The towers' tops stand 8 high at the far corners; the gate faces the track (-x).
    Place(scene, fortGunman, *fort, {13, 8, 13}, -90);
    Place(scene, fortGunman, *fort, {13, 8, -13}, -90);
    Place(scene, gunman, *fort, {5, 0, 6}, -90);
    Place(scene, zombie, *fort, {-3, 0, -6}, -90);
    Place(scene, zombie, *fort, {6, 0, -7}, -120);
    Place(scene, vampire, *fort, {1, 0, 9}, -60);
    rig.fortBarricades.push_back(&BuildBarricade(*fort, "GateBarricade", {-13.2f, 0, 0}, 90, 6.4f));
  }

  // ---------------------------------------------------------------- the night groups
  const TemplateRef night[3] = {zombie, vampire, NightMixedTemplate()};
  for (size_t i = 0; i < line.clock->typeBots.size() && i < 3; ++i) {
    SceneObject* group = line.clock->typeBots[i].get();
    if (!group) continue;
    const Transform* area = group->transform().Find("SpawnArea");
    const Vector3 at = area ? area->localPosition() : Vector3{};
    // Its 35 m ring keeps clear of the track (a bot put under the deck bites through it) and of the
    // stalker's compound right of the start.
    SceneObject& spawnerObj = Child(*group, "NightSpawner", at + Vector3{85, 0, -20});
    SceneObject& point = Child(spawnerObj, "PointSpawn", {0, -F, 0});
    spawnerObj.SetActive(false);  // settings first: it subscribes when it is first enabled
    SpawnManager& spawner = spawnerObj.AddComponent<SpawnManager>();
    spawner.objectToSpawn = night[i];
    spawner.timeManager = line.clock;
    spawner.pointSpawn = &point.transform();
    spawner.minSpawnDistance = 5.0f;
    spawner.spawnRadius = 35.0f;
    spawnerObj.SetActive(true);
    rig.nightSpawners.push_back(&spawner);
    const TemplateRef standing[3] = {night[i == 1 ? 1 : 0], night[i == 0 ? 0 : 1], night[i]};
    const Vector3 spots[3] = {{-20, 0, 12}, {24, 0, -40}, {-26, 0, -30}};
    for (int k = 0; k < 3; ++k) Place(scene, standing[k], *group, at + spots[k], k == 1 ? -90.0f : 90.0f);
  }

  // ---------------------------------------------------------------- the sample yard
  if (yard) {
    EnemyOptions small;
    small.detectionRange = kYardZombieRange;
    rig.yardZombie = Place(scene, ZombieTemplate(small), *yard, kYardZombie, 90);
    rig.banker = Place(scene, BankerTemplate(), *yard, kYardBanker, 90);
    rig.yardBarricade = &BuildBarricade(*yard, "YardBarricade", kYardBarricade, 90, 3.0f);
  }

  // ---------------------------------------------------------------- clean-up under the ground
  SceneObject& cleanUp = scene.CreateObject("CleanUp");
  cleanUp.transform().SetPosition({0, -25, (kZoneStartZ + kLineTriggerZ) * 0.5f});
  cleanUp.SetLayer(Layers::Zones);
  cleanUp.AddComponent<BoxCollider>(Vector3{800, 10, 3400}).SetIsTrigger(true);
  cleanUp.AddComponent<Rigidbody>().SetIsKinematic(true);
  cleanUp.AddComponent<DeaciveBots>();
  rig.cleanUp = &cleanUp;
  return rig;
}

}  // namespace dl::content
