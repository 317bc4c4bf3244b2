// The general store's trader. On its first frame it lays its shelves once: spawnCount different shelf
// templates, in an order drawn from its own generator, on its first spawnCount shelf points, as its
// children. A bought item is a copy of objSpawnTrading[n] at pointSpawn's world pose, also its child.
#pragma once

#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "game/player/Contracts.h"

namespace dl {

class Transform;

class GeneralSale final : public Behaviour, public ITraid {
 public:
  std::vector<TemplateRef> objTrading;           // shelf templates (each carries a TriggerTraiding)
  std::vector<Ref<Transform>> pointMarket;       // shelf points
  int spawnCount = 8;
  Rng random = Random::NewGenerator();           // the store's own draws; tests may reseed it
  std::vector<TemplateRef> objSpawnTrading;      // the goods, indexed by item number
  Ref<Transform> pointSpawn;

  void OnStart() override;
  bool SpawnTraid(int num) override;
};

}  // namespace dl
