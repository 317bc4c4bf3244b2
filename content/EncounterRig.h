// The encounters as the game scene holds them: the walled compound with the patrolling stalker beside the
// track near the start, the turrets (one in the sample yard, one at the bridge, the portable one on the
// first train's deck with three crates) and the bridge defence at the finale past the buffer stop.
//
// Layout (paths from the scene root; world coordinates at load):
//   Compound                   fixed in the world (its nav mesh cannot follow a root), right of the track:
//                              floor x 15..45, z -27.4..-1.4 (top y 0.02), walls 3.5 high on the layer
//                              "Walls", the gate in its west wall facing the track at z -14.4, cover crates;
//                              the nav mesh is built from its floor and walls at load and covers only it
//   Compound/PatrolPoints/Point0..2   the stalker walks between 0 and 1; 2 is never visited
//   Compound/Stalker           Enemy1 with a NavMeshAgent, Animator, grunts, its ragdoll limbs; under it
//                              Eyes (VisorAI.agent), Face (enemyPos), Cone (VisorAI: a convex trigger
//                              ahead, not drawn, with the chase drone), CatchEnding
//   Compound/SnareSpawner      SpawnTrap, and the first Snare on the patrol line
//   Player/ViewPoint/CatchCamera   camPlayer: off until a catch
//   SampleYard/YardTurret      TurretController in the yard zombie's way to the gate
//   LineRoot1/Loco1/PortableTurret, Crate0..2   TurrellPlayer (made carriable by the turret unlock) and
//                              its ammunition crates on the front of the deck
//   LineRoot2/FinalFort/Bridge the finale (on with the fort): BridgeTrigger (FinalBattle), Gate/Arm
//                              (bridgeTurn), Drawbridge (bridge), SpawnPoints, BridgeTurret, BridgeSound,
//                              BridgeFinalSound, on ground kept flat (the bots' graph knows nothing of it)
//   LineHUD/BridgeTimer        the countdown;  HUD/TurretAmmo/<turret>  each turret's shots, shown near it
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

namespace dl {
class Animator;
class Enemy1;
class FinalBattle;
class Scene;
class SceneObject;
class SpawnTrap;
class ThirdPersonController;
class Transform;
class TurretController;
class TurretLoop;
class TurrellPlayer;
class VisorAI;

namespace content {

struct PlayerRig;
struct LineRig;
struct SampleYard;

/// The compound's floor, inside its walls (world).
inline constexpr float kCompoundMinX = 15.0f, kCompoundMaxX = 45.0f;
inline constexpr float kCompoundMinZ = -27.4f, kCompoundMaxZ = -1.4f;
/// The gate's centre in the west wall, facing the track behind the train (the trading post stands ahead of
/// it, between the compound and the line trigger).
inline constexpr Vector3 kCompoundGate{15.0f, 0.0f, -14.4f};
/// The yard's fixed turret (yard-local), just inside the gate.
inline constexpr Vector3 kYardTurret{4.5f, 0.0f, -6.0f};
/// Where the setting "game.start" = "finale" puts the player: the near end of the bridge, facing it.
inline constexpr Vector3 kBridgeStart{3.0f, 0.0f, 104.0f};

// ---------------------------------------------------------------- scene bindings

/// Swings the stalker's legs and arms with the animator's "Speed" (nothing while the animator is off, as
/// while it lies as a ragdoll), and draws the limbs back to their rest poses while it gets up.
class StalkerGait : public Behaviour {
 public:
  struct Limb {
    Ref<Transform> transform;
    float phase = 0.0f;      // radians: legs and arms swing in opposition
    float amplitude = 0.0f;  // degrees at a "Speed" of 1
  };
  Ref<Animator> animator;
  std::vector<Limb> limbs;
  /// Every ragdoll part, put back to its rest pose during the get-up states.
  std::vector<Ref<Transform>> parts;
  float stride = 5.0f;  // radians of swing per unit of "Speed" per second

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  std::vector<Vector3> restPositions_;
  std::vector<Quaternion> restRotations_;
  float cycle_ = 0.0f;
};

/// What follows a catch here: the run ends by the body's death a little later.
class CatchEnding : public Behaviour {
 public:
  Ref<Enemy1> enemy;
  Ref<ThirdPersonController> body;
  float delay = 2.0f;

  void OnUpdate() override;

 private:
  float caughtAt_ = -1.0f;
  bool done_ = false;
};

/// A snare on the compound's floor: when the stalker steps in, it shrieks, falls as a ragdoll and the
/// spawner puts a new snare back; this one is used up.
class Snare : public Behaviour {
 public:
  Ref<SpawnTrap> spawner;
  void OnTriggerEnter(Collider& other) override;

 private:
  bool sprung_ = false;
};

/// Shows a HUD object while the watched transform is within range of this object.
class NearLabel : public Behaviour {
 public:
  Ref<Transform> watched;
  Ref<SceneObject> label;
  float range = 14.0f;
  void OnUpdate() override;
};

/// Lights a turret's muzzle flash for a moment after each shot it spends.
class MuzzleFlash : public Behaviour {
 public:
  Ref<TurretLoop> turret;
  Ref<SceneObject> flash;
  float time = 0.08f;
  void OnStart() override;
  void OnUpdate() override;

 private:
  int lastAmmo_ = 0;
  float litUntil_ = -1.0f;
};

// ---------------------------------------------------------------- building

struct EncounterOptions {
  /// The bridge's enemies (zombie, vampire, pursuing gunman); empty: each wave only logs its warning.
  std::vector<TemplateRef> bridgeEnemies;
};

struct EncounterRig {
  SceneObject* compound = nullptr;
  Enemy1* stalker = nullptr;
  VisorAI* visor = nullptr;
  SpawnTrap* snareSpawner = nullptr;
  SceneObject* catchCamera = nullptr;
  TurretController* yardTurret = nullptr;
  TurrellPlayer* portableTurret = nullptr;
  std::vector<SceneObject*> crates;
  FinalBattle* bridge = nullptr;
  TurretController* bridgeTurret = nullptr;
  /// The portable turrets, for the run-start unlock (MetaHooks::turrets).
  std::vector<SceneObject*> portableTurrets;
};

/// Call once in the game scene's builder, after the player, the line (connected) and the sample yard.
EncounterRig BuildEncounterRig(Scene& scene, const PlayerRig& player, const LineRig& line, const SampleYard& yard,
                               const EncounterOptions& options = {});

// Parts of the rig, one file each (EncounterRig*.cpp).
namespace encounters {
/// The compound, its nav mesh, the stalker and its snare.
void BuildCompound(Scene& scene, const PlayerRig& player, EncounterRig& rig);
/// A turret of primitives (tripod, box, barrel, muzzle flash) under parent with its clips, source and a
/// HUD label of its shots shown near it. T is TurretController or TurrellPlayer.
template <class T>
T& BuildTurret(Scene& scene, SceneObject& parent, const char* name, Vector3 localPosition, float yaw,
               const PlayerRig& player);
/// The portable turret and its crates on the first train's deck, the yard's fixed turret.
void BuildTurrets(Scene& scene, const PlayerRig& player, const LineRig& line, const SampleYard& yard,
                  EncounterRig& rig);
/// The bridge at the finale.
void BuildBridge(Scene& scene, const PlayerRig& player, const LineRig& line, const EncounterOptions& options,
                 EncounterRig& rig);
}  // namespace encounters

}  // namespace content
}  // namespace dl
