// ObjectSpawner: the line spawner, one per game scene, on the line trigger (a trigger collider tagged
// "FortSpawn" that stays fixed in the world). The player's body trigger calls SpawnRepeatObjects when it
// enters that trigger.
//
// The line is a floating origin: the current world root (parrentGame), with the train, the rails, the
// player and everything placed so far, moves back 2500 along world z at every line trigger, so the fixed
// trigger and the fixed scenery points lie ahead again; 0.1 s later the next stretch is dressed around
// those points under the root. Stretch 0 is dressed on the first frame without a shift. At the fifth
// trigger the line changes over to the second world root (its FloatingPoint gathers the train, the rails
// and the station); at the eighth it moves once more and switches to the finale. posPoint changes only
// inside the stretch routine, so two triggers within 0.1 s dress two stretches.
//
// When created it starts loading the pathfinding graph (ObjectSpawnerGraph.cpp). The graph then follows the
// line: what is placed, a fort shown, the world roots before and after each move, and what
// DisableAllSpawnedObjects switches off, are marked on it for a rebuild (PathGraph::UpdateGraphsFor).
// Kept virtual so tests can record the call through a subclass.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Template.h"

namespace dl {

class BaseLight;
class Collider;
class HeadTrigger;
class Interactive;
class Loco;
class ParticleSystem;
class SceneObject;
class ThirdPersonController;
class Transform;

class ObjectSpawner : public Behaviour {
 public:
  static constexpr float kWorldShift = 2500.0f;
  static constexpr float kDressDelay = 0.1f;
  static constexpr float kReArmDelay = 3.0f;
  static constexpr int kChangeOverPoint = 5;  // posPoint at the fifth trigger
  static constexpr int kLastStretch = 7;
  static constexpr int kFinalePoint = 8;  // posPoint at the eighth trigger
  static constexpr int kFinaleFort = 9;
  static constexpr const char* kDefaultGraphFile = "graphs/graph0.bytes";

  // ---- roots and progress ----
  Ref<Transform> parrentGame;
  Ref<Transform> parrentGame2;
  Ref<Transform> parrentGame3;
  int posPoint = 0;
  std::vector<Ref<SceneObject>> fortOn;  // [n] shown with stretch n, [9] at the finale, [8] unused
  Ref<Collider> col;

  // ---- trains and holders swapped at the change-over ----
  std::vector<Ref<Loco>> locos;
  Ref<Loco> _Loco;
  int locoSmoke = 0;
  Ref<ParticleSystem> smokeParticles;
  Ref<SceneObject> plane;
  Ref<SceneObject> rails;
  Ref<SceneObject> planeFinalOn;
  Ref<Interactive> _Interactive;
  Ref<ThirdPersonController> Player;
  Ref<HeadTrigger> _HeadTrigger;
  Ref<BaseLight> _BaseLight;

  // ---- placing ----
  Rng random = Random::NewGenerator();
  float spawnRadius = 0.0f;
  std::set<int> occupiedPoints;
  std::vector<Ref<SceneObject>> spawnedObjects;  // never shrinks; lamps add their own objects
  Ref<ObjectSpawner> _ObjectSpawner;

  std::vector<Ref<Transform>> arkaPoints;
  std::vector<Ref<Transform>> cityPoints;
  std::vector<Ref<Transform>> cactusPoints;
  std::vector<Ref<Transform>> rockPoints;
  std::vector<Ref<Transform>> treePoints;
  std::vector<Ref<Transform>> canyonPoints;
  std::vector<Ref<Transform>> basePoints;
  std::vector<Ref<Transform>> towerPoints;
  std::vector<Ref<Transform>> housePoints;
  TemplateRef arkaPrefabs;
  TemplateRef cityPrefabs;
  TemplateRef cactusPrefabs;
  TemplateRef rockPrefabs;
  TemplateRef treePrefabs;
  TemplateRef canyonPrefabs;
  TemplateRef towerPrefabs;
  std::vector<TemplateRef> basePrefabs;
  std::vector<TemplateRef> housePrefabs;

  // ---- interface ----
  /// Advances the line by one stretch, or to the finale.
  virtual void SpawnRepeatObjects();
  /// _Loco = locos[num], locoSmoke = num (a bad index is logged and ignored).
  void LoadTrain(int num);
  /// Starts the stretch routine (for a UI binding).
  void SpawnAllObjects();
  /// Switches off every object _ObjectSpawner placed, last first.
  void DisableAllSpawnedObjects();

  void OnCreate() override;
  void OnStart() override;

  // ---- the stretch ----
  Routine SpawnAllObjectsCoroutine();
  /// Step 3 of the stretch routine: the nine scenery groups in order, clearing occupiedPoints after each.
  void PlaceSceneryGroups();
  Routine PosState();
  /// Moves parrentGame back 2500 on world z and restarts the first train's smoke.
  void ParrentTransform();

  void SpawnArkas();
  void SpawnCities();
  void SpawnCacti();
  void SpawnRocks();
  void SpawnTrees();
  void SpawnCanyons();
  void SpawnBases();
  void SpawnTowers();
  void SpawnHouses();

  /// Ground placer: (px + o, 0, pz + o), a random angle, a random template of the array.
  void SpawnObject(const std::vector<Ref<Transform>>& points, const std::vector<TemplateRef>& prefabs);
  /// Point-height placer: (px + o, py, pz + o), a random angle.
  void SpawnOneObject(const std::vector<Ref<Transform>>& points, const TemplateRef& prefab);
  /// Arch placer: (px, py, pz + o), 0 degrees for points 0-2, -180 from point 3 on.
  void SpawnArkaObject(const std::vector<Ref<Transform>>& points, const TemplateRef& prefab);
  /// City placer: (px, 0, pz + o), 180 degrees for points 0-3, 0 from point 4 on.
  void SpawnCityObject(const std::vector<Ref<Transform>>& points, const TemplateRef& prefab);

  // ---- the graph (ObjectSpawnerGraph.cpp) ----
  Routine LoadGraphAsync();
  /// The graph file's address: folder and file joined as a path, "file://" put in front unless the
  /// folder already starts with "file://" or "jar:file://".
  static std::string GraphUrl(std::string_view folder, std::string_view file);
  const std::string& graphFile() const { return graphFiles; }
  /// Marks where tree's standing colliders are on the active graph, for a rebuild (none: nothing).
  static void MarkGraph(const SceneObject& tree);

 private:
  /// An integer from a to b, both ends included, from the spawner's own generator.
  int Draw(int a, int b) { return random.Range(a, b + 1); }
  /// Draws a free point index (step 1 of every placer); -1, with a warning, when none is left.
  int DrawFreePoint(const std::vector<Ref<Transform>>& points, const char* group);
  /// Steps 4 and 5 of every placer.
  void Place(const TemplateRef& prefab, const Vector3& position, float yaw, int index);
  void ChangeOverToSecondRoot();
  void ShowFinale();
  void SetFortOn(int index);

  void WarnOnce(const std::string& text);

  std::string graphFiles = kDefaultGraphFile;
  std::set<std::string> warned_;
};

}  // namespace dl
