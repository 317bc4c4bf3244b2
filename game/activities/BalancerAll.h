// A spinner that turns its object after every frame by px, py, pz degrees about its own axes (a fixed
// amount a frame, so its speed follows the frame rate). The three angles compose as one Euler turn.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace dl {

class BalancerAll final : public Behaviour {
 public:
  float px = 0, py = 0, pz = 0;

  void OnLateUpdate() override { transform().Rotate(Vector3{px, py, pz}, Space::Self); }
};

}  // namespace dl
