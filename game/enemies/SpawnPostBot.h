// SpawnPostBot: the zone spawner on a trigger. On its first frame it scatters 11 props over its prop points
// (at most one a point). While a collider tagged "Player" stands inside, it creates one enemy at once on each
// entry and then one every spawnInterval s: element 0 of botPrefabs (the zombie) while fewer than maxZombies
// were made, element 1 (the vampire) while fewer than maxVampires; one of the open kinds at random, at a
// random spawn point, as its child. The caps count what it ever made: once both are reached it never spawns
// again, however many of its enemies died.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Template.h"
#include "game/enemies/OnceLog.h"

namespace dl {

class SpawnPostBot : public Behaviour {
 public:
  static constexpr int kPropsMin = 11;
  static constexpr int kPropsMaxExclusive = 12;

  std::vector<Ref<Transform>> spawnPoints;
  std::vector<TemplateRef> botPrefabs;  // 0 the zombie, 1 the vampire
  int maxZombies = 10;
  int maxVampires = 10;
  float spawnInterval = 0.0f;
  std::vector<Ref<Transform>> pointsProps;
  std::vector<TemplateRef> propsPrefabs;
  float spawnRadius = 0.0f;
  int currentZombieCount = 0;
  int currentVampireCount = 0;
  bool isPlayerInRange = false;
  std::vector<Ref<Transform>> usedPointsProps;

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  Routine SpawnBots();
  bool IsSpawning() const { return static_cast<bool>(loop_); }

 private:
  void SpawnProp();
  void SpawnOne();

  RoutineHandle loop_;
  OnceLog missing_;
};

}  // namespace dl
