/*
 * Sells goods by index, checking the number, the point and the template in that order. It returns
 * true only when a copy was really created, so the caller can tell a sale from a refusal.
 */
#include "game/activities/CounterTrader.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace dl {

bool CounterTrader::SpawnTraid(int num) {
  const int count = static_cast<int>(prefab.size());
  // The signed count makes a negative num fail here instead of becoming a huge index; with 3
  // goods, 0 to 2 pass.
  if (num < 0 || num >= count) {
    Log::Error(Format("{0}: no goods number {1} ({2} goods); nothing was sold", TypeName(), num, count));
    return false;
  }
  if (!pointSpawn) {
    Log::Error(TypeName() + ": pointSpawn is not set; nothing was sold");
    return false;
  }
  const TemplateRef& goods = prefab[static_cast<size_t>(num)];
  if (!goods) {
    Log::Error(Format("{0}: goods number {1} has no template; nothing was sold", TypeName(), num));
    return false;
  }
  return scene().Instantiate(goods, pointSpawn->position(), pointSpawn->rotation()) != nullptr;
}

}  // namespace dl
