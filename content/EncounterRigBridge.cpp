// The bridge at the finale, just past the buffer stop: a dry wash with a raised drawbridge that lowers over
// the defence, the gate arm that swings open at its start, the trigger at the near end, the spawn points
// across the wash, a fixed turret, the start and final sounds and the countdown on the line's HUD. It sits
// under the finale's fort, so it shows with it. The bots walk the baked graph, which knows nothing of the
// finale: everything here is drawn only, on flat ground.
#include <string>

#include "content/EncounterRig.h"
#include "content/EnemyTemplates.h"
#include "content/Kit.h"
#include "content/LineRig.h"
#include "content/PlayerRig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/enemies/FinalBattle.h"
#include "game/enemies/TurretController.h"
#include "game/line/TimeManager.h"
#include "game/player/Interactive.h"

namespace dl::content::encounters {

namespace {

constexpr Color kWashBed = Color::FromBytes(150, 118, 86);
constexpr Color kWashDark = Color::FromBytes(122, 96, 72);
constexpr Color kStone = Color::FromBytes(128, 120, 110);
constexpr Color kArmWhite = Color::FromBytes(235, 230, 220);
constexpr float kWashNear = 9.0f, kWashFar = 19.0f;  // bridge-local z of the wash's banks
constexpr float kDeckLength = 11.0f;
constexpr float kTowerHeight = 9.0f;

void BuildWash(SceneObject& bridge) {
  SceneObject& wash = Child(bridge, "Wash", {0, 0, (kWashNear + kWashFar) * 0.5f});
  Box(wash, "Bed", {0, 0.006f, 0}, {140, 0.012f, kWashFar - kWashNear}, kWashBed, false);
  for (int i = 0; i < 9; ++i) {
    const float x = -56.0f + 14.0f * static_cast<float>(i) + (i % 2 ? 3.0f : -2.0f);
    Box(wash, "Crack" + std::to_string(i), {x, 0.014f, (i % 3 - 1) * 3.0f}, {9, 0.004f, 0.25f}, kWashDark, false)
        .transform()
        .SetLocalEulerAngles({0, 15.0f * static_cast<float>(i % 4) - 20.0f, 0});
  }
  // Rocks along both banks, clear of the road and of the bots' way from the spawn points.
  for (int side = -1; side <= 1; side += 2)
    for (int i = 0; i < 4; ++i) {
      const float x = static_cast<float>(side) * (14.0f + 9.0f * static_cast<float>(i));
      const float z = (side < 0 ? -1.0f : 1.0f) * ((kWashFar - kWashNear) * 0.5f + 0.6f) * (i % 2 ? 1.0f : -1.0f);
      Box(wash, "Rock" + std::to_string(side + 1) + std::to_string(i), {x, 0.35f, z}, {2.4f, 0.7f, 1.6f},
          i % 2 ? palette::Rock : palette::DarkRock, false);
    }
}

// The drawbridge: two towers at the near bank and a deck hinged between them, standing up until the
// defence lowers it across the wash. The hinge turns by (90, 0, 0) from identity; the deck under it leans
// back 90 degrees, so it is upright at the start and flat at the end.
Transform& BuildDrawbridge(SceneObject& bridge) {
  SceneObject& towers = Child(bridge, "Towers", {0, 0, kWashNear - 0.5f});
  for (int side = -1; side <= 1; side += 2) {
    const float x = 2.7f * static_cast<float>(side);
    const std::string n = std::to_string(side + 1);
    AddParts(towers, {{"Tower" + n, Shape::Box, {x, kTowerHeight * 0.5f, 0}, {0.9f, kTowerHeight, 0.9f}, palette::Wood},
                      {"Cap" + n, Shape::Box, {x, kTowerHeight + 0.15f, 0}, {1.1f, 0.3f, 1.1f}, palette::Roof},
                      {"Wheel" + n, Shape::Cylinder, {x, kTowerHeight - 1.2f, -0.55f}, {1.0f, 0.12f, 1.0f}, palette::Iron,
                       {90, 0, 0}},
                      {"Chain" + n, Shape::Box, {x * 0.74f, kTowerHeight - 1.0f, 0.1f}, {0.06f, 1.6f, 0.06f}, palette::Iron}});
  }
  AddPart(towers, {"Beam", Shape::Box, {0, kTowerHeight - 0.4f, 0}, {6.3f, 0.35f, 0.4f}, palette::Wood});
  SceneObject& hinge = Child(bridge, "Drawbridge", {0, 0.35f, kWashNear - 0.5f});
  SceneObject& deck = Child(hinge, "Deck");
  deck.transform().SetLocalEulerAngles({-90, 0, 0});
  const float mid = kDeckLength * 0.5f;
  Box(deck, "Planks", {0, 0, mid}, {4.0f, 0.25f, kDeckLength}, palette::Plank, false);
  for (int i = 0; i < 6; ++i)
    Box(deck, "Joist" + std::to_string(i), {0, -0.18f, 0.8f + 1.9f * static_cast<float>(i)}, {4.1f, 0.12f, 0.25f},
        palette::Wood, false);
  for (int side = -1; side <= 1; side += 2)
    Box(deck, side < 0 ? "RailL" : "RailR", {1.95f * static_cast<float>(side), 0.55f, mid}, {0.12f, 0.12f, kDeckLength},
        palette::Wood, false);
  // Where the deck comes to rest across the wash.
  Box(bridge, "Landing", {0, 0.2f, kWashFar + 0.6f}, {5.0f, 0.4f, 1.6f}, kStone, false);
  return hinge.transform();
}

// The gate arm across the road at the near end, pivoted on the left post; it swings a half turn open.
Transform& BuildGate(SceneObject& bridge) {
  SceneObject& gate = Child(bridge, "Gate", {0, 0, 6.0f});
  AddParts(gate, {{"PostL", Shape::Box, {-3.4f, 0.6f, 0}, {0.35f, 1.2f, 0.35f}, palette::Iron},
                  {"PostR", Shape::Box, {3.6f, 0.5f, 0}, {0.25f, 1.0f, 0.25f}, palette::Iron}});
  SceneObject& arm = Child(gate, "Arm", {-3.4f, 1.1f, 0});
  for (int i = 0; i < 7; ++i)
    AddPart(arm, {"Stripe" + std::to_string(i), Shape::Box, {0.25f + 0.95f * static_cast<float>(i), 0, 0},
                  {0.95f, 0.14f, 0.14f}, i % 2 ? kArmWhite : palette::Signal});
  AddPart(arm, {"Counterweight", Shape::Box, {-0.45f, 0, 0}, {0.5f, 0.3f, 0.3f}, palette::Iron});
  return arm.transform();
}

}  // namespace

void BuildBridge(Scene& scene, const PlayerRig& player, const LineRig& line, const EncounterOptions& options,
                 EncounterRig& rig) {
  if (!line.finalFort || !line.bufferStop) {
    Log::Error("BuildBridge: the line has no finale fort or buffer stop; there is no bridge");
    return;
  }
  // Just past the buffer stop, on the track's line; the stop's own object stands 2 above the ground.
  SceneObject& bridge = Child(*line.finalFort, "Bridge");
  const Vector3 stop = line.bufferStop->position();
  bridge.transform().SetPositionAndRotation({0, 0, stop.z + 10.0f}, Quaternion::identity());  // whichever way the fort faces

  BuildWash(bridge);
  Transform& deck = BuildDrawbridge(bridge);
  Transform& arm = BuildGate(bridge);

  // Spread across the far bank (every wave comes at one of them), at the depth the enemies' pivots stand
  // below the ground.
  SceneObject& points = Child(bridge, "SpawnPoints");
  const Vector3 spawnAt[] = {{-15, 0, 28}, {-10, 0, 34}, {-4, 0, 29}, {0, 0, 36}, {4, 0, 31},
                             {9, 0, 35}, {14, 0, 28}, {-6, 0, 38}, {6, 0, 39}, {17, 0, 33}};
  std::vector<Ref<Transform>> spawnPoints;
  for (size_t i = 0; i < std::size(spawnAt); ++i) {
    SceneObject& p = Child(points, "Spawn" + std::to_string(i), spawnAt[i] + Vector3{0, -kPivotDepth, 0});
    p.transform().SetLocalEulerAngles({0, 180, 0});  // facing the near bank
    spawnPoints.emplace_back(&p.transform());
  }

  SceneObject& triggerObj = Child(bridge, "BridgeTrigger", {0, 2, 1});
  triggerObj.SetLayer(Layers::IgnoreRaycast);
  triggerObj.AddComponent<BoxCollider>(Vector3{8, 4, 8}).SetIsTrigger(true);
  FinalBattle& battle = triggerObj.AddComponent<FinalBattle>();
  rig.bridge = &battle;
  battle.player = player.player;
  battle._Interactive = player.hub;
  battle._TimeManager = line.clock;
  battle.bridge = &deck;
  battle.bridgeTurn = &arm;
  battle.botPrefabs = options.bridgeEnemies;
  battle.spawnPoints = spawnPoints;
  if (player.hub) player.hub->_FinalBattle = &battle;

  // The start sound on an object of its own: the end switches that object off.
  SceneObject& soundObj = Child(bridge, "BridgeSound", {0, 3, 6});
  AudioSource& horn = AddSfxSource(soundObj);
  battle.sound = &horn;
  battle.clipTurn = AudioClips::Sweep("BridgeHorn", 180.0f, 240.0f, 1.6f, 0.6f, Waveform::Square);
  SceneObject& finalObj = Child(bridge, "BridgeFinalSound", {0, 3, 0});
  AudioSource& fanfare = AddSfxSource(finalObj);
  fanfare.clip = AudioClips::Sweep("BridgeWon", 330.0f, 660.0f, 1.2f, 0.5f, Waveform::Triangle);
  battle.soundFinal = &fanfare;

  if (line.hud) {
    battle.timerText = &Label(*line.hud, "BridgeTimer", {0.5f, 1}, {0, -175}, {260, 64}, "", {48});
  }

  rig.bridgeTurret = &BuildTurret<TurretController>(scene, bridge, "BridgeTurret", {4.8f, 0, 4.0f}, 0.0f, player);
}

}  // namespace dl::content::encounters
