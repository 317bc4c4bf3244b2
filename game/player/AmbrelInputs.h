// AmbrelInputs: where all movement input of the player ends: move, look, jump, sprint. Device input (the
// action input component on the same object) arrives through the gated message entries; on-screen
// controls use the plain setters (through OnScreenInputs), which have no gate.
#pragma once

#include "engine/core/Math.h"
#include "engine/input/ActionInput.h"
#include "engine/scene/Component.h"

namespace dl {

class AmbrelInputs : public Behaviour, public IActionReceiver {
 public:
  Vector2 move{0, 0};  // x right, y forward; the floating stick's output may be longer than 1
  Vector2 look{0, 0};  // stored only: the look reaches the camera rig through PlayerController
  bool jump = false;   // set by input, cleared by whoever consumes it
  bool sprint = false;
  bool isRace = false;  // device move, look and jump ignored while set
  bool cursorInputForLook = true;

  // ---- device messages (gated) ----
  void OnMove(Vector2 value) override;
  void OnLook(Vector2 value) override;
  void OnJump(bool pressed) override;
  void OnSprint(bool pressed) override;

  // ---- plain setters for on-screen controls ----
  void MoveInput(Vector2 newMoveDirection) { move = newMoveDirection; }
  void LookInput(Vector2 newLookDirection) { look = newLookDirection; }
  void JumpInput(bool newJumpState) { jump = newJumpState; }
  void SprintInput(bool newSprintState) { sprint = newSprintState; }
};

}  // namespace dl
