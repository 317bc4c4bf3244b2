// The compound beside the track near the start: its walls, floor and nav mesh, the patrol points, the
// stalker (Enemy1 with its vision cone), the snare and its spawner, and the catch camera.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/EncounterRig.h"
#include "content/Kit.h"
#include "content/PlayerRig.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/camrig/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/enemies/Enemy1.h"
#include "game/enemies/SpawnTrap.h"
#include "game/enemies/VisorAI.h"
#include "game/player/ThirdPersonController.h"

namespace dl::content::encounters {

namespace {

constexpr float kWallHeight = 3.5f;
constexpr float kWallThick = 0.6f;
constexpr float kGateHalf = 1.5f;
constexpr Color kWallColor = Color::FromBytes(172, 160, 142);
constexpr Color kWallCap = Color::FromBytes(120, 110, 98);
constexpr Color kFloorColor = Color::FromBytes(128, 108, 86);
constexpr Color kCoat = Color::FromBytes(28, 26, 32);
constexpr Color kCoatEdge = Color::FromBytes(48, 44, 52);
constexpr Color kMask = Color::FromBytes(232, 226, 208);
constexpr Color kSkin = Color::FromBytes(200, 196, 186);
// A cold glow, unlike any other eyes in the game (the vampires' are red, the zombies' yellow).
constexpr Color kEyeGlow = Color::FromBytes(120, 235, 255);
// The patrol runs along the compound's north half, beside the way from the gate to the east wall and more
// than its reach from it; walking either way the stalker looks over that way, so a player walking in, or
// standing at its end, meets its view before its reach.
// Everything inside is placed from the gate's line, z = kGz.
constexpr float kGz = kCompoundGate.z;
constexpr Vector3 kStalkerStart{41.0f, 0.0f, kGz + 5.4f};
constexpr float kEyeHeight = 2.66f;

// ---------------------------------------------------------------- the compound

SceneObject& Wall(SceneObject& compound, const std::string& name, Vector3 centre, Vector3 size) {
  SceneObject& w = Box(compound, name, centre, size, kWallColor);
  w.SetLayer(Layers::Walls);
  Box(w, "Cap", {0, 0.5f + 0.03f / size.y, 0}, {1.04f, 0.06f / size.y, 1.04f}, kWallCap, false);
  return w;
}

// Cover for a player hiding from the stalker's sight: it blocks the sight ray as the walls do.
void Cover(SceneObject& compound, const std::string& name, Vector3 at, Vector3 size) {
  SceneObject& c = Box(compound, name, at + Vector3{0, size.y * 0.5f, 0}, size, palette::Wood);
  c.SetLayer(Layers::Walls);
  Box(c, "BandA", {0, 0.3f, 0}, {1.02f, 0.06f, 1.02f}, palette::Iron, false);
  Box(c, "BandB", {0, -0.3f, 0}, {1.02f, 0.06f, 1.02f}, palette::Iron, false);
}

// Walls on the "Walls" layer: the stalker's sight ray tests them but not the ground, which it grazes at the
// player's feet.
void BuildWalls(SceneObject& compound) {
  const float x0 = kCompoundMinX - kWallThick * 0.5f, x1 = kCompoundMaxX + kWallThick * 0.5f;
  const float z0 = kCompoundMinZ - kWallThick * 0.5f, z1 = kCompoundMaxZ + kWallThick * 0.5f;
  const float y = kWallHeight * 0.5f;
  const float lengthX = x1 - x0 + kWallThick, lengthZ = z1 - z0 + kWallThick;
  Wall(compound, "WallN", {(x0 + x1) * 0.5f, y, z1}, {lengthX, kWallHeight, kWallThick});
  Wall(compound, "WallS", {(x0 + x1) * 0.5f, y, z0}, {lengthX, kWallHeight, kWallThick});
  Wall(compound, "WallE", {x1, y, (z0 + z1) * 0.5f}, {kWallThick, kWallHeight, lengthZ});
  const float gz = kCompoundGate.z;
  const float southEnd = z0 - kWallThick * 0.5f, northEnd = z1 + kWallThick * 0.5f;
  Wall(compound, "WallWS", {x0, y, (southEnd + gz - kGateHalf) * 0.5f}, {kWallThick, kWallHeight, gz - kGateHalf - southEnd});
  Wall(compound, "WallWN", {x0, y, (gz + kGateHalf + northEnd) * 0.5f}, {kWallThick, kWallHeight, northEnd - gz - kGateHalf});
  // The gate: two tall posts and a beam well above head height, and a warning board outside.
  SceneObject& gate = Child(compound, "Gate", {x0, 0, gz});
  AddParts(gate, {{"PostS", Shape::Box, {0, 2.1f, -kGateHalf - 0.2f}, {0.8f, 4.2f, 0.4f}, kWallCap},
                  {"PostN", Shape::Box, {0, 2.1f, kGateHalf + 0.2f}, {0.8f, 4.2f, 0.4f}, kWallCap},
                  {"Beam", Shape::Box, {0, 4.0f, 0}, {0.5f, 0.35f, 2 * kGateHalf + 0.8f}, palette::PostWood}});
  SceneObject& sign = Child(gate, "Sign", {-1.2f, 0, kGateHalf + 1.6f});
  AddParts(sign, {{"Post", Shape::Box, {0, 0.9f, 0}, {0.1f, 1.8f, 0.1f}, palette::PostWood},
                  {"Board", Shape::Box, {-0.06f, 1.6f, 0}, {0.05f, 0.7f, 1.0f}, Color::FromBytes(20, 18, 18)},
                  {"CrossA", Shape::Box, {-0.09f, 1.6f, 0}, {0.02f, 0.08f, 0.9f}, palette::Signal, {45, 0, 0}},
                  {"CrossB", Shape::Box, {-0.09f, 1.6f, 0}, {0.02f, 0.08f, 0.9f}, palette::Signal, {-45, 0, 0}}});
}

// The nav mesh is the compound's own: its floor, walls and cover, so the stalker never leaves it.
void BuildNavMesh(SceneObject& compound) {
  NavMeshBuildInput input;
  for (Collider* c : compound.GetComponentsInChildren<Collider>(true))
    if (!c->isTrigger()) c->AppendWorldTriangles(input.verts, input.indices);
  NavMeshBuildSettings settings;
  settings.agentRadius = 0.45f;
  settings.agentHeight = 2.8f;
  settings.agentMaxClimb = 0.3f;
  settings.cellSize = 0.2f;
  settings.cellHeight = 0.1f;
  settings.minRegionArea = 4.0f;
  if (!NavMesh::Build(input, settings)) Log::Error("Compound: the nav mesh could not be built; the stalker stands still");
}

// ---------------------------------------------------------------- the stalker

// A ragdoll part: its own body (kinematic until a knock-down) and collider. On the default layer, as the
// floor it must fall onto and the shots that stop at it (the enemies' ragdoll layer meets nothing); the
// sight ray, the interaction ray and the turrets look at other layers.
SceneObject& RagdollPart(SceneObject& parent, const std::string& name, Vector3 localPosition) {
  SceneObject& part = Child(parent, name, localPosition);
  part.AddComponent<Rigidbody>().SetMass(12.0f);
  return part;
}

void Glow(SceneObject& part) {
  if (MeshRenderer* r = part.GetComponent<MeshRenderer>()) {
    auto m = Material::Create("Unlit/Color");
    m->SetColor(kEyeGlow);
    r->SetMaterial(m);
  }
}

std::shared_ptr<AnimatorController> StalkerController() {
  auto c = std::make_shared<AnimatorController>("Stalker");
  c->AddState("Move", 1.0f);
  for (const char* state : {"DedRespawn", "DedRespawn2"}) {
    AnimatorState& s = c->AddState(state, 6.5f, false);
    s.AddEvent(6.4f, std::string(state) == "DedRespawn" ? "EndRespawn" : "EndRespawn2");
    s.AddExitTransition("Move");
  }
  c->AddParameter("Speed", AnimatorControllerParameterType::Float);
  c->AddParameter("SpeedFall", AnimatorControllerParameterType::Float, 1.0f);
  c->AddParameter("isRespawn", AnimatorControllerParameterType::Bool);
  c->AddParameter("isRespawn2", AnimatorControllerParameterType::Bool);
  return c;
}

// The cone: a frustum from just ahead of the eyes out to 18 units, about 64 degrees wide, reaching the
// floor, so a player standing in front is inside it.
std::shared_ptr<const Mesh> ConeMesh() {
  auto m = std::make_shared<Mesh>();
  m->name = "StalkerCone";
  const float nz = 1.2f, fz = 18.0f;
  m->vertices = {{-0.5f, -0.6f, nz}, {0.5f, -0.6f, nz}, {0.5f, 0.3f, nz}, {-0.5f, 0.3f, nz},
                 {-11.0f, -kEyeHeight - 0.2f, fz}, {11.0f, -kEyeHeight - 0.2f, fz}, {11.0f, 1.8f, fz}, {-11.0f, 1.8f, fz}};
  m->triangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
  m->RecalculateBounds();
  return m;
}

AudioClipRef Grunt(const char* name, float from, float to, float seconds) {
  return AudioClips::Sweep(name, from, to, seconds, 0.55f, Waveform::Saw);
}

struct StalkerParts {
  Transform* legL = nullptr;
  Transform* legR = nullptr;
  Transform* armL = nullptr;
  Transform* armR = nullptr;
  std::vector<Transform*> all;
  Collider* coat = nullptr;
};

// A tall figure in a long dark coat: thin legs below the skirt, arms hanging past the knees with long
// pale fingers, a dark hood round a pale mask with two glowing eyes. Every part is a ragdoll body.
StalkerParts BuildFigure(SceneObject& stalker) {
  StalkerParts s;
  for (int side = -1; side <= 1; side += 2) {
    SceneObject& leg = RagdollPart(stalker, side < 0 ? "LegL" : "LegR", {0.16f * static_cast<float>(side), 1.25f, 0});
    leg.AddComponent<CapsuleCollider>(0.08f, 1.15f, 1, Vector3{0, -0.62f, 0});
    AddParts(leg, {{"Shin", Shape::Capsule, {0, -0.62f, 0}, {0.15f, 1.2f, 0.15f}, kCoatEdge},
                   {"Boot", Shape::Box, {0, -1.17f, 0.06f}, {0.16f, 0.12f, 0.3f}, palette::Coal}});
    (side < 0 ? s.legL : s.legR) = &leg.transform();
    s.all.push_back(&leg.transform());
  }
  SceneObject& coat = RagdollPart(stalker, "Coat", {0, 0, 0});
  s.coat = &coat.AddComponent<BoxCollider>(Vector3{0.6f, 1.05f, 0.4f}, Vector3{0, 1.78f, 0});
  AddParts(coat, {{"Skirt", Shape::Cylinder, {0, 1.02f, 0}, {0.74f, 1.06f, 0.5f}, kCoat},
                  {"Hem", Shape::Cylinder, {0, 0.52f, 0}, {0.8f, 0.06f, 0.56f}, kCoatEdge},
                  {"Torso", Shape::Box, {0, 1.85f, 0}, {0.56f, 0.82f, 0.34f}, kCoat},
                  {"Shoulders", Shape::Box, {0, 2.24f, 0}, {0.74f, 0.14f, 0.38f}, kCoatEdge},
                  {"Collar", Shape::Cylinder, {0, 2.36f, -0.02f}, {0.36f, 0.2f, 0.3f}, kCoatEdge},
                  {"Belt", Shape::Box, {0, 1.48f, 0}, {0.6f, 0.07f, 0.38f}, palette::Iron}});
  s.all.push_back(&coat.transform());
  for (int side = -1; side <= 1; side += 2) {
    const float x = 0.4f * static_cast<float>(side);
    SceneObject& arm = RagdollPart(stalker, side < 0 ? "ArmL" : "ArmR", {x, 2.22f, 0});
    arm.transform().SetLocalEulerAngles({0, 0, -5.0f * static_cast<float>(side)});
    arm.AddComponent<CapsuleCollider>(0.065f, 1.45f, 1, Vector3{0, -0.74f, 0});
    AddParts(arm, {{"Sleeve", Shape::Capsule, {0, -0.5f, 0}, {0.16f, 1.0f, 0.16f}, kCoat},
                   {"Forearm", Shape::Capsule, {0, -1.08f, 0}, {0.09f, 0.55f, 0.09f}, kSkin},
                   {"Hand", Shape::Box, {0, -1.42f, 0.02f}, {0.09f, 0.2f, 0.07f}, kSkin}});
    for (int f = 0; f < 3; ++f)
      AddPart(arm, {"Finger" + std::to_string(f), Shape::Box, {0, -1.64f, -0.025f + 0.025f * static_cast<float>(f)},
                    {0.018f, 0.26f, 0.018f}, kSkin});
    (side < 0 ? s.armL : s.armR) = &arm.transform();
    s.all.push_back(&arm.transform());
  }
  SceneObject& head = RagdollPart(stalker, "Head", {0, 2.62f, 0});
  head.AddComponent<SphereCollider>(0.24f);
  AddParts(head, {{"Neck", Shape::Cylinder, {0, -0.2f, 0}, {0.12f, 0.2f, 0.12f}, kSkin},
                  {"Hood", Shape::Sphere, {0, 0.04f, -0.04f}, {0.46f, 0.56f, 0.48f}, kCoat},
                  {"HoodPeak", Shape::Sphere, {0, 0.22f, -0.08f}, {0.3f, 0.34f, 0.32f}, kCoat, {-20, 0, 0}},
                  {"Mask", Shape::Sphere, {0, 0, 0.13f}, {0.3f, 0.4f, 0.16f}, kMask},
                  {"SocketL", Shape::Sphere, {-0.065f, 0.035f, 0.195f}, {0.1f, 0.075f, 0.03f}, palette::Coal},
                  {"SocketR", Shape::Sphere, {0.065f, 0.035f, 0.195f}, {0.1f, 0.075f, 0.03f}, palette::Coal},
                  {"Brow", Shape::Box, {0, 0.07f, 0.205f}, {0.2f, 0.03f, 0.02f}, Color::FromBytes(150, 144, 132)},
                  {"Mouth", Shape::Box, {0, -0.1f, 0.2f}, {0.1f, 0.015f, 0.02f}, palette::Coal}});
  for (int side = -1; side <= 1; side += 2) {
    SceneObject& eye = AddPart(head, {side < 0 ? "EyeL" : "EyeR", Shape::Sphere, {0.065f * static_cast<float>(side), 0.035f, 0.212f},
                                      {0.075f, 0.045f, 0.03f}, kEyeGlow});
    Glow(eye);
  }
  // A faint glow ahead of the mask that shows at night and leaves the mask pale.
  SceneObject& glow = Child(head, "EyeGlow", {0, 0.04f, 0.9f});
  Light& light = glow.AddComponent<Light>();
  light.type = LightType::Point;
  light.color = kEyeGlow;
  light.range = 1.2f;
  light.intensity = 0.6f;
  s.all.push_back(&head.transform());
  return s;
}

}  // namespace

void BuildCompound(Scene& scene, const PlayerRig& player, EncounterRig& rig) {
  SceneObject& compound = scene.CreateObject("Compound");
  rig.compound = &compound;
  const Vector3 centre{(kCompoundMinX + kCompoundMaxX) * 0.5f, 0, (kCompoundMinZ + kCompoundMaxZ) * 0.5f};
  Box(compound, "Floor", centre + Vector3{0, 0.01f, 0},
      {kCompoundMaxX - kCompoundMinX, 0.02f, kCompoundMaxZ - kCompoundMinZ}, kFloorColor);
  BuildWalls(compound);
  Cover(compound, "CoverA", {20.0f, 0, kGz + 10.9f}, {2.0f, 1.7f, 2.0f});
  Cover(compound, "CoverB", {32.0f, 0, kGz - 6.6f}, {3.0f, 2.1f, 1.6f});
  Cover(compound, "CoverC", {24.0f, 0, kGz - 10.1f}, {1.8f, 1.4f, 1.8f});
  Cover(compound, "CoverD", {37.0f, 0, kGz + 11.4f}, {2.4f, 2.6f, 1.6f});
  BuildNavMesh(compound);

  SceneObject& points = Child(compound, "PatrolPoints");
  Transform& p0 = Child(points, "Point0", kStalkerStart).transform();
  Transform& p1 = Child(points, "Point1", {25.0f, 0, kGz + 5.4f}).transform();
  Transform& p2 = Child(points, "Point2", {20.0f, 0, kGz - 9.6f}).transform();  // a third point, never drawn

  // ---------------------------------------------------------------- the stalker
  SceneObject& stalker = Child(compound, "Stalker", kStalkerStart);
  stalker.transform().SetEulerAngles({0, -90, 0});
  NavMeshAgent& agent = stalker.AddComponent<NavMeshAgent>();
  agent.speed = 1.0f;
  agent.angularSpeed = 200.0f;
  agent.acceleration = 8.0f;
  agent.stoppingDistance = 0.5f;
  agent.radius = 0.45f;
  agent.height = 2.8f;
  Animator& animator = stalker.AddComponent<Animator>();
  animator.runtimeAnimatorController = StalkerController();
  AudioSource& voice = AddSfxSource(stalker);
  voice.spatialBlend = 1.0f;
  const StalkerParts parts = BuildFigure(stalker);

  SceneObject& eyes = Child(stalker, "Eyes", {0, kEyeHeight, 0.12f});
  // The catch camera sits at the player's eyes but turns along the line from the player's feet, so the
  // point it turns to lies an eye height below the mask: that line runs parallel to eyes-to-mask.
  SceneObject& face = Child(stalker, "Face", {0, 2.6f - kViewHeight, 0.2f});
  SceneObject& ray = Child(stalker, "GetUpRay", {0, 1.6f, 0.35f});

  SceneObject& cone = Child(stalker, "Cone", {0, kEyeHeight, 0});
  cone.SetLayer(Layers::IgnoreRaycast);  // no shot, interaction ray or get-up ray stops in the air
  MeshCollider& coneShape = cone.AddComponent<MeshCollider>(ConeMesh(), true);
  coneShape.SetIsTrigger(true);
  VisorAI& visor = cone.AddComponent<VisorAI>();
  rig.visor = &visor;
  visor.tagTarget = "Player";
  visor.agent = &eyes;
  visor.visorPlayer = Layers::Bit(Layers::Player) | Layers::Bit(Layers::Walls);
  visor.col = &coneShape;
  AudioSource& drone = AddSfxSource(Child(cone, "ChaseDrone"));
  drone.clip = AudioClips::Tone("ChaseDrone", 55.0f, 2.0f, 0.6f, Waveform::Saw);
  drone.loop = true;
  drone.volume = 0.0f;
  visor.sound = &drone;
  visor.clipDamage = AudioClips::Sweep("StalkerShriek", 900.0f, 300.0f, 0.9f, 0.6f, Waveform::Square);

  Enemy1& enemy = stalker.AddComponent<Enemy1>();
  rig.stalker = &enemy;
  visor.Enemy1 = &enemy;
  enemy.VisorAI = &visor;
  enemy.enemyPos = &face.transform();
  if (player.player) enemy.player = &player.player->transform();
  if (player.virtualCamera) enemy.camV = &player.virtualCamera->gameObject();
  enemy.objRay = &ray.transform();
  enemy.colFall = parts.coat;
  enemy.points = {&p0, &p1, &p2};
  enemy.clipPerdun = {Grunt("StalkerGrunt1", 90, 60, 0.8f), Grunt("StalkerGrunt2", 140, 70, 0.6f),
                      AudioClips::Noise("StalkerGrunt3", 0.7f, 0.45f)};
  animator.BindEvent("EndRespawn", [ref = Ref<Enemy1>(&enemy)] { if (ref) ref->EndRespawn(); }, &enemy);
  animator.BindEvent("EndRespawn2", [ref = Ref<Enemy1>(&enemy)] { if (ref) ref->EndRespawn2(); }, &enemy);

  StalkerGait& gait = stalker.AddComponent<StalkerGait>();
  gait.animator = &animator;
  gait.limbs = {{parts.legL, 0.0f, 40.0f}, {parts.legR, Mathf::PI, 40.0f}, {parts.armL, Mathf::PI, 25.0f},
                {parts.armR, 0.0f, 25.0f}};
  for (Transform* t : parts.all) gait.parts.emplace_back(t);

  // ---------------------------------------------------------------- the catch camera and what follows
  if (player.viewPoint) {
    SceneObject& catchCam = Child(*player.viewPoint, "CatchCamera");
    Camera& cam = catchCam.AddComponent<Camera>();
    cam.depth = 2;  // over the player's view and the death camera: the last thing seen is the mask
    cam.farClipPlane = 400.0f;
    catchCam.SetActive(false);
    rig.catchCamera = &catchCam;
    enemy.camPlayer = &catchCam.transform();
  }
  CatchEnding& ending = stalker.AddComponent<CatchEnding>();
  ending.enemy = &enemy;
  ending.body = player.body;

  // ---------------------------------------------------------------- the snare
  // Off the patrol and off the way in: only a chase or a search the player leads there springs it.
  SceneObject& spawnerObj = Child(compound, "SnareSpawner", {20.0f, 0, kGz - 5.1f});
  SpawnTrap& spawner = spawnerObj.AddComponent<SpawnTrap>();
  rig.snareSpawner = &spawner;
  const Ref<SpawnTrap> spawnerRef(&spawner);
  spawner.trap = MakeTemplate("Snare", [spawnerRef](SceneObject& snare) {
    BoxCollider& trigger = snare.AddComponent<BoxCollider>(Vector3{1.2f, 0.6f, 1.2f}, Vector3{0, 0.3f, 0});
    trigger.SetIsTrigger(true);
    snare.SetLayer(Layers::IgnoreRaycast);
    snare.AddComponent<Snare>().spawner = spawnerRef;
    // An iron jaw trap: a ring of plates with teeth, and its chain to a stake.
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * 45.0f;
      const float r = a * Mathf::Deg2Rad;
      AddPart(snare, {"Jaw" + std::to_string(i), Shape::Box, {0.4f * std::sin(r), 0.04f, 0.4f * std::cos(r)},
                      {0.34f, 0.06f, 0.06f}, palette::Iron, {0, a + 90.0f, 0}});
      AddPart(snare, {"Tooth" + std::to_string(i), Shape::Box, {0.36f * std::sin(r), 0.12f, 0.36f * std::cos(r)},
                      {0.04f, 0.12f, 0.04f}, palette::Steel, {0, a, 0}});
    }
    AddParts(snare, {{"Plate", Shape::Cylinder, {0, 0.03f, 0}, {0.22f, 0.03f, 0.22f}, palette::Steel},
                     {"Chain", Shape::Box, {0.7f, 0.02f, 0}, {0.6f, 0.03f, 0.05f}, palette::Iron},
                     {"Stake", Shape::Cylinder, {1.0f, 0.1f, 0}, {0.06f, 0.2f, 0.06f}, palette::PostWood}});
  });
  scene.Instantiate(spawner.trap, spawnerObj.transform().position(), Quaternion::identity());
}

}  // namespace dl::content::encounters
