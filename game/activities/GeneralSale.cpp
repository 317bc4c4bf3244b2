/*
 * Lays out random shelves once at the start and later sells goods by index. The two halves use
 * separate template lists and points, sharing only the parent, which is this object's transform.
 */
#include "game/activities/GeneralSale.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace dl {

void GeneralSale::OnStart() {
  const int k = spawnCount;
  // Both lists must cover spawnCount before anything is placed; a shorter one leaves the store
  // with no shelves at all.
  if (static_cast<int>(objTrading.size()) < k || static_cast<int>(pointMarket.size()) < k) {
    Log::Error(Format("Нужно минимум {0} объектов и {1} точек", k, k));
    return;
  }
  // Drawing from a copy leaves objTrading whole while picked entries are removed, so no entry is
  // used twice. With 10 templates and 8 shelves, the pool shrinks from 10 to 3 before the last
  // pick.
  std::vector<TemplateRef> pool = objTrading;
  for (int i = 0; i < k; ++i) {
    const int pick = random.Range(0, static_cast<int>(pool.size()));
    // Copied by value because the erase below would invalidate a reference into the pool.
    const TemplateRef shelf = pool[static_cast<size_t>(pick)];
    pool.erase(pool.begin() + pick);
    const Transform* point = pointMarket[static_cast<size_t>(i)].get();
    if (!point) {
      Log::Error(Format("GeneralSale: shelf point {0} is missing; that shelf stays empty", i));
      continue;
    }
    scene().Instantiate(shelf, point->position(), point->rotation(), &transform());
  }
}

bool GeneralSale::SpawnTraid(int num) {
  const int count = static_cast<int>(objSpawnTrading.size());
  if (num < 0 || num >= count) {
    Log::Error(Format("GeneralSale: no goods number {0} ({1} goods); nothing was sold", num, count));
    return false;
  }
  if (!pointSpawn) {
    Log::Error("GeneralSale: pointSpawn is not set; nothing was sold");
    return false;
  }
  const TemplateRef& goods = objSpawnTrading[static_cast<size_t>(num)];
  if (!goods) {
    Log::Error(Format("GeneralSale: goods number {0} has no template; nothing was sold", num));
    return false;
  }
  return scene().Instantiate(goods, pointSpawn->position(), pointSpawn->rotation(), &transform()) != nullptr;
}

}  // namespace dl
