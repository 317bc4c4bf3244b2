// Where the game scene's enemies stand, and what the line dresses with them.
//
// Placement (enemy roots kPivotDepth below the ground they stand on):
//   houses             zombies and vampires (the line's zombieTemplates)
//   each town          a zone spawner: a trigger along its street (layer Zones), five spawn points, eleven
//                      of its twelve prop points furnished with barrels and crates
//   each fort          two fort gunmen on its towers, a pursuing gunman and three bots in its yard (under
//                      the fort itself: its "FortBots" group is switched off once the entry is passed), a
//                      barricade inside the gate
//   NightBots0..2      a night spawner off the track (zombies, vampires, both) and three standing bots
//   LineRoot1/ParrentBot   the corpse parent, in both roots' plants so it changes roots with the train
//   SampleYard         a zombie 12 inside the yard's gate on the way in, with a small range; a banker with
//                      its code note in the enemies' plot, behind a barricade
//   CleanUp            a clean-up trigger under the whole ground: whatever falls through is destroyed
#pragma once

#include <vector>

#include "content/SampleYard.h"
#include "engine/core/Math.h"

namespace dl {
class Scene;
class SceneObject;
class SpawnManager;
class SpawnPostBot;
class TriggerHandler;

namespace content {

struct LineRig;
struct LineRigOptions;

/// The yard's entrance (yard-local): its gate.
inline constexpr Vector3 kYardEntrance{kYardMaxX, 0.0f, 0.0f};
/// The yard zombie (yard-local), 12 in from the gate on the way in, and its detection range (from its pivot
/// to the player's head, so it notices a player about 3.5 away).
inline constexpr Vector3 kYardZombie{kYardMaxX - 12.0f, 0.0f, 0.0f};
inline constexpr float kYardZombieRange = 4.0f;
/// The banker in the enemies' plot, a barricade between it and the gate.
inline constexpr Vector3 kYardBanker{-17.0f, 0.0f, 8.0f};
inline constexpr Vector3 kYardBarricade{-13.0f, 0.0f, 8.0f};

struct EnemyRig {
  SceneObject* parrentBot = nullptr;
  SceneObject* yardZombie = nullptr;
  SceneObject* banker = nullptr;
  TriggerHandler* yardBarricade = nullptr;
  SceneObject* cleanUp = nullptr;
  std::vector<SpawnManager*> nightSpawners;
  std::vector<TriggerHandler*> fortBarricades;
};

/// The line's enemy hooks, set before BuildLineRig: zombies and vampires for the houses, each town's zone
/// spawner.
void AddEnemiesToLine(LineRigOptions& options);

/// Places everything else once the line is built (see above). yard: the sample yard, or nullptr for none.
EnemyRig BuildEnemyRig(Scene& scene, const LineRig& line, SceneObject* yard);

/// A barricade: planks on two posts with a barrier trigger across the opening (width along local x).
TriggerHandler& BuildBarricade(SceneObject& parent, const char* name, Vector3 localPosition, float yaw, float width);

/// The town's zone spawner under a town root (its street runs along z).
SpawnPostBot& BuildTownSpawner(SceneObject& town);

}  // namespace content
}  // namespace dl
