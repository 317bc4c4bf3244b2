// FloatingPoint: marks a world root. Each time it becomes enabled (and when the scene starts with it on)
// it puts every entry of plants under its own object, keeping their world poses; the line dressing
// switches it on for the second root at the change-over, so the train, the rails and the station move over.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Transform;

class FloatingPoint : public Behaviour {
 public:
  std::vector<Ref<Transform>> plants;

  void OnEnable() override;
};

}  // namespace dl
