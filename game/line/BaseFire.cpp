/*
 * Finds a free fire by its active flag alone; asking does not reserve it.
 */
#include "game/line/BaseFire.h"

#include "engine/scene/SceneObject.h"

namespace dl {

SceneObject* BaseFire::GetAvailableLight() const {
  for (const Ref<SceneObject>& fire : availableLights)
    if (fire && !fire->activeSelf()) return fire.get();
  return nullptr;
}

}  // namespace dl
