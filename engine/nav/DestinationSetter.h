// DestinationSetter: while enabled, copies its target's world position to the PathAgent on the same
// object every frame (in OnUpdate, so the agent walks towards it the same frame). While disabled, or
// once the target is gone, the agent keeps going to the last destination it was given.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace dl {

class PathAgent;

class DestinationSetter : public Behaviour {
 public:
  Ref<Transform> target;

  void OnUpdate() override;

 private:
  Ref<PathAgent> agent_;
};

}  // namespace dl
