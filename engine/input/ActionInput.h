// ActionInput: the action-based input component. Each frame, right after the input is latched (before any
// fixed step or update), it computes four actions and sends each one that changed to every
// IActionReceiver on its own object (found with GetComponents, enabled or not):
//   move   WASD or the arrows as a normalised composite (diagonals have length 1); else the gamepad's left
//          stick when one is connected
//   look   the mouse movement of the frame in pixels; else the gamepad's right stick
//   jump   Space or the gamepad's south button
//   sprint either Shift or the left stick press
// Keyboard and mouse win over the gamepad while they give a non-zero value. Changes include the release:
// letting go sends false, and move/look send (0, 0) once when they come to rest. Values are compared
// exactly. When the component is disabled (or its object switched off) it sends the release of every
// action that is not at rest, so receivers are never left holding a key; on enable it starts from rest.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dl {

class IActionReceiver {
 public:
  virtual ~IActionReceiver() = default;
  virtual void OnMove(Vector2) {}
  virtual void OnLook(Vector2) {}
  virtual void OnJump(bool) {}
  virtual void OnSprint(bool) {}
};

class ActionInput : public Behaviour {
 public:
  /// The values last sent.
  Vector2 move() const { return move_; }
  Vector2 look() const { return look_; }
  bool jump() const { return jump_; }
  bool sprint() const { return sprint_; }

  void OnEnable() override;
  void OnDisable() override;

  /// Engine side: called by the input system once per frame.
  void Process();

 private:
  void Send(Vector2 move, Vector2 look, bool jump, bool sprint);
  Vector2 move_, look_;
  bool jump_ = false, sprint_ = false;
};

}  // namespace dl
