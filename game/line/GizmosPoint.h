// GizmosPoint: an editor marker (a wire sphere of detectionRadius around its object, drawn while selected
// in an editor). It has no effect in the game and draws nothing there.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dl {

class GizmosPoint : public Behaviour {
 public:
  float detectionRadius = 10.0f;
  Color col = Color::white();
};

}  // namespace dl
