// OnScreenInputs: the on-screen input forwarder. UI events (the floating stick's output, the jump and
// sprint buttons) call these entries, which write the player's AmbrelInputs directly, with no gate.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/AmbrelInputs.h"

namespace dl {

class OnScreenInputs : public Behaviour {
 public:
  Ref<AmbrelInputs> inputs;

  void VirtualMoveInput(Vector2 virtualMoveDirection) {
    if (AmbrelInputs* in = inputs.get()) in->MoveInput(virtualMoveDirection);
  }
  void VirtualLookInput(Vector2 virtualLookDirection) {
    if (AmbrelInputs* in = inputs.get()) in->LookInput(virtualLookDirection);
  }
  void VirtualJumpInput(bool virtualJumpState) {
    if (AmbrelInputs* in = inputs.get()) in->JumpInput(virtualJumpState);
  }
  void VirtualSprintInput(bool virtualSprintState) {
    if (AmbrelInputs* in = inputs.get()) in->SprintInput(virtualSprintState);
  }
};

}  // namespace dl
