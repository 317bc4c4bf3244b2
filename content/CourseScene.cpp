// The obstacle course's scene (build index 3): a route of moving pieces over an orange kill floor, laid
// along +z from the start, every piece unrotated and at the top level so their bounds are world axes:
//
//   Start              the start platform (the player spawns on it, facing +z)
//   ShuttleX           PlatformMove between x -4 and 4            Seesaw      Balancer, tilting about z
//   Vanishing          InvisiblePlatform over ten tiles (the last row never vanishes)
//   Crumbling          PlatformInvisible: gone a second after the first step on it
//   ShuttleY           PlatformVertical up to the ledge           Ledge
//   ShuttleZ           AirMove between z 40.5 and 49.5, carrying the player (PlayerTrigger)
//   Spinners           a Rotate sweeper over its platform and a BalancerAll pinwheel beside it
//   SeesawX            BalancerX, tilting about x                 Finish
//   Pool/Shark         TriggerShark: a grey shark with fin and tail swimming six points beside the route
//   KillFloor          DeadZone over everything below the route
//   HUD/GameOver       the game-over panel with Restart (this scene, 3) and Menu (0)
#include <string>

#include "content/Content.h"
#include "content/Kit.h"
#include "content/PlayerRig.h"
#include "content/Scenes.h"
#include "content/SideScene.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/activities/BalancerAll.h"
#include "game/activities/DeadZone.h"
#include "game/activities/InvisiblePlatform.h"
#include "game/activities/PlatformInvisible.h"
#include "game/activities/PlayerTrigger.h"
#include "game/activities/Rotate.h"
#include "game/activities/Seesaw.h"
#include "game/activities/Shuttle.h"
#include "game/activities/TriggerShark.h"
#include "game/meta/LoadScene.h"
#include "game/player/ThirdPersonController.h"

namespace dl::content {

namespace {

constexpr Color kPiece = Color::FromBytes(90, 150, 210);
constexpr Color kMoving = Color::FromBytes(240, 200, 60);
constexpr Color kTile = Color::FromBytes(170, 120, 220);
constexpr Color kCrumble = Color::FromBytes(180, 140, 110);
constexpr Color kLava = Color::FromBytes(255, 120, 20);
constexpr Color kShark = Color::FromBytes(125, 130, 140);
constexpr Vector3 kDeck{3, 0.4f, 3};

// A piece: an unscaled root at `at` (the deck's centre) with a solid deck of `size` under it.
SceneObject& Piece(Scene& scene, const std::string& name, Vector3 at, Vector3 size, Color color) {
  SceneObject& root = scene.CreateObject(name);
  root.transform().SetPosition(at);
  Box(root, "Deck", {}, size, color);
  return root;
}

Transform& Marker(Scene& scene, const std::string& name, Vector3 at) {
  SceneObject& m = scene.CreateObject(name);
  m.transform().SetPosition(at);
  return m.transform();
}

void Shuttles(Scene& scene) {
  SceneObject& x = Piece(scene, "ShuttleX", {-4, -0.2f, 5.5f}, kDeck, kMoving);
  PlatformMove& mx = x.AddComponent<PlatformMove>();
  mx.minX = &Marker(scene, "ShuttleXMin", {-4, -0.2f, 5.5f});
  mx.maxX = &Marker(scene, "ShuttleXMax", {4, -0.2f, 5.5f});
  mx.speed = 2;
  mx.timer = 1;
  mx.isCheckStart = true;

  SceneObject& y = Piece(scene, "ShuttleY", {0, -0.2f, 31.5f}, kDeck, kMoving);
  PlatformVertical& my = y.AddComponent<PlatformVertical>();
  my.minY = &Marker(scene, "ShuttleYMin", {0, -0.2f, 31.5f});
  my.maxY = &Marker(scene, "ShuttleYMax", {0, 2.8f, 31.5f});
  my.speed = 1;
  my.timer = 1.5f;
  my.isCheckStart = true;

  // The long ride: it carries the player, so the player rides with it instead of sliding off.
  SceneObject& z = Piece(scene, "ShuttleZ", {0, 2.8f, 40.5f}, kDeck, kMoving);
  AirMove& mz = z.AddComponent<AirMove>();
  mz.minZ = &Marker(scene, "ShuttleZMin", {0, 2.8f, 40.5f});
  mz.maxZ = &Marker(scene, "ShuttleZMax", {0, 2.8f, 49.5f});
  mz.speed = 2;
  mz.timer = 1.5f;
  mz.isCheckStart = true;
  SceneObject& carry = Child(z, "Carry", {0, 1.0f, 0});
  carry.SetLayer(Layers::Zones);
  carry.AddComponent<BoxCollider>(Vector3{2.8f, 1.6f, 2.8f}).SetIsTrigger(true);
  carry.AddComponent<PlayerTrigger>();
}

void Seesaws(Scene& scene) {
  SceneObject& tilt = Piece(scene, "Seesaw", {0, -0.15f, 10.5f}, {2.4f, 0.3f, 5}, kPiece);
  Balancer& b = tilt.AddComponent<Balancer>();
  b.rot = Quaternion::AngleAxis(12, Vector3::forward());
  b.rot2 = Quaternion::AngleAxis(-12, Vector3::forward());
  b.speed = 8;
  b.timer = 1;
  b.isCheckStart = true;

  SceneObject& pitch = Piece(scene, "SeesawX", {0, 2.85f, 64.5f}, {2.4f, 0.3f, 5}, kPiece);
  BalancerX& bx = pitch.AddComponent<BalancerX>();
  bx.rot = Quaternion::AngleAxis(10, Vector3::right());
  bx.rot2 = Quaternion::AngleAxis(-10, Vector3::right());
  bx.speed = 6;
  bx.timer = 1;
  bx.isCheckStart = true;
}

void Platforms(Scene& scene) {
  SceneObject& group = scene.CreateObject("Vanishing");
  InvisiblePlatform& vanish = group.AddComponent<InvisiblePlatform>();
  for (int i = 0; i < 10; ++i) {
    const float x = i % 2 == 0 ? -1.1f : 1.1f;
    const float z = 15.0f + 2.2f * static_cast<float>(i / 2);
    SceneObject& tile = Box(group, "Tile" + std::to_string(i), {x, -0.15f, z}, {2, 0.3f, 2}, i < 8 ? kTile : kPiece);
    vanish.platform.emplace_back(&tile);
  }

  // The crumbling platform: its deck is the solid collider and the mesh that go; a trigger over it feels
  // the player's step.
  SceneObject& crumble = Piece(scene, "Crumbling", {0, -0.2f, 27.5f}, kDeck, kCrumble);
  SceneObject& crumbleDeck = crumble.Child(0) ? *crumble.Child(0) : crumble;
  SceneObject& feel = Child(crumble, "Feel", {0, 0.45f, 0});
  feel.SetLayer(Layers::Zones);
  feel.AddComponent<BoxCollider>(Vector3{2.8f, 0.6f, 2.8f}).SetIsTrigger(true);
  PlatformInvisible& crumbling = feel.AddComponent<PlatformInvisible>();
  crumbling.objCol = crumbleDeck.GetComponent<BoxCollider>();
  crumbling.objMesh = crumbleDeck.GetComponent<MeshRenderer>();
}

void Spinners(Scene& scene) {
  Piece(scene, "SpinnerDeck", {0, 2.8f, 56}, {6, 0.4f, 6}, kPiece);
  SceneObject& sweeper = scene.CreateObject("Sweeper");
  sweeper.transform().SetPosition({0, 3.45f, 56});
  Rotate& turn = sweeper.AddComponent<Rotate>();
  turn.rotY = 1;
  turn.speed = 45;
  Box(sweeper, "Arm", {}, {5.4f, 0.3f, 0.3f}, Color::FromBytes(220, 60, 60));
  Box(sweeper, "Hub", {}, {0.5f, 0.5f, 0.5f}, palette::Steel);

  Box(scene.CreateObject("PinwheelPost"), "Post", {4, 2.5f, 56}, {0.2f, 5, 0.2f}, palette::PostWood);
  SceneObject& pinwheel = scene.CreateObject("Pinwheel");
  pinwheel.transform().SetPosition({4, 5, 55.85f});
  pinwheel.AddComponent<BalancerAll>().pz = 2;
  for (int i = 0; i < 4; ++i) {
    SceneObject& blade = Child(pinwheel, "Blade" + std::to_string(i));
    blade.transform().SetLocalEulerAngles({0, 0, 90.0f * static_cast<float>(i)});
    Box(blade, "Sail", {0, 0.45f, 0}, {0.3f, 0.9f, 0.05f}, i % 2 == 0 ? kLava : Color::white(), false);
  }
}

// The shark: a grey body along its own +z, a dorsal fin above the water and a forked tail.
SceneObject& Shark(Scene& scene, Vector3 at) {
  SceneObject& shark = scene.CreateObject("Shark");
  shark.transform().SetPosition(at);
  AddParts(shark, {{"Body", Shape::Capsule, {}, {0.7f, 2.6f, 0.6f}, kShark, {90, 0, 0}},
                   {"Belly", Shape::Capsule, {0, -0.15f, 0.1f}, {0.5f, 2.0f, 0.35f}, Color::FromBytes(215, 215, 220), {90, 0, 0}},
                   {"Fin", Shape::Box, {0, 0.55f, 0.1f}, {0.08f, 0.7f, 0.5f}, kShark, {-30, 0, 0}},
                   {"TailUp", Shape::Box, {0, 0.25f, -1.35f}, {0.06f, 0.6f, 0.3f}, kShark, {-40, 0, 0}},
                   {"TailDown", Shape::Box, {0, -0.2f, -1.3f}, {0.06f, 0.45f, 0.25f}, kShark, {40, 0, 0}},
                   {"EyeL", Shape::Sphere, {-0.25f, 0.1f, 1.0f}, {0.07f, 0.07f, 0.07f}, Color::black()},
                   {"EyeR", Shape::Sphere, {0.25f, 0.1f, 1.0f}, {0.07f, 0.07f, 0.07f}, Color::black()}});
  return shark;
}

void Pool(Scene& scene) {
  SceneObject& pool = scene.CreateObject("Pool");
  // The water is see-through, so the shark shows beneath its surface.
  Box(pool, "Water", {15, -1.55f, 17.5f}, {14, 0.2f, 25}, Color(0.3f, 0.6f, 0.85f, 0.6f), false);
  Box(pool, "Deep", {15, -2.4f, 17.5f}, {14, 0.1f, 25}, Color::FromBytes(20, 60, 110), false);
  Box(pool, "RimW", {7.8f, -1.6f, 17.5f}, {0.4f, 0.6f, 25.8f}, palette::Rock, false);
  Box(pool, "RimE", {22.2f, -1.6f, 17.5f}, {0.4f, 0.6f, 25.8f}, palette::Rock, false);
  Box(pool, "RimS", {15, -1.6f, 4.8f}, {14.8f, 0.6f, 0.4f}, palette::Rock, false);
  Box(pool, "RimN", {15, -1.6f, 30.2f}, {14.8f, 0.6f, 0.4f}, palette::Rock, false);
  TriggerShark& swim = pool.AddComponent<TriggerShark>();
  const Vector3 loop[6] = {{11, -1.4f, 8}, {19, -1.4f, 8}, {21, -1.4f, 17}, {19, -1.4f, 27}, {11, -1.4f, 27}, {9, -1.4f, 17}};
  for (int i = 0; i < 6; ++i) swim.points.emplace_back(&Point(scene, "SharkPoint" + std::to_string(i), &pool, loop[i]).transform());
  swim.shark = &Shark(scene, loop[0]).transform();
}

void Start(Scene& scene) {
  Piece(scene, "Start", {0, -0.5f, 0}, {6, 1, 6}, kPiece);
  Piece(scene, "Ledge", {0, 2.8f, 36.5f}, {4, 0.4f, 3}, kPiece);
  SceneObject& finish = Piece(scene, "Finish", {0, 2.8f, 71}, {6, 0.4f, 6}, kPiece);
  Box(finish, "Pole", {2.5f, 1.7f, 2.5f}, {0.1f, 3, 0.1f}, palette::Steel, false);
  Box(finish, "Flag", {2.5f, 2.9f, 2.05f}, {0.04f, 0.6f, 0.9f}, Color::FromBytes(60, 200, 90), false);
}

}  // namespace

void BuildCourseScene(Scene& scene) {
  PlayerRigOptions options;
  options.spawnGround = false;
  PlayerRig rig = BuildPlayerRig(scene, options);
  DaylightSky(scene, rig.camera ? rig.camera->GetComponent<Camera>() : nullptr);
  Start(scene);
  Shuttles(scene);
  Seesaws(scene);
  Platforms(scene);
  Spinners(scene);
  Pool(scene);
  if (!rig.player || !rig.hud || !rig.body) return;

  // A shadow at the feet is the player's visible body in the first-person view.
  SceneObject& skin = Child(*rig.player, "Skin", {0, 0.02f, 0});
  AddPart(skin, {"Shadow", Shape::Cylinder, {}, {0.6f, 0.02f, 0.6f}, Color(0, 0, 0, 0.5f)});

  // The game-over panel and the two loaders its buttons start.
  Panel over = TitledPanel(*rig.hud, "GameOver", {0.5f, 0.5f}, {0, 0}, {560, 520}, "Game over");
  Button& restart = LabelledButton(over.object(), "Restart", {0.5f, 0.5f}, {0, 20}, {320, 100}, "Restart", {.fontSize = 34});
  Button& menu = LabelledButton(over.object(), "Menu", {0.5f, 0.5f}, {0, -120}, {320, 100}, "Menu", {.fontSize = 34});
  SceneObject& loaders = scene.CreateObject("Loaders");
  SceneObject* panel = nullptr;
  Ref<LoadScene> again(&AddLoader(loaders, *rig.hud, kCourseScene, panel));
  Ref<LoadScene> toMenu(&AddLoader(loaders, *rig.hud, kMenuScene, panel));
  restart.onClick.AddListener([again] { if (again) again->ButtonLoadScene(); });
  menu.onClick.AddListener([toMenu] { if (toMenu) toMenu->ButtonLoadScene(); });
  restart.gameObject().SetActive(false);
  menu.gameObject().SetActive(false);
  over.object().SetActive(false);

  // Below the route: the orange kill floor.
  SceneObject& floor = scene.CreateObject("KillFloor");
  floor.transform().SetPosition({0, -4, 35});
  floor.SetLayer(Layers::Zones);
  floor.AddComponent<BoxCollider>(Vector3{90, 2, 130}).SetIsTrigger(true);
  Box(floor, "Lava", {0, 1, 0}, {90, 0.2f, 130}, kLava, false);
  DeadZone& dead = floor.AddComponent<DeadZone>();
  dead.Player = rig.body;
  dead.playerSkin = &skin;
  dead.sound = &AddSfxSource(floor);
  dead.clip = AudioClips::Noise("Splash", 0.5f, 0.6f);
  ParticleSystem& burst = Child(floor, "Burst", {0, 1.2f, -30}).AddComponent<ParticleSystem>();
  burst.playOnAwake = false;
  burst.looping = false;
  burst.emissionRate = 60;
  burst.startLifetime = 1.0f;
  burst.startSpeed = 4;
  burst.startSize = 0.4f;
  burst.startColor = Color::FromBytes(255, 170, 60);
  dead.deadParticle = &burst;
  dead.panelGameOver = &over.object();
  dead.btn1 = &restart.gameObject();
  dead.btn2 = &menu.gameObject();
}

}  // namespace dl::content
