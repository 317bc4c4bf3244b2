// The line spawner: the stretch routine, the nine scenery groups and their placers, and advancing the line.
#include "game/line/ObjectSpawner.h"

#include <string>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/line/BaseLight.h"
#include "game/line/FloatingPoint.h"
#include "game/line/Loco.h"
#include "game/player/HeadTrigger.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"

namespace dl {

namespace {
// These radii bound the scatter around a scenery point. The placers cast them to int and draw a
// whole offset from -r to r - 1, so 80 gives -80 to 79.
constexpr float kArkaRadius = 80.0f;
constexpr float kCityRadius = 100.0f;
constexpr float kCactusRadius = 60.0f;
constexpr float kRockRadius = 50.0f;
constexpr float kTreeRadius = 50.0f;
constexpr float kCanyonRadius = 80.0f;
constexpr float kBaseRadius = 50.0f;
constexpr float kTowerRadius = 50.0f;
constexpr float kHouseRadius = 50.0f;
constexpr int kTreeCount = 4;
constexpr int kLastArkaFacingForward = 2;   // arches at points 0-2 face 0 degrees, later ones -180
constexpr int kLastCityFacingBack = 3;      // cities at points 0-3 face 180 degrees, later ones 0
}  // namespace

// ---------------------------------------------------------------- lifecycle

void ObjectSpawner::OnCreate() { StartRoutine(LoadGraphAsync()); }

// The routine waits kDressDelay before it reads _BaseLight, so the lookup on the next line is done
// in time for the first stretch.
void ObjectSpawner::OnStart() {
  StartRoutine(SpawnAllObjectsCoroutine());
  _BaseLight = scene().FindObjectOfType<BaseLight>();
}

// ---------------------------------------------------------------- interface

void ObjectSpawner::LoadTrain(int num) {
  if (num < 0 || num >= static_cast<int>(locos.size())) {
    Log::Error("ObjectSpawner.LoadTrain: train " + std::to_string(num) + " is out of range (locos holds " +
               std::to_string(locos.size()) + "); the train is unchanged");
    return;
  }
  _Loco = locos[static_cast<size_t>(num)];
  // ParrentTransform restarts the smoke for index 0 alone, so this number must stay in step with
  // _Loco.
  locoSmoke = num;
}

void ObjectSpawner::SpawnAllObjects() { StartRoutine(SpawnAllObjectsCoroutine()); }

void ObjectSpawner::DisableAllSpawnedObjects() {
  if (!_ObjectSpawner) {
    Log::Warning("ObjectSpawner: _ObjectSpawner is not set; nothing is switched off");
    return;
  }
  const std::vector<Ref<SceneObject>>& list = _ObjectSpawner->spawnedObjects;
  // The unsigned index is tested before it is lowered: three entries are visited as 2, 1, 0, and
  // an empty list never enters the loop.
  for (size_t i = list.size(); i-- > 0;)
    if (list[i]) {
      // Marked while still active, because MarkGraph works from standing colliders; once the
      // object is off there would be none to mark.
      MarkGraph(*list[i]);
      list[i]->SetActive(false);
    }
}

// ---------------------------------------------------------------- advancing the line

void ObjectSpawner::SpawnRepeatObjects() {
  // All three tests read posPoint as it is now: the stretch routine raises it 0.1 s later.
  if (posPoint == kChangeOverPoint) ChangeOverToSecondRoot();
  // At point 5 this runs after the change-over, so the shift and the new stretch already use the
  // second root. Points 1 to 7 each start a stretch; point 8 fails this test and goes to the
  // finale below.
  if (posPoint <= kLastStretch) {
    ParrentTransform();
    StartRoutine(SpawnAllObjectsCoroutine());
  }
  if (posPoint == kFinalePoint) {
    ParrentTransform();
    ShowFinale();
  }
}

// Hands the line from the first world root to the second. It must run before ParrentTransform in
// the same trigger, since that method moves whatever parrentGame refers to at that moment.
void ObjectSpawner::ChangeOverToSecondRoot() {
  if (parrentGame) {
    if (auto* fp = parrentGame->GetComponent<FloatingPoint>()) fp->SetEnabled(false);
    else Log::Warning("ObjectSpawner: the world root '" + parrentGame->gameObject().name() + "' carries no FloatingPoint");
  }
  if (!parrentGame2) {
    Log::Error("ObjectSpawner: parrentGame2 is not set; the line stays on its first world root");
  } else {
    if (auto* fp = parrentGame2->GetComponent<FloatingPoint>()) fp->SetEnabled(true);
    else Log::Warning("ObjectSpawner: the second world root '" + parrentGame2->gameObject().name() +
                      "' carries no FloatingPoint; nothing moves over to it");
    // From here on ParrentTransform shifts this root and Place parents new scenery to it.
    parrentGame = parrentGame2;
  }

  // The hub, train, player and rails each switch to a second-root reference of their own, separate
  // from the spawner's parrentGame2. Each is checked by itself, so one unset holder does not keep
  // the others from switching.
  if (_Interactive) _Interactive->parrentGame = _Interactive->parrentGame2;
  else Log::Warning("ObjectSpawner: _Interactive is not set; the hub keeps its world root");
  if (_Loco) _Loco->parrentGame = _Loco->parrentsGame2;
  else Log::Warning("ObjectSpawner: _Loco is not set; the train keeps its world root");
  if (Player) Player->parrentGame = Player->parrentsGame2;
  else Log::Warning("ObjectSpawner: Player is not set; the body keeps its world root");
  if (_HeadTrigger) _HeadTrigger->parrentGame = _HeadTrigger->parrentGame2;
  else Log::Warning("ObjectSpawner: _HeadTrigger is not set; the rails keep their world root");

  // This root gets its single shift from the spawner here; ParrentTransform does not touch it
  // unless parrentGame refers to it.
  if (parrentGame3) {
    MarkGraph(parrentGame3->gameObject());
    parrentGame3->SetPosition(parrentGame3->position() - Vector3{0, 0, kWorldShift});
    MarkGraph(parrentGame3->gameObject());
  }
}

// Replaces the ordinary ground and rails with the final ones. No stretch routine is started on
// this path, so posPoint is not raised and the fort comes from the fixed index kFinaleFort
// instead.
void ObjectSpawner::ShowFinale() {
  SetFortOn(kFinaleFort);
  // The finale's ground lies where the ordinary one lay, so the graph's ground stays as it is.
  if (plane) plane->SetActive(false);
  if (rails) rails->SetActive(false);
  if (planeFinalOn) planeFinalOn->SetActive(true);
  // The line trigger goes with the spawner's object: nothing advances after the finale.
  gameObject().SetActive(false);
}

void ObjectSpawner::ParrentTransform() {
  if (!parrentGame) {
    Log::Error("ObjectSpawner: parrentGame is not set; the world does not move");
  } else {
    // Out of the graph where it stood, into it where it lands.
    MarkGraph(parrentGame->gameObject());
    // The shift adds up over triggers: a root starting at z 0 stands at -2500 after one and -5000
    // after two.
    parrentGame->SetPosition(parrentGame->position() - Vector3{0, 0, kWorldShift});
    MarkGraph(parrentGame->gameObject());
  }
  if (locoSmoke == 0 && smokeParticles) {
    // Clearing removes the particles emitted before the jump, and Play then starts the smoke
    // afresh at the new place.
    smokeParticles->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    smokeParticles->Play();
  }
}

void ObjectSpawner::SetFortOn(int index) {
  // A double trigger or a bound SpawnAllObjects can run posPoint past the list.
  if (index < 0 || index >= static_cast<int>(fortOn.size())) {
    Log::Warning("ObjectSpawner: no fort " + std::to_string(index) + " (fortOn holds " + std::to_string(fortOn.size()) +
                 "); none is switched on");
    return;
  }
  if (const Ref<SceneObject>& fort = fortOn[static_cast<size_t>(index)]) {
    // Activation comes before marking, the reverse of DisableAllSpawnedObjects, because the fort's
    // colliders have to be standing when the graph is marked.
    fort->SetActive(true);
    MarkGraph(*fort);
  } else Log::Warning("ObjectSpawner: fortOn[" + std::to_string(index) + "] is empty");
}

// ---------------------------------------------------------------- the stretch

Routine ObjectSpawner::SpawnAllObjectsCoroutine() {
  // Everything below runs after the wait, so parrentGame and posPoint are read as they are then,
  // not as they were when the routine was started.
  co_await WaitSeconds(kDressDelay);
  if (_BaseLight) _BaseLight->FastClear();
  else Log::Warning("ObjectSpawner: no BaseLight; the lamp registry is not cleared");
  PlaceSceneryGroups();
  // The line trigger goes off once the scenery is placed and comes back through PosState after
  // kReArmDelay, which keeps one passage from advancing the line again in between.
  if (col) col->SetEnabled(false);
  // The fort is shown before the counter rises, so stretch n shows fortOn[n]: the first run shows
  // fort 0 and leaves posPoint at 1, and the run at 7 leaves 8, the finale's value.
  SetFortOn(posPoint);
  posPoint += 1;
  StartRoutine(PosState());
}

// occupiedPoints holds bare indices with no note of which list they belong to. Without the
// clearing between groups, an arch on point 2 would also block city point 2. The last clear leaves
// the set empty for the next stretch.
void ObjectSpawner::PlaceSceneryGroups() {
  SpawnArkas();
  occupiedPoints.clear();
  SpawnCities();
  occupiedPoints.clear();
  SpawnCacti();
  occupiedPoints.clear();
  SpawnRocks();
  occupiedPoints.clear();
  SpawnTrees();
  occupiedPoints.clear();
  SpawnCanyons();
  occupiedPoints.clear();
  SpawnBases();
  occupiedPoints.clear();
  SpawnTowers();
  occupiedPoints.clear();
  SpawnHouses();
  occupiedPoints.clear();
}

Routine ObjectSpawner::PosState() {
  co_await WaitSeconds(kReArmDelay);
  if (col) col->SetEnabled(true);
}

// ---------------------------------------------------------------- the nine groups

void ObjectSpawner::SpawnArkas() {
  // The placers read spawnRadius from the shared field, so each group has to set its own value
  // before its first placement.
  spawnRadius = kArkaRadius;
  const int count = Draw(0, 1);
  for (int i = 0; i < count; ++i) SpawnArkaObject(arkaPoints, arkaPrefabs);
}

void ObjectSpawner::SpawnCities() {
  spawnRadius = kCityRadius;
  // One of the three possible draws, 0, gives a city; 1 and 2 give none.
  const int count = Draw(0, 2) == 0 ? 1 : 0;
  for (int i = 0; i < count; ++i) SpawnCityObject(cityPoints, cityPrefabs);
}

void ObjectSpawner::SpawnCacti() {
  spawnRadius = kCactusRadius;
  // Gives 14 or 15 pieces. Each takes a point of its own, so a shorter point list yields fewer
  // pieces, with a warning for each one lacking.
  const int count = Draw(14, 15);
  for (int i = 0; i < count; ++i) SpawnOneObject(cactusPoints, cactusPrefabs);
}

void ObjectSpawner::SpawnRocks() {
  spawnRadius = kRockRadius;
  const int count = Draw(7, 9);
  for (int i = 0; i < count; ++i) SpawnOneObject(rockPoints, rockPrefabs);
}

void ObjectSpawner::SpawnTrees() {
  spawnRadius = kTreeRadius;
  for (int i = 0; i < kTreeCount; ++i) SpawnOneObject(treePoints, treePrefabs);
}

void ObjectSpawner::SpawnCanyons() {
  spawnRadius = kCanyonRadius;
  // 0 to (points - 1); with no points at all there is nothing to draw from.
  const int points = static_cast<int>(canyonPoints.size());
  // Five points give 0 to 4 canyons, so at least one point stays free; a single point gives none.
  const int count = points > 0 ? Draw(0, points - 1) : 0;
  for (int i = 0; i < count; ++i) SpawnOneObject(canyonPoints, canyonPrefabs);
}

void ObjectSpawner::SpawnBases() {
  spawnRadius = kBaseRadius;
  // As with the cities, one draw of three gives a base, though here the winning value is 2.
  const int count = Draw(0, 2) == 2 ? 1 : 0;
  for (int i = 0; i < count; ++i) SpawnObject(basePoints, basePrefabs);
}

void ObjectSpawner::SpawnTowers() {
  spawnRadius = kTowerRadius;
  const int count = Draw(1, 2);
  for (int i = 0; i < count; ++i) SpawnOneObject(towerPoints, towerPrefabs);
}

void ObjectSpawner::SpawnHouses() {
  spawnRadius = kHouseRadius;
  const int count = Draw(4, 5);
  for (int i = 0; i < count; ++i) SpawnObject(housePoints, housePrefabs);
}

// ---------------------------------------------------------------- the placers

void ObjectSpawner::WarnOnce(const std::string& text) {
  // Broken scene data would repeat the same line for every object of every stretch.
  if (warned_.insert(text).second) Log::Warning(text);
}

// Counts the taken indices that fit this list, then redraws until it hits a free one: with 4
// points and {0, 2} taken, it returns 1 or 3. An empty list returns -1 as well. The index is not
// reserved here; the caller must insert it into occupiedPoints, directly or through Place.
int ObjectSpawner::DrawFreePoint(const std::vector<Ref<Transform>>& points, const char* group) {
  const int n = static_cast<int>(points.size());
  int occupied = 0;
  for (int i : occupiedPoints)
    if (i >= 0 && i < n) ++occupied;
  // The redraw loop below would never end once every point is taken.
  if (occupied >= n) {
    Log::Warning(std::string("ObjectSpawner: no free ") + group + " point is left (" + std::to_string(n) +
                 " points); one object fewer is placed");
    return -1;
  }
  int index = Draw(0, n - 1);
  while (occupiedPoints.count(index) != 0) index = Draw(0, n - 1);
  return index;
}

void ObjectSpawner::Place(const TemplateRef& prefab, const Vector3& position, float yaw, int index) {
  Transform* root = parrentGame.get();
  if (!root) WarnOnce("ObjectSpawner: parrentGame is not set; scenery is placed at the scene root");
  SceneObject* obj = scene().Instantiate(prefab, position, Quaternion::Euler(0.0f, yaw, 0.0f), root);
  // The point is used up even when Instantiate returns nothing, so the next piece of the group
  // draws another one.
  occupiedPoints.insert(index);
  if (obj) {
    // LoadGraphAsync walks this list to mark pieces placed before the graph was loaded, and
    // DisableAllSpawnedObjects uses it to switch them off.
    spawnedObjects.emplace_back(obj);
    MarkGraph(*obj);
  }
}

namespace {
// The point's world position, or false (with a warning) for a point that is gone.
bool PointPosition(const std::vector<Ref<Transform>>& points, int index, const char* group, Vector3& out) {
  // The index must come from DrawFreePoint, which keeps it inside the list; there is no range
  // check here.
  const Ref<Transform>& p = points[static_cast<size_t>(index)];
  if (!p) {
    Log::Warning(std::string("ObjectSpawner: ") + group + " point " + std::to_string(index) + " is missing; skipped");
    return false;
  }
  out = p->position();
  return true;
}
}  // namespace

void ObjectSpawner::SpawnObject(const std::vector<Ref<Transform>>& points, const std::vector<TemplateRef>& prefabs) {
  // An empty list ends the call silently, and also keeps the template draw below from running on
  // an empty range.
  if (points.empty() || prefabs.empty()) return;
  const int index = DrawFreePoint(points, "ground");
  if (index < 0) return;
  Vector3 p;
  if (!PointPosition(points, index, "ground", p)) {
    // A missing point is marked as taken, so later pieces of this group do not draw it again.
    occupiedPoints.insert(index);
    return;
  }
  const int r = static_cast<int>(spawnRadius);
  const int o = Draw(-r, r - 1);
  const float angle = Random::Range(0.0f, 360.0f);
  // The upper bound of Range is excluded, so three templates give 0 to 2.
  const TemplateRef& prefab = prefabs[static_cast<size_t>(random.Range(0, static_cast<int>(prefabs.size())))];
  if (!prefab) {
    WarnOnce("ObjectSpawner: an empty template in a ground group; skipped");
    occupiedPoints.insert(index);
    return;
  }
  const float of = static_cast<float>(o);
  // One offset serves both axes and the height is fixed at 0: point (100, 5, 200) with offset -20
  // places at (80, 0, 180).
  Place(prefab, {p.x + of, 0.0f, p.z + of}, angle, index);
}

void ObjectSpawner::SpawnOneObject(const std::vector<Ref<Transform>>& points, const TemplateRef& prefab) {
  // Checked first because the template's name is used below to label warnings about the points.
  if (!prefab) {
    WarnOnce("ObjectSpawner: a scenery group has no template; nothing is placed");
    return;
  }
  const int index = DrawFreePoint(points, prefab->name().c_str());
  if (index < 0) return;
  Vector3 p;
  if (!PointPosition(points, index, prefab->name().c_str(), p)) {
    occupiedPoints.insert(index);
    return;
  }
  const int r = static_cast<int>(spawnRadius);
  const float o = static_cast<float>(Draw(-r, r - 1));
  const float angle = Random::Range(0.0f, 360.0f);
  // One offset on both axes: the scatter runs along a diagonal.
  Place(prefab, {p.x + o, p.y, p.z + o}, angle, index);
}

void ObjectSpawner::SpawnArkaObject(const std::vector<Ref<Transform>>& points, const TemplateRef& prefab) {
  if (!prefab) {
    WarnOnce("ObjectSpawner: arkaPrefabs is not set; no arch is placed");
    return;
  }
  const int index = DrawFreePoint(points, "arch");
  if (index < 0) return;
  Vector3 p;
  if (!PointPosition(points, index, "arch", p)) {
    occupiedPoints.insert(index);
    return;
  }
  const int r = static_cast<int>(spawnRadius);
  const float o = static_cast<float>(Draw(-r, r - 1));
  // The scatter runs along z alone, so the arch keeps its point's x and height. Point 2 gives yaw
  // 0, point 3 gives -180.
  Place(prefab, {p.x, p.y, p.z + o}, index <= kLastArkaFacingForward ? 0.0f : -180.0f, index);
}

void ObjectSpawner::SpawnCityObject(const std::vector<Ref<Transform>>& points, const TemplateRef& prefab) {
  if (!prefab) {
    WarnOnce("ObjectSpawner: cityPrefabs is not set; no city is placed");
    return;
  }
  const int index = DrawFreePoint(points, "city");
  if (index < 0) return;
  Vector3 p;
  if (!PointPosition(points, index, "city", p)) {
    occupiedPoints.insert(index);
    return;
  }
  const int r = static_cast<int>(spawnRadius);
  const float o = static_cast<float>(Draw(-r, r - 1));
  // Like the arch it keeps the point's x, but the height is set to 0 whatever the point's own is.
  // Point 3 gives yaw 180, point 4 gives 0.
  Place(prefab, {p.x, 0.0f, p.z + o}, index <= kLastCityFacingBack ? 180.0f : 0.0f, index);
}

}  // namespace dl
