/*
 * Scatters props once at the start, then creates enemies from a routine that the trigger callbacks
 * start and stop. Entry sets isPlayerInRange and starts SpawnBots, which calls SpawnOne and waits
 * in turn; exit clears the flag and stops the routine. Props and enemies keep separate records,
 * usedPointsProps for the first and the two counters for the second. Both passes filter out unset
 * points before drawing one at random.
 */
#include "game/enemies/SpawnPostBot.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

namespace {
enum Key { kNoZombie, kNoVampire, kNoSpawnPoint };
}

void SpawnPostBot::OnStart() {
  // The integer Range leaves out its upper bound, so 11 to 12 draws 11. The list draws below rely
  // on the same rule when they pass size() as the bound.
  const int props = Random::Range(kPropsMin, kPropsMaxExclusive);
  for (int i = 0; i < props; ++i) SpawnProp();
}

void SpawnPostBot::SpawnProp() {
  // 1.
  if (pointsProps.empty() || propsPrefabs.empty()) return;
  // 2.
  std::vector<Transform*> free;
  // Points are compared by the transform they refer to, so one listed twice is taken in both
  // places after a single prop.
  for (const Ref<Transform>& p : pointsProps) {
    if (!p) continue;
    const bool used = std::any_of(usedPointsProps.begin(), usedPointsProps.end(),
                                  [&p](const Ref<Transform>& u) { return u.get() == p.get(); });
    if (!used) free.push_back(p.get());
  }
  if (free.empty()) return;
  Transform* point = free[static_cast<size_t>(Random::Range(0, static_cast<int>(free.size())))];
  // 3.
  const TemplateRef& prefab = propsPrefabs[static_cast<size_t>(Random::Range(0, static_cast<int>(propsPrefabs.size())))];
  // An unset prefab ends the attempt before the point is marked: the point stays free, but the
  // attempt is not repeated and one prop fewer appears.
  if (!prefab) return;
  // 4.
  const Vector2 c = Random::insideUnitCircle();
  // The prop lands within spawnRadius of the point and keeps its height: c = (0.5, -0.5) with
  // spawnRadius 2 moves x by 1 and z by -1.
  const Vector3 at = point->position();
  const Vector3 position{at.x + c.x * spawnRadius, at.y, at.z + c.y * spawnRadius};
  // 5.-6. The prop's own rotation is only known once it is built; its quaternion's x and z are taken as
  // degrees, so a prop leans at most one degree whatever its template's tilt.
  const float yaw = Random::Range(0.0f, 360.0f);
  SceneObject* prop = scene().Instantiate(prefab, &transform());
  if (prop) {
    const Quaternion q = prop->transform().localRotation();
    prop->transform().SetPositionAndRotation(position, Quaternion::Euler(q.x, yaw, q.z));
  }
  usedPointsProps.emplace_back(point);
}

void SpawnPostBot::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  isPlayerInRange = true;
  // A second tagged collider entering while loop_ is set starts no second loop, which would double
  // the spawn rate.
  if (!loop_) loop_ = StartRoutine(SpawnBots());
}

void SpawnPostBot::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  isPlayerInRange = false;
  if (loop_) {
    StopRoutine(loop_);
    loop_ = {};
  }
}

Routine SpawnPostBot::SpawnBots() {
  for (;;) {
    // The loop ends with its handle still set, so no later entry starts another.
    if (currentZombieCount >= maxZombies && currentVampireCount >= maxVampires) co_return;
    if (isPlayerInRange) SpawnOne();
    co_await WaitSeconds(spawnInterval);
  }
}

void SpawnPostBot::SpawnOne() {
  const std::string who = "SpawnPostBot '" + gameObject().name() + "'";
  // Holds indexes into botPrefabs, not counts. With 10 of 10 zombies made and a vampire template
  // set it is {1}, so the draw gives position 0 and kind becomes 1.
  std::vector<int> candidates;
  if (currentZombieCount < maxZombies) {
    if (!botPrefabs.empty() && botPrefabs[0]) candidates.push_back(0);
    else missing_.Warning(kNoZombie, who + ": botPrefabs[0] (the zombie) is not set; no zombies come");
  }
  if (currentVampireCount < maxVampires) {
    if (botPrefabs.size() > 1 && botPrefabs[1]) candidates.push_back(1);
    else missing_.Warning(kNoVampire, who + ": botPrefabs[1] (the vampire) is not set; no vampires come");
  }
  // Reached when the kinds still open have no template. Nothing is counted, so the loop goes on
  // and tries again after its wait.
  if (candidates.empty()) return;
  const int kind = candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];

  std::vector<Transform*> points;
  for (const Ref<Transform>& p : spawnPoints)
    if (p) points.push_back(p.get());
  if (points.empty()) {
    missing_.Warning(kNoSpawnPoint, who + ": no spawn point is set; nothing is spawned");
    return;
  }
  Transform* point = points[static_cast<size_t>(Random::Range(0, static_cast<int>(points.size())))];
  scene().Instantiate(botPrefabs[static_cast<size_t>(kind)], point->position(), Quaternion::identity(), &transform());
  // These counters are what ends SpawnBots; the early returns above leave them as they were.
  if (kind == 0) ++currentZombieCount;
  else ++currentVampireCount;
}

}  // namespace dl
