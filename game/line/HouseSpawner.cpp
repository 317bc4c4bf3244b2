/*
 * Fills a house with props and zombies. OnStart sets how many attempts are made, Pick chooses a
 * free point and a template for either kind, and the spawn methods place the copy and mark the
 * point as used. The used lists are what keeps two objects off the same point, so each successful
 * pick must be followed by an entry there.
 */
#include "game/line/HouseSpawner.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace dl {

void HouseSpawner::OnStart() {
  const int props = random.Range(4, 6);  // 4 or 5
  for (int i = 0; i < props; ++i) SpawnProp();
  const int zombies = random.Range(3, 5);  // 3 or 4
  for (int i = 0; i < zombies; ++i) SpawnZombie();
}

bool HouseSpawner::Pick(const std::vector<Ref<Transform>>& points, const std::vector<TemplateRef>& prefabs,
                        const std::vector<Ref<Transform>>& used, Transform*& point, TemplateRef& prefab) {
  if (points.empty() || prefabs.empty()) return false;
  std::vector<int> free;
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    Transform* p = points[static_cast<size_t>(i)].get();
    if (!p) continue;  // a point destroyed or never set is never free
    // Compares the transforms, not their indexes, so a point listed twice counts as taken in both
    // places.
    const bool taken = std::any_of(used.begin(), used.end(), [p](const Ref<Transform>& u) { return u.get() == p; });
    if (!taken) free.push_back(i);
  }
  if (free.empty()) return false;
  // Drawing among the free entries needs no retries: with indexes 0, 2 and 3 free, a draw of 1
  // gives point 2.
  const int index = free[static_cast<size_t>(random.Range(0, static_cast<int>(free.size())))];
  point = points[static_cast<size_t>(index)].get();
  prefab = prefabs[static_cast<size_t>(random.Range(0, static_cast<int>(prefabs.size())))];
  return true;
}

void HouseSpawner::SpawnProp() {
  Transform* point = nullptr;
  TemplateRef prefab;
  if (!Pick(pointsProps, propsPrefabs, usedPointsProps, point, prefab)) return;
  const Vector2 c = Random::insideUnitCircle();
  const float a = Random::Range(0.0f, 360.0f);
  const Vector3 p = point->position();
  // The circle's y offset goes to world z, so the scatter is horizontal; one angle on all three
  // axes leaves the prop tumbled.
  scene().Instantiate(prefab, {p.x + c.x * spawnRadius, p.y, p.z + c.y * spawnRadius}, Quaternion::Euler(a, a, a),
                      &transform());
  usedPointsProps.emplace_back(point);
}

void HouseSpawner::SpawnZombie() {
  Transform* point = nullptr;
  TemplateRef prefab;
  if (!Pick(pointsZombies, zombiePrefabs, usedPointsZombies, point, prefab)) return;
  const Vector2 c = Random::insideUnitCircle();
  const float a = Random::Range(0.0f, 360.0f);
  const Vector3 p = point->position();
  // Turned about the vertical axis only, so the zombie stays upright.
  scene().Instantiate(prefab, {p.x + c.x * spawnRadius, kZombieHeight, p.z + c.y * spawnRadius},
                      Quaternion::Euler(0.0f, a, 0.0f), &transform());
  usedPointsZombies.emplace_back(point);
}

}  // namespace dl
