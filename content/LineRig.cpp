// The rail line of the game scene: roots, trains, rails, forts, the fixed trigger and points, the clock
// with its sky, lamps and fires, and the line's HUD. See LineRig.h for the layout.
#include "content/LineRig.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/Clips.h"
#include "content/Kit.h"
#include "content/WeaponsRig.h"
#include "content/PlayerRig.h"
#include "content/TestSettings.h"
#include "content/Textures.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/nav/PathGraph.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/line/BaseFire.h"
#include "game/line/BaseLight.h"
#include "game/line/FireKitchen.h"
#include "game/line/FireNight.h"
#include "game/line/FloatingPoint.h"
#include "game/line/Loco.h"
#include "game/line/LocoPechka.h"
#include "game/line/ObjectSpawner.h"
#include "game/line/TimeManager.h"
#include "game/line/Topka.h"
#include "game/line/TriggerCarInput.h"
#include "game/line/TriggerDeactive.h"
#include "game/player/HeadTrigger.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"

namespace dl::content {

namespace {

using line::Lamp;

constexpr float kRailsLength = HeadTrigger::kRailsLength;
constexpr float kShift = ObjectSpawner::kWorldShift;
// Forts stand beside the track, this far into their stretch's zone (world z at the time they show): the
// first root's on the right, the second root's across the track on the left, gate to the track. The first
// root stops at the change-over with its last stretch still in the zone, and each fort it showed lies
// where a later fort of the second root shows or passes: on one side they would stand inside each other.
// On the left the fort sits a little further out, clear of the trees' scatter.
constexpr float kFortX = 45.0f;
constexpr float kFortXLeft = -55.0f;
constexpr float kFortZ = 150.0f;
// The finale: the buffer stop and the station lie just past where the train arrives after the eighth
// trigger (on root 2's frame, which has moved back 4 x 2500 by then).
constexpr float kFinaleStopLocalZ = 4 * kShift + 100.0f;
constexpr float kStationLocalZ = 8 * kShift + 300.0f;  // on root 1's frame
constexpr float kGroundCentreZ = (kZoneStartZ + kLineTriggerZ) * 0.5f;
constexpr float kGroundLength = 3000.0f;
constexpr float kGroundWidth = 600.0f;
// The dials' faces lean back this far from upright, towards the seated eye about a metre behind and 0.3
// above them.
constexpr float kDialTilt = -73.0f;

SceneObject& Root(Scene& scene, const char* name) { return scene.CreateObject(name); }

// ---------------------------------------------------------------- sky and clock

std::shared_ptr<Texture> SkyTexture(const char* name, Color below, Color horizon, Color zenith) {
  constexpr int kRows = 64;
  auto t = std::make_shared<Texture>(name, 1, kRows);
  std::vector<uint8_t> px(kRows * 4);
  for (int y = 0; y < kRows; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / kRows;
    const Color c = v < 0.5f ? below : Color::Lerp(horizon, zenith, std::pow((v - 0.5f) * 2.0f, 0.6f));
    px[static_cast<size_t>(y) * 4 + 0] = static_cast<uint8_t>(Mathf::Clamp01(c.r) * 255.0f);
    px[static_cast<size_t>(y) * 4 + 1] = static_cast<uint8_t>(Mathf::Clamp01(c.g) * 255.0f);
    px[static_cast<size_t>(y) * 4 + 2] = static_cast<uint8_t>(Mathf::Clamp01(c.b) * 255.0f);
    px[static_cast<size_t>(y) * 4 + 3] = 255;
  }
  t->SetPixels(std::move(px));
  return t;
}

// The scene's sky, sun, fog and ambient at their day values (the clock does not apply 05:00 at load).
Light& BuildSky(Scene& scene, TimeManager& clock) {
  const Color haze = Color::FromBytes(226, 208, 178);
  clock.skyboxDay = SkyTexture("Day Sky", haze, haze, Color::FromBytes(88, 146, 214));
  clock.skyboxSunrise = SkyTexture("Sunrise Sky", Color::FromBytes(200, 160, 140), Color::FromBytes(250, 180, 150),
                                   Color::FromBytes(110, 140, 200));
  clock.skyboxSunset = SkyTexture("Sunset Sky", Color::FromBytes(140, 90, 70), Color::FromBytes(250, 140, 70),
                                  Color::FromBytes(80, 60, 120));
  clock.skyNight = {
      SkyTexture("Night Sky", Color::FromBytes(20, 22, 34), Color::FromBytes(38, 42, 66), Color::FromBytes(6, 8, 20)),
      SkyTexture("Blood Moon Sky", Color::FromBytes(30, 14, 14), Color::FromBytes(80, 30, 26), Color::FromBytes(16, 6, 10)),
      SkyTexture("Green Night Sky", Color::FromBytes(14, 26, 20), Color::FromBytes(30, 60, 44), Color::FromBytes(4, 12, 10))};
  clock.skyboxNight = clock.skyNight[0];

  auto sky = Material::Create("Skybox/Blended");
  sky->name = "Sky";
  sky->SetTexture("_Texture1", clock.skyboxDay);
  sky->SetTexture("_Texture2", clock.skyboxSunrise);
  sky->SetFloat("_Blend", 0.0f);
  RenderSettings::SetSkybox(sky);

  const Color dayLight = Color::FromBytes(255, 244, 214);
  const Color sunsetLight = Color::FromBytes(255, 150, 80);
  const Color nightLight = Color::FromBytes(20, 28, 70);  // moonlight: dark and blue
  const Color sunriseLight = Color::FromBytes(255, 190, 150);
  clock.graddientDayToSunset = Gradient({{dayLight, 0}, {sunsetLight, 1}});
  clock.graddientSunsetToNight = Gradient({{sunsetLight, 0}, {nightLight, 1}});
  clock.graddientSunriseToDay = Gradient({{sunriseLight, 0}, {dayLight, 1}});
  clock.colFog_Day = haze;
  clock.colFogNight = Color::FromBytes(30, 32, 48);

  SceneObject& sunObj = scene.CreateObject("Sun");
  sunObj.transform().SetEulerAngles({50, -30, 0});
  Light& sun = sunObj.AddComponent<Light>();
  sun.type = LightType::Directional;
  sun.color = dayLight;
  sun.intensity = 0.9f;
  RenderSettings::SetSun(&sun);
  RenderSettings::SetAmbientLight(Color::white());  // the clock's day ambient, so every day looks alike
  RenderSettings::SetFog(true);
  RenderSettings::SetFogMode(FogMode::ExponentialSquared);
  RenderSettings::SetFogColor(haze);
  RenderSettings::SetFogDensity(0.004f);
  return sun;
}

// ---------------------------------------------------------------- ground surfaces

// Sand repeats every few metres, so the ground streams past the cab; the ballast finer.
constexpr float kSandTile = 4.0f;
constexpr float kGravelTile = 1.3f;

// A ground box's top face (u across x, v along z) textured with square tiles of `tile` units.
void TileTexture(SceneObject& box, std::shared_ptr<Texture> texture, Vector2 extent, float tile) {
  if (MeshRenderer* r = box.GetComponent<MeshRenderer>()) SetTiledTexture(*r, std::move(texture), extent / tile);
}

// ---------------------------------------------------------------- the ground beyond the stretch

// The stretch's own ground is the walkable area the bots' graph is baked from; the ground behind it only
// holds what the roots have carried back, and the berms keep the player in. Both come on at the first
// frame, so the baker, which loads the scene without running a frame, leaves them out of the graph.
void BuildWorldBeyond(SceneObject& lineGround) {
  SceneObject& beyond = Child(lineGround, "Beyond");
  const float behindFront = kZoneStartZ - 250.0f;  // where the stretch's ground ends
  const float behindLength = behindFront - kWorldBackZ;
  const float behindZ = (behindFront + kWorldBackZ) * 0.5f;
  TileTexture(Box(beyond, "GroundBehind", {0, -0.5f, behindZ}, {kGroundWidth, 1.0f, behindLength}, palette::Ground),
              SandTexture(), {kGroundWidth, behindLength}, kSandTile);
  TileTexture(Box(beyond, "TrackBedBehind", {0, 0.01f, behindZ}, {2.6f, 0.02f, behindLength}, palette::TrackBed, false),
              GravelTexture(), {2.6f, behindLength}, kGravelTile);

  constexpr float kBermWidth = 20.0f, kBermHeight = 6.0f;
  const float length = kWorldFrontZ - kWorldBackZ + 2.0f * kBermWidth;
  const float midZ = (kWorldFrontZ + kWorldBackZ) * 0.5f;
  const float across = 2.0f * kWorldEdgeX + 2.0f * kBermWidth;
  const float half = kBermWidth * 0.5f;
  const float y = kBermHeight * 0.5f - 1.0f;  // sunk a little into the ground
  Box(beyond, "BermWest", {-kWorldEdgeX - half, y, midZ}, {kBermWidth, kBermHeight, length}, palette::Sand);
  Box(beyond, "BermEast", {kWorldEdgeX + half, y, midZ}, {kBermWidth, kBermHeight, length}, palette::Sand);
  Box(beyond, "BermBack", {0, y, kWorldBackZ - half}, {across, kBermHeight, kBermWidth}, palette::Sand);
  Box(beyond, "BermFront", {0, y, kWorldFrontZ + half}, {across, kBermHeight, kBermWidth}, palette::Sand);
  beyond.SetActive(false);
  Ref<SceneObject> ref(&beyond);
  OnFirstFrame(lineGround, [ref] {
    if (ref) ref->SetActive(true);
  });
}

// ---------------------------------------------------------------- the line's HUD

// Clock, odometer and the win panel, on a canvas of their own above the player's HUD.
SceneObject& BuildHud(Scene& scene, TimeManager& clock, Text*& odometer) {
  SceneObject& hud = ScreenCanvas(scene, "LineHUD", 1);

  clock.timeText = &Label(hud, "Clock", {0.5f, 1}, {0, -80}, {240, 40}, "05:00 AM", {30});
  // The second train's clock takes the first one's place; each shows only while its train is on.
  clock.timeText2 = &Label(hud, "Clock2", {0.5f, 1}, {0, -80}, {240, 40}, "", {30});
  odometer = &Label(hud, "Odometer", {0, 1}, {120, -250}, {220, 40}, "0 м", {26});

  RectTransform& win = Ui(hud, "WinPanel", {0.5f, 0.5f}, {0, 0}, {720, 1280});
  AddImage(win.gameObject(), Color(0.1f, 0.25f, 0.1f, 0.75f));
  Label(win.gameObject(), "Title", {0.5f, 0.5f}, {0, 120}, {600, 80}, "Победа!", {48});
  clock.textRecord = &Label(win.gameObject(), "Record", {0.5f, 0.5f}, {0, 20}, {400, 60}, "00:00:00", {40});
  win.gameObject().SetActive(false);
  clock.objPanelWin = &win.gameObject();
  return hud;
}

// ---------------------------------------------------------------- trains

struct Train {
  SceneObject* object = nullptr;
  Loco* loco = nullptr;
  TriggerCarInput* cab = nullptr;
  ParticleSystem* smoke = nullptr;
};

// A dial facing the driver's seat: its face is the dial's x-z plane, tilted back so its up axis points at
// the seated eye, because the train turns each needle about its own y axis. The needle rests at
// zeroAngle (the train keeps that rest pose as the needle's zero) and sweeps clockwise as the driver sees
// it; ticks mark the sweep in quarters.
Transform& Gauge(SceneObject& parent, const char* name, Vector3 localPosition, Color face, float zeroAngle,
                 float sweep) {
  constexpr float kRadius = 0.085f;
  SceneObject& dial = Child(parent, name, localPosition);
  dial.transform().SetLocalEulerAngles({kDialTilt, 0, 0});
  AddParts(dial, {{"Rim", Shape::Cylinder, {0, -0.006f, 0}, {0.2f, 0.012f, 0.2f}, palette::Iron},
                  {"Face", Shape::Cylinder, {0, 0, 0}, {2 * kRadius + 0.01f, 0.012f, 2 * kRadius + 0.01f}, face}});
  for (int i = 0; i <= 4; ++i) {
    const float a = zeroAngle + sweep * 0.25f * static_cast<float>(i);
    const float rad = a * Mathf::Deg2Rad;
    AddPart(dial, {"Tick" + std::to_string(i), Shape::Box,
                   {std::sin(rad) * (kRadius - 0.012f), 0.008f, std::cos(rad) * (kRadius - 0.012f)},
                   {0.008f, 0.004f, 0.024f}, i == 0 ? Color::red() : palette::Coal, {0, a, 0}});
  }
  SceneObject& needle = Child(dial, "Needle", {0, 0.011f, 0});
  needle.transform().SetLocalEulerAngles({0, zeroAngle, 0});
  AddParts(needle, {{"Bar", Shape::Box, {0, 0, 0.035f}, {0.012f, 0.005f, 0.075f}, Color::FromBytes(200, 20, 20)},
                    {"Hub", Shape::Cylinder, {0, 0.002f, 0}, {0.022f, 0.006f, 0.022f}, palette::Coal}});
  return needle.transform();
}

Train BuildTrain(Scene& scene, SceneObject& root, const char* name, Color paint, float startFuel,
                 Transform& station, Text* odometer, SceneObject& root2) {
  Train train;
  SceneObject& t = scene.CreateObject(name, &root.transform());
  train.object = &t;
  t.SetTag("Loco");
  t.SetLayer(Layers::Zones);  // its riders' trigger stops no shot; the deck and boiler keep their own layers
  t.AddComponent<Rigidbody>().SetIsKinematic(true);
  // The riders' trigger: the whole train and the space above its deck.
  t.AddComponent<BoxCollider>(Vector3{3.6f, 4.4f, 14.0f}, Vector3{0, 2.2f, 0}).SetIsTrigger(true);

  const std::vector<Transform*> wheels = BuildLocoModel(t, paint, true);
  SceneObject& smokeObj = Child(t, "Smoke", {0.35f, 3.8f, 5.6f});
  smokeObj.transform().SetLocalEulerAngles({-90, 0, 0});  // particles leave along forward: up
  ParticleSystem& smoke = smokeObj.AddComponent<ParticleSystem>();
  smoke.emissionRate = 8.0f;
  smoke.startLifetime = 3.0f;
  smoke.startSpeed = 2.0f;
  smoke.startSize = 0.8f;
  smoke.shapeAngle = 12.0f;
  smoke.startColor = Color(0.85f, 0.85f, 0.85f, 0.6f);
  smoke.lit = true;
  train.smoke = &smoke;

  Loco& loco = t.AddComponent<Loco>();
  train.loco = &loco;
  for (Transform* w : wheels) loco.wheels.emplace_back(w);
  loco.currentFuel = startFuel;
  loco.station = &station;
  loco.textKm = odometer;
  loco.parrentGame = &root;
  loco.parrentsGame2 = &root2;
  AudioSource& engine = AddSfxSource(t);
  engine.clip = Clip("EngineLoop");
  engine.loop = true;
  engine.spatialBlend = 0.0f;
  loco.sound = &engine;

  // The driver's stand at the cab's front edge: a pedestal with two dials read from the seat, about a metre
  // ahead and below the line of sight, and the regulator lever beside them.
  Box(t, "DashTop", {-0.85f, 2.21f, -2.66f}, {0.66f, 0.04f, 0.26f}, palette::Iron, false);
  loco.arrowSpeed = &Gauge(t, "SpeedGauge", {-0.97f, 2.33f, -2.6f}, Color::white(), -95.0f, 190.0f);
  loco.arrow = &Gauge(t, "FuelGauge", {-0.73f, 2.33f, -2.6f}, Color::FromBytes(250, 230, 160), -130.0f, 260.0f);
  // A rail from the stand to the deck's edge closes the cab's front on the driver's side, as the stand
  // does beside it: walking ahead from the start stops at the controls.
  SceneObject& rail = Child(t, "FrontRail", {-1.38f, 1.0f, -2.62f});
  rail.AddComponent<BoxCollider>(Vector3{0.44f, 1.1f, 0.1f}, Vector3{0, 0.55f, 0});
  AddParts(rail, {{"Bar", Shape::Box, {0, 1.0f, 0}, {0.44f, 0.05f, 0.05f}, palette::Iron},
                  {"Post", Shape::Box, {-0.19f, 0.5f, 0}, {0.05f, 1.0f, 0.05f}, palette::Iron}});
  Figure(t, "Lever", {-1.3f, 2.0f, -2.68f},
         {{"Rod", Shape::Box, {0, 0.2f, 0}, {0.04f, 0.42f, 0.04f}, palette::Iron, {-20, 0, 0}},
          {"Knob", Shape::Sphere, {0, 0.41f, -0.07f}, {0.08f, 0.08f, 0.08f}, palette::Signal}});

  // The cab the interaction ray meets: a trigger where the stand is, in the line of sight from the start
  // (1.5 ahead of the eye, inside the hub's reach of 2.3) but drawn as nothing, so it hides no view.
  SceneObject& cab = Child(t, "Cab", kCabPosition);
  cab.SetTag("Car");
  cab.SetLayer(Layers::Interactive);
  BoxCollider& boarding = cab.AddComponent<BoxCollider>(Vector3{0.9f, 0.9f, 0.2f});
  boarding.SetIsTrigger(true);
  cab.AddComponent<Rigidbody>().SetIsKinematic(true);  // the ray then names the cab, not the train
  TriggerCarInput& car = cab.AddComponent<TriggerCarInput>();
  train.cab = &car;
  car.col = &boarding;
  car.Loco = &loco;
  SceneObject& seat = Child(t, "SeatPoint", kSeatPosition);
  SceneObject& stool = Child(t, "Seat", kSeatPosition);
  AddParts(stool, {{"Leg", Shape::Cylinder, {0, 0.25f, 0}, {0.08f, 0.5f, 0.08f}, palette::Iron},
                   {"Top", Shape::Cylinder, {0, 0.52f, 0}, {0.4f, 0.05f, 0.4f}, palette::Roof}});
  car.poinInput = &seat.transform();

  // The firebox at the back of the boiler, just ahead of the stand.
  SceneObject& box = Child(t, "Firebox", {0.35f, 1.5f, -2.55f});
  box.SetLayer(Layers::Zones);
  box.AddComponent<BoxCollider>(Vector3{0.9f, 0.8f, 0.5f}).SetIsTrigger(true);
  box.AddComponent<Rigidbody>().SetIsKinematic(true);  // its events stay on the firebox
  SceneObject& door = Child(box, "Door", {0, 0, -0.26f});
  door.transform().SetLocalScale({0.7f, 0.6f, 0.04f});
  AddPrimitiveRenderer(door, PrimitiveType::Cube, Color::FromBytes(40, 20, 10));
  LocoPechka& firebox = box.AddComponent<LocoPechka>();
  firebox.Loco = &loco;
  AudioSource& burn = box.AddComponent<AudioSource>();
  burn.playOnAwake = false;
  firebox.sound = &burn;
  firebox.clip = AudioClips::Noise("Coal", 0.25f, 0.5f);

  // The tender: coal to feed the firebox with.
  for (int i = 0; i < 6; ++i) {
    const std::string n = "Coal" + std::to_string(i);
    SceneObject& coal = Child(t, n.c_str(), {-0.3f + 0.5f * static_cast<float>(i % 3), 1.2f, -6.2f + 0.6f * static_cast<float>(i / 3)});
    coal.SetTag("Inter");
    coal.SetLayer(Layers::Interactive);
    coal.transform().SetLocalScale({0.3f, 0.3f, 0.3f});
    AddPrimitiveRenderer(coal, PrimitiveType::Cube, palette::Coal);
    coal.AddComponent<BoxCollider>();
    coal.AddComponent<Rigidbody>().SetMass(1.0f);
    coal.AddComponent<Topka>().scoreFuel = kCoalFuel;
  }
  return train;
}

// ---------------------------------------------------------------- rails

// What lies under and beside a rail piece, as one mesh the piece carries (so it leapfrogs with the rails
// and costs one object): the sleepers, and a line of telegraph poles on the right that passes the cab
// every few seconds at speed.
std::shared_ptr<const Mesh> TrackSideMesh() {
  constexpr float kSleeperSpacing = 0.9f, kPoleSpacing = 40.0f, kPoleX = 4.5f;
  std::vector<MeshBox> boxes;
  const float half = kRailsLength * 0.5f;
  for (float z = -half + kSleeperSpacing * 0.5f; z < half; z += kSleeperSpacing)
    boxes.push_back({{0, 0.035f, z}, {2.2f, 0.07f, 0.22f}});
  for (float z = -half + kPoleSpacing * 0.5f; z < half; z += kPoleSpacing) {
    boxes.push_back({{kPoleX, 3.0f, z}, {0.16f, 6.0f, 0.16f}});
    boxes.push_back({{kPoleX, 5.6f, z}, {1.3f, 0.1f, 0.1f}});
  }
  return BoxesMesh("TrackSide", boxes);
}

// A rail piece centred on its pivot, with its two markers: "RailsN" past the middle throws the other
// piece ahead, "Rails0N" near the rear throws it behind (walking back).
Transform& RailPiece(Scene& scene, SceneObject& root, const char* name, float z, const char* ahead,
                     const char* behind, const std::shared_ptr<const Mesh>& trackSide) {
  SceneObject& piece = scene.CreateObject(name, &root.transform());
  piece.transform().SetLocalPosition({0, 0, z});
  Box(piece, "RailL", {-0.72f, 0.08f, 0}, {0.08f, 0.16f, kRailsLength}, palette::Steel, false);
  Box(piece, "RailR", {0.72f, 0.08f, 0}, {0.08f, 0.16f, kRailsLength}, palette::Steel, false);
  MeshObject(piece, "TrackSide", {0, 0, 0}, trackSide, palette::Sleeper);
  for (int i = 0; i < 2; ++i) {
    SceneObject& marker = Child(piece, i == 0 ? "MarkerAhead" : "MarkerBehind", {0, 3.0f, i == 0 ? 100.0f : -250.0f});
    marker.SetTag(i == 0 ? ahead : behind);
    marker.SetLayer(Layers::IgnoreRaycast);
    marker.AddComponent<BoxCollider>(Vector3{8, 6, 1}).SetIsTrigger(true);
  }
  return piece.transform();
}

// ---------------------------------------------------------------- forts

SceneObject& BuildFort(Scene& scene, Transform& parent, const std::string& name, Vector3 localPosition,
                       TimeManager& clock, float yaw = 0.0f) {
  SceneObject& fort = scene.CreateObject(name, &parent);
  fort.transform().SetLocalPosition(localPosition);
  fort.transform().SetLocalEulerAngles({0, yaw, 0});
  // A 30 x 30 yard with its gate on the track side (its own -x).
  Box(fort, "WallN", {0, 2, 15}, {30, 4, 1}, palette::FortWall);
  Box(fort, "WallS", {0, 2, -15}, {30, 4, 1}, palette::FortWall);
  Box(fort, "WallE", {15, 2, 0}, {1, 4, 30}, palette::FortWall);
  Box(fort, "WallWN", {-15, 2, 9}, {1, 4, 12}, palette::FortWall);
  Box(fort, "WallWS", {-15, 2, -9}, {1, 4, 12}, palette::FortWall);
  Box(fort, "TowerNE", {13, 4, 13}, {3, 8, 3}, palette::Wood);
  Box(fort, "TowerSE", {13, 4, -13}, {3, 8, 3}, palette::Wood);
  SceneObject& gate = Box(fort, "Gate", {-15, 1.5f, 0}, {0.6f, 3, 6}, palette::Wood);
  SceneObject& banner = Box(fort, "Banner", {-16, 5, 4}, {0.1f, 2, 3}, Color::red(), false);
  SceneObject& lights = Child(fort, "FortLights", {0, 0, 0});
  for (int i = 0; i < 2; ++i) {
    SceneObject& l = Child(lights, i == 0 ? "LightN" : "LightS", {5, 4, i == 0 ? 8.0f : -8.0f});
    Light& light = l.AddComponent<Light>();
    light.type = LightType::Point;
    light.color = Color::FromBytes(255, 190, 110);
    light.range = 18.0f;
  }
  lights.SetActive(false);
  SceneObject& bots = Child(fort, "FortBots", {0, 2, 0});
  bots.SetLayer(Layers::Zones);
  bots.AddComponent<BoxCollider>(Vector3{28, 4, 28}).SetIsTrigger(true);
  bots.SetActive(false);
  Lamp(fort, "LampGate", {-17, 0, 4});
  Lamp(fort, "LampYard", {6, 0, 0});
  // The fort's armoury: a rifle and a stick of dynamite on a crate in the yard.
  Box(fort, "WeaponCrate", {2, 0.45f, 6}, {0.8f, 0.9f, 1.4f}, palette::Plank);
  PlaceWeapon(scene, &fort, WeaponKind::Rifle, {2.0f, 0.95f, 5.5f}, {0, 0, 90});
  PlaceWeapon(scene, &fort, WeaponKind::Dynamite, {2.1f, 0.96f, 6.5f});
  Child(fort, "FirePit", {4, 0, -6}).AddComponent<FireNight>();

  SceneObject& entry = Child(fort, "Entry", {-12, 2, 0});
  entry.AddComponent<BoxCollider>(Vector3{4, 4, 8}).SetIsTrigger(true);
  entry.SetLayer(Layers::IgnoreRaycast);
  TriggerDeactive& door = entry.AddComponent<TriggerDeactive>();
  door.objFortOff = &gate;
  door.objSwichL = &lights;
  door.objSwichOFF = &banner;
  door.triggerBots = &bots;
  door._TimeManager = &clock;

  fort.SetActive(false);
  return fort;
}

// ---------------------------------------------------------------- fixed points

void Points(Scene& scene, SceneObject& parent, const char* name, std::vector<Ref<Transform>>& out,
            std::initializer_list<Vector3> positions) {
  SceneObject& group = scene.CreateObject(name, &parent.transform());
  int i = 0;
  for (const Vector3& p : positions) {
    const std::string n = std::string(name) + std::to_string(i++);
    SceneObject& point = scene.CreateObject(n, &group.transform());
    point.transform().SetPosition(p);
    out.emplace_back(&point.transform());
  }
}

// Every point keeps its group's scatter (one offset on x and z) off the track, whose width is 3.6.
void BuildPoints(Scene& scene, ObjectSpawner& spawner) {
  SceneObject& points = scene.CreateObject("LinePoints");
  // Arches straddle the track and only move along it: 0-2 face 0 degrees, 3 and 4 face -180.
  Points(scene, points, "ArkaPoints", spawner.arkaPoints,
         {{0, 0, -1800}, {0, 0, -1100}, {0, 0, -400}, {0, 0, -1500}, {0, 0, -700}});
  // Cities: 0-3 face 180 degrees, 4 faces 0; they move along the track only.
  Points(scene, points, "CityPoints", spawner.cityPoints,
         {{-75, 0, -1900}, {-75, 0, -1300}, {75, 0, -900}, {-75, 0, -300}, {75, 0, -1600}});
  Points(scene, points, "CactusPoints", spawner.cactusPoints,
         {{80, 0, -2050}, {-90, 0, -1950}, {110, 0, -1800}, {-80, 0, -1650}, {95, 0, -1500}, {-120, 0, -1350},
          {85, 0, -1200}, {-95, 0, -1050}, {130, 0, -900}, {-85, 0, -750}, {90, 0, -600}, {-110, 0, -450},
          {80, 0, -300}, {-90, 0, -150}, {100, 0, 0}, {-130, 0, 120}});
  Points(scene, points, "RockPoints", spawner.rockPoints,
         {{160, 0, -2000}, {-170, 0, -1750}, {150, 0, -1450}, {-160, 0, -1150}, {175, 0, -850},
          {-150, 0, -550}, {165, 0, -250}, {-175, 0, 50}, {155, 0, 200}, {-165, 0, -2100}});
  Points(scene, points, "TreePoints", spawner.treePoints,
         {{70, 0, -1700}, {-70, 0, -1000}, {75, 0, -500}, {-72, 0, 100}, {70, 0, -2000}});
  Points(scene, points, "CanyonPoints", spawner.canyonPoints,
         {{-170, 0, -1600}, {170, 0, -1000}, {-170, 0, -400}, {170, 0, -1900}});
  Points(scene, points, "BasePoints", spawner.basePoints, {{-80, 0, -1250}, {80, 0, -650}});
  Points(scene, points, "TowerPoints", spawner.towerPoints, {{65, 0, -1400}, {-65, 0, -800}, {65, 0, -200}});
  Points(scene, points, "HousePoints", spawner.housePoints,
         {{-70, 0, -2050}, {70, 0, -1750}, {-70, 0, -1450}, {70, 0, -1100}, {-70, 0, -600}});
}

void ConnectPlayerTo(TriggerCarInput* cab, ThirdPersonController* body) {
  if (cab && body) cab->Player = body;
}

}  // namespace

// ---------------------------------------------------------------- the locomotive's body

namespace {
SceneObject& Wheel(SceneObject& parent, const std::string& name, Vector3 localPosition) {
  SceneObject& w = Child(parent, name.c_str(), localPosition);
  SceneObject& rim = Child(w, "Rim", {0, 0, 0});
  rim.transform().SetLocalEulerAngles({0, 0, 90});
  rim.transform().SetLocalScale({1.0f, 0.1f, 1.0f});  // radius 0.5, the wheel radius the train turns them by
  AddPrimitiveRenderer(rim, PrimitiveType::Cylinder, palette::Iron);
  return w;
}

}  // namespace

std::vector<Transform*> BuildLocoModel(SceneObject& t, Color paint, bool solid) {
  Box(t, "Deck", {0, 0.75f, 0}, {3.2f, 0.5f, 14.0f}, palette::Wood, solid);
  SceneObject& boiler = Child(t, "Boiler", {0.35f, 2.0f, 2.0f});
  boiler.transform().SetLocalEulerAngles({90, 0, 0});
  boiler.transform().SetLocalScale({1.4f, 4.4f, 1.4f});
  AddPrimitiveRenderer(boiler, PrimitiveType::Cylinder, paint);
  if (solid) boiler.AddComponent<BoxCollider>(Vector3{1, 2, 1});
  Box(t, "CabRoof", {0, 3.9f, -4.0f}, {3.2f, 0.15f, 3.0f}, paint, false);
  // The cab: a roof on four thin posts at the deck's edges, open to the front; the front posts stand
  // abeam of the seat, outside the view from the start and from the seat.
  Box(t, "CabPostL", {-1.56f, 2.45f, -3.6f}, {0.08f, 2.9f, 0.08f}, palette::Iron, false);
  Box(t, "CabPostR", {1.56f, 2.45f, -3.6f}, {0.08f, 2.9f, 0.08f}, palette::Iron, false);
  Box(t, "CabPostBL", {-1.56f, 2.45f, -5.4f}, {0.08f, 2.9f, 0.08f}, palette::Iron, false);
  Box(t, "CabPostBR", {1.56f, 2.45f, -5.4f}, {0.08f, 2.9f, 0.08f}, palette::Iron, false);
  Box(t, "Buffer", {0, 0.75f, 7.1f}, {3.0f, 0.4f, 0.2f}, Color::red(), false);
  SceneObject& chimney = Child(t, "Chimney", {0.35f, 3.1f, 5.6f});
  chimney.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  AddPrimitiveRenderer(chimney, PrimitiveType::Cylinder, palette::Iron);
  Box(t, "Dashboard", {-0.85f, 1.6f, -2.62f}, {0.62f, 1.2f, 0.16f}, palette::Steel, solid);
  std::vector<Transform*> wheels;
  const float wz[3] = {-4.0f, 0.0f, 4.0f};
  for (int i = 0; i < 3; ++i) {
    wheels.push_back(&Wheel(t, "WheelL" + std::to_string(i), {-1.3f, 0.5f, wz[i]}).transform());
    wheels.push_back(&Wheel(t, "WheelR" + std::to_string(i), {1.3f, 0.5f, wz[i]}).transform());
  }
  return wheels;
}

LineRig BuildLineRig(Scene& scene, const LineRigOptions& options) {
  LineRig rig;
  rig.activeTrain = options.activeTrain == 1 ? 1 : 0;

  // ---------------------------------------------------------------- fixed in the world
  SceneObject& ground = Box(scene.CreateObject("LineGround"), "Ground", {0, -0.5f, kGroundCentreZ},
                            {kGroundWidth, 1.0f, kGroundLength}, palette::Ground);
  SceneObject& finalGround = Box(*ground.ParentObject(), "GroundFinal", {0, -0.5f, kGroundCentreZ},
                                 {kGroundWidth, 1.0f, kGroundLength}, palette::FinalGround);
  finalGround.SetActive(false);
  BuildWorldBeyond(*ground.ParentObject());
  SceneObject& trackBed = Box(*ground.ParentObject(), "TrackBed", {0, 0.01f, kGroundCentreZ}, {2.6f, 0.02f, kGroundLength},
                              palette::TrackBed, false);
  TileTexture(ground, SandTexture(), {kGroundWidth, kGroundLength}, kSandTile);
  TileTexture(finalGround, SandTexture(), {kGroundWidth, kGroundLength}, kSandTile);
  TileTexture(trackBed, GravelTexture(), {2.6f, kGroundLength}, kGravelTile);

  SceneObject& clockObj = scene.CreateObject("TimeManager");
  TimeManager& clock = clockObj.AddComponent<TimeManager>();
  rig.clock = &clock;
  ApplyTestClockStart(clock);
  Light& sun = BuildSky(scene, clock);
  clock.globalLight = &sun;
  AudioSource& nightSound = clockObj.AddComponent<AudioSource>();
  nightSound.playOnAwake = false;
  nightSound.clip = AudioClips::Sweep("Night", 220, 110, 1.5f, 0.4f);
  clock.sound = &nightSound;
  Text* odometer = nullptr;
  rig.hud = &BuildHud(scene, clock, odometer);

  rig.lamps = &scene.CreateObject("BaseLight").AddComponent<BaseLight>();
  scene.CreateObject("Pathfinder").AddComponent<PathGraph>();
  for (int i = 0; i < 3; ++i) {
    SceneObject& group = scene.CreateObject("NightBots" + std::to_string(i));
    Child(group, "SpawnArea", {0, 0, -600.0f * static_cast<float>(i)});
    group.SetActive(false);
    clock.typeBots.emplace_back(&group);
  }

  // ---------------------------------------------------------------- the roots
  SceneObject& root1 = Root(scene, "LineRoot1");
  SceneObject& root2 = Root(scene, "LineRoot2");
  SceneObject& root3 = Root(scene, "LineRoot3");
  rig.root1 = &root1.transform();
  rig.root2 = &root2.transform();
  rig.root3 = &root3.transform();
  Box(root3, "Mesa", {420, 40, 900}, {160, 80, 220}, palette::Mesa, false);

  SceneObject& station = Child(root1, "Station", {-8, 0, kStationLocalZ});
  Box(station, "Platform", {0, 0.4f, 0}, {4, 0.8f, 30}, palette::Wood, false);

  Train trains[2] = {
      BuildTrain(scene, root1, "Loco1", kTrainPaint[0], options.startFuel, station.transform(), odometer, root2),
      BuildTrain(scene, root1, "Loco2", kTrainPaint[1], options.startFuel, station.transform(), odometer, root2)};
  for (int i = 0; i < 2; ++i) {
    rig.locos[i] = trains[i].loco;
    rig.cabs[i] = trains[i].cab;
  }
  trains[1 - rig.activeTrain].object->SetActive(false);
  const Ref<Text> clockTexts[2] = {clock.timeText, clock.timeText2};
  for (int i = 0; i < 2; ++i) {
    if (clockTexts[i]) clockTexts[i]->gameObject().SetActive(trains[i].object->activeSelf());
    OnActiveChange(*trains[i].object, [text = clockTexts[i]](bool on) {
      if (text) text->gameObject().SetActive(on);
    });
  }

  const std::shared_ptr<const Mesh> trackSide = TrackSideMesh();
  rig.rails1 = &RailPiece(scene, root1, "Rails_1", 0.0f, "Rails1", "Rails01", trackSide);
  rig.rails2 = &RailPiece(scene, root1, "Rails_2", kRailsLength, "Rails2", "Rails02", trackSide);

  // The camp at the start: the first light group of the clock, a fire point, the fire pool, a trough.
  SceneObject& stationLights = Child(root1, "StationLights", {0, 0, 0});
  for (int i = 0; i < 2; ++i) {
    SceneObject& l = Child(stationLights, i == 0 ? "LightA" : "LightB", {-5, 5, i == 0 ? -8.0f : 8.0f});
    Light& light = l.AddComponent<Light>();
    light.type = LightType::Point;
    light.range = 20.0f;
    light.color = Color::FromBytes(255, 210, 140);
  }
  stationLights.SetActive(false);
  clock.switchLight = &stationLights;
  Lamp(root1, "CampLamp", {-6, 0, 4});
  Child(root1, "CampFirePoint", {-7, 0, 9}).AddComponent<FireNight>();
  SceneObject& trough = Box(root1, "WaterTrough", {-7, 0.4f, 16}, {1.2f, 0.8f, 2.4f}, palette::Water, false);
  trough.SetLayer(Layers::Zones);
  trough.AddComponent<BoxCollider>().SetIsTrigger(true);
  trough.AddComponent<FireKitchen>();
  SceneObject& pool = Child(root1, "BaseFire", {0, 0, 0});
  BaseFire& fires = pool.AddComponent<BaseFire>();
  rig.fires = &fires;
  for (int i = 0; i < 4; ++i) {
    SceneObject& fire = Child(pool, ("Fire" + std::to_string(i)).c_str(), {-7, 0, 9});
    fire.SetTag("Fire");
    fire.SetLayer(Layers::Zones);
    fire.AddComponent<SphereCollider>(0.6f, Vector3{0, 0.5f, 0}).SetIsTrigger(true);
    // Its flame lights dynamite: a "Torch" trigger of its own, so the fire keeps its "Fire" tag.
    SceneObject& torch = Child(fire, "Torch", {0, 0.5f, 0});
    torch.SetTag("Torch");
    torch.SetLayer(Layers::Zones);
    torch.AddComponent<SphereCollider>(0.5f).SetIsTrigger(true);
    fire.AddComponent<Rigidbody>().SetIsKinematic(true);
    ParticleSystem& flame = fire.AddComponent<ParticleSystem>();
    flame.emissionRate = 20.0f;
    flame.startLifetime = 0.8f;
    flame.startSpeed = 1.5f;
    flame.startSize = 0.3f;
    flame.startColor = Color::FromBytes(255, 140, 40);
    SceneObject& glow = Child(fire, "Glow", {0, 0.6f, 0});
    Light& light = glow.AddComponent<Light>();
    light.type = LightType::Point;
    light.range = 8.0f;
    light.color = Color::FromBytes(255, 140, 60);
    fire.SetActive(false);
    fires.availableLights.emplace_back(&fire);
  }

  // ---------------------------------------------------------------- forts: 0-4 on root 1, 5-9 on root 2
  std::vector<Ref<SceneObject>> forts;
  for (int n = 0; n <= 4; ++n)
    forts.emplace_back(&BuildFort(scene, root1.transform(), "Fort" + std::to_string(n),
                                  {kFortX, 0, static_cast<float>(n) * kShift + kFortZ}, clock));
  for (int n = 5; n <= 7; ++n)
    forts.emplace_back(&BuildFort(scene, root2.transform(), "Fort" + std::to_string(n),
                                  {kFortXLeft, 0, static_cast<float>(n - 4) * kShift + kFortZ}, clock, 180.0f));
  // Entry 8 is never shown by the line; it stands opposite the finale fort.
  forts.emplace_back(&BuildFort(scene, root2.transform(), "Fort8", {kFortX, 0, 4 * kShift + kFortZ}, clock));
  forts.emplace_back(
      &BuildFort(scene, root2.transform(), "FinalFort", {kFortXLeft, 0, 4 * kShift + kFortZ}, clock, 180.0f));
  rig.finalFort = forts.back().get();
  for (const Ref<SceneObject>& fort : forts) rig.forts.push_back(fort.get());

  SceneObject& stop = Child(root2, "BufferStop", {0, 2, kFinaleStopLocalZ});
  stop.SetLayer(Layers::TrainStop);
  // The trigger only cuts the power: a train at full speed rolls on v^2 / 2a before it stands. It lies that
  // far short of the stop, so the train comes to rest before the buffer (where the finale start puts it)
  // instead of running through the buffer and the bridge's gate into the wash.
  const Loco& driven = *trains[0].loco;
  const float runOut =
      driven.deceleration > 0.0f ? driven.maxSpeed * driven.maxSpeed / (2.0f * driven.deceleration) : 0.0f;
  stop.AddComponent<BoxCollider>(Vector3{8, 6, 2}, Vector3{0, 0, -runOut}).SetIsTrigger(true);
  Box(stop, "Frame", {0, -1, 6}, {3.4f, 2, 0.6f}, Color::red(), false);
  rig.bufferStop = &stop.transform();

  // ---------------------------------------------------------------- the world roots' markers
  FloatingPoint& fp1 = root1.AddComponent<FloatingPoint>();
  FloatingPoint& fp2 = root2.AddComponent<FloatingPoint>();
  const std::vector<Ref<Transform>> plants = {&trains[0].object->transform(), &trains[1].object->transform(),
                                              rig.rails1, rig.rails2, &station.transform(), &pool.transform()};
  fp1.plants = plants;
  fp2.plants = plants;
  fp2.SetEnabled(false);
  rig.floatingPoints[0] = &fp1;
  rig.floatingPoints[1] = &fp2;
  rig.ground = &ground;
  rig.trackBed = &trackBed;
  rig.finalGround = &finalGround;

  // ---------------------------------------------------------------- the line trigger and its spawner
  SceneObject& trigger = scene.CreateObject("LineTrigger");
  rig.lineTrigger = &trigger;
  trigger.SetTag("FortSpawn");
  trigger.SetLayer(Layers::IgnoreRaycast);
  trigger.transform().SetPosition({0, 20, kLineTriggerZ + 5.0f});
  BoxCollider& col = trigger.AddComponent<BoxCollider>(Vector3{kGroundWidth, 40, 10});
  col.SetIsTrigger(true);
  ObjectSpawner& spawner = trigger.AddComponent<ObjectSpawner>();
  rig.spawner = &spawner;
  spawner.parrentGame = &root1.transform();
  spawner.parrentGame2 = &root2.transform();
  spawner.parrentGame3 = &root3.transform();
  spawner.fortOn = forts;
  spawner.col = &col;
  spawner.locos = {trains[0].loco, trains[1].loco};
  spawner._Loco = trains[rig.activeTrain].loco;
  spawner.locoSmoke = rig.activeTrain;
  spawner.smokeParticles = trains[0].smoke;
  spawner.plane = &ground;
  spawner.rails = &trackBed;
  spawner.planeFinalOn = &finalGround;
  spawner._ObjectSpawner = &spawner;
  BuildPoints(scene, spawner);
  const LineTemplates templates = MakeLineTemplates(options);
  spawner.arkaPrefabs = templates.arka;
  spawner.cityPrefabs = templates.city;
  spawner.cactusPrefabs = templates.cactus;
  spawner.rockPrefabs = templates.rock;
  spawner.treePrefabs = templates.tree;
  spawner.canyonPrefabs = templates.canyon;
  spawner.towerPrefabs = templates.tower;
  spawner.basePrefabs = templates.bases;
  spawner.housePrefabs = templates.houses;
  return rig;
}

void ConnectLineToPlayer(LineRig& line, const PlayerRig& player) {
  if (!player.player || !player.body || !player.hub) {
    Log::Error("ConnectLineToPlayer: the player rig is incomplete; the line is not connected");
    return;
  }
  SceneObject* root1 = line.root1 ? &line.root1->gameObject() : nullptr;
  SceneObject* root2 = line.root2 ? &line.root2->gameObject() : nullptr;
  if (line.root1) player.player->transform().SetParent(line.root1, true);

  ThirdPersonController& body = *player.body;
  body.parrentGame = root1;
  body.parrentsGame2 = root2;

  Interactive& hub = *player.hub;
  hub.parrentGame = root1;
  hub.parrentGame2 = root2;
  hub.locos.clear();
  for (Loco* loco : line.locos) hub.locos.emplace_back(loco ? &loco->gameObject() : nullptr);
  hub.loco = hub.locos[static_cast<size_t>(line.activeTrain)];

  HeadTrigger* head = nullptr;
  if (Transform* h = player.player->transform().Find("Head")) head = h->gameObject().GetComponent<HeadTrigger>();
  if (head) {
    head->parrentGame = line.root1;
    head->parrentGame2 = line.root2;
    head->rails_1 = line.rails1;
    head->rails_2 = line.rails2;
  } else {
    Log::Error("ConnectLineToPlayer: the player has no Head with a HeadTrigger; the rails will not leapfrog");
  }

  for (TriggerCarInput* cab : line.cabs) ConnectPlayerTo(cab, &body);
  if (line.spawner) {
    line.spawner->_Interactive = &hub;
    line.spawner->Player = &body;
    line.spawner->_HeadTrigger = head;
  }
}

void StartAtFinale(LineRig& line, const PlayerRig& player, Vector3 playerPosition) {
  if (!line.root1 || !line.root2 || !line.root3 || !line.spawner || !line.floatingPoints[0] || !line.floatingPoints[1] ||
      !player.player || !player.body || !player.hub) {
    Log::Error("StartAtFinale: the line or the player rig is incomplete; the run starts at the start");
    return;
  }
  // Four shifts of each root, and one of the mesa's root at the change-over.
  const Vector3 back{0, 0, kShift};
  line.root1->SetPosition(line.root1->position() - 4.0f * back);
  line.root2->SetPosition(line.root2->position() - 4.0f * back);
  line.root3->SetPosition(line.root3->position() - back);

  // The change-over: the second root gathers the plants when the creation phase enables it. The plants
  // rode the first root for four shifts and the second for four more.
  line.floatingPoints[0]->SetEnabled(false);
  line.floatingPoints[1]->SetEnabled(true);
  for (const Ref<Transform>& plant : line.floatingPoints[1]->plants)
    if (plant) plant->SetPosition(plant->position() - 4.0f * back);
  const float trainZ = line.bufferStop ? line.bufferStop->position().z - 8.0f : 0.0f;
  for (Loco* loco : line.locos)
    if (loco) loco->transform().SetPosition({0, 0, trainZ});
  if (line.rails1) line.rails1->SetPosition({0, 0, trainZ - 200.0f});
  if (line.rails2) line.rails2->SetPosition({0, 0, trainZ - 200.0f + kRailsLength});

  ObjectSpawner& spawner = *line.spawner;
  spawner.parrentGame = line.root2;
  spawner.posPoint = ObjectSpawner::kFinalePoint;
  // No dressing and no further trigger; the spawner's creation (the graph load) still runs.
  spawner.SetEnabled(false);
  if (spawner.col) spawner.col->SetEnabled(false);
  if (line.finalFort) line.finalFort->SetActive(true);
  if (line.ground) line.ground->SetActive(false);
  if (line.trackBed) line.trackBed->SetActive(false);
  if (line.finalGround) line.finalGround->SetActive(true);

  ThirdPersonController& body = *player.body;
  body.parrentGame = body.parrentsGame2;
  Interactive& hub = *player.hub;
  hub.parrentGame = hub.parrentGame2;
  if (Loco* active = line.locos[line.activeTrain]) active->parrentGame = active->parrentsGame2;
  if (Transform* h = player.player->transform().Find("Head"))
    if (auto* head = h->gameObject().GetComponent<HeadTrigger>()) head->parrentGame = head->parrentGame2;

  player.player->transform().SetParent(line.root2, true);
  player.player->transform().SetPosition(playerPosition);
  player.player->transform().SetEulerAngles({0, 0, 0});
}

}  // namespace dl::content
