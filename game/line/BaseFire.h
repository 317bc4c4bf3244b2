// BaseFire: the pool of fire objects (scene-filled). An inactive entry is free, an active one burns.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class SceneObject;

class BaseFire : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> availableLights;

  /// The first free fire in list order, or nullptr when every one burns (destroyed entries are skipped).
  SceneObject* GetAvailableLight() const;
};

}  // namespace dl
