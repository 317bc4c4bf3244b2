/*
 * Gathers the listed transforms under this object on each enabling; an empty entry costs a warning
 * and the rest still move.
 */
#include "game/line/FloatingPoint.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

namespace dl {

void FloatingPoint::OnEnable() {
  for (const Ref<Transform>& plant : plants) {
    if (!plant) {
      Log::Warning("Один из элементов plants равен null!");
      continue;
    }
    plant->SetParent(&transform(), true);
  }
}

}  // namespace dl
