// HouseSpawner: furnishes the house it sits on, once, on its first frame: 4 or 5 props, then 3 or 4
// zombies, each at a point not used before (a kind with fewer free points places fewer). Counts, points
// and templates come from the component's own generator; the scatter inside the unit circle and the angle
// from the shared random source. Everything is created under the house, so it moves with the house.
#pragma once

#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

namespace dl {

class Transform;

class HouseSpawner : public Behaviour {
 public:
  static constexpr float kZombieHeight = -0.35f;

  std::vector<Ref<Transform>> pointsProps;
  std::vector<Ref<Transform>> pointsZombies;
  std::vector<TemplateRef> propsPrefabs;
  std::vector<TemplateRef> zombiePrefabs;
  float spawnRadius = 1.0f;
  std::vector<Ref<Transform>> usedPointsProps;
  std::vector<Ref<Transform>> usedPointsZombies;
  Rng random = Random::NewGenerator();

  void OnStart() override;
  /// One prop at a free prop point; nothing when no point is free or a list is empty.
  void SpawnProp();
  /// One zombie at a free zombie point, standing at world height -0.35.
  void SpawnZombie();

 private:
  /// Picks a free point and a template; false (nothing drawn from the generator) when there is none.
  bool Pick(const std::vector<Ref<Transform>>& points, const std::vector<TemplateRef>& prefabs,
            const std::vector<Ref<Transform>>& used, Transform*& point, TemplateRef& prefab);
};

}  // namespace dl
