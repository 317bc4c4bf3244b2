/*
 * Turns the input latched by InputSystem into change messages. Enabling puts the component on the
 * system's list, the system then calls Process at frame begin, and Process hands the values it
 * computed to Send. Send compares them with the last values sent, the only state kept between
 * frames, so the release on disable passes through the same filter as an ordinary frame.
 */
#include "engine/input/ActionInput.h"

#include "engine/input/InputSystem.h"
#include "engine/scene/Engine.h"

namespace dl {

namespace {
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
bool IsZero(Vector2 v) { return v.x == 0.0f && v.y == 0.0f; }
}  // namespace

void ActionInput::OnEnable() {
  // Back to rest before registering, so a key already held at this moment differs from the stored
  // state and is sent by the next Process.
  move_ = look_ = Vector2::zero();
  jump_ = sprint_ = false;
  Engine::Current().System<InputSystem>().Register(*this);
}

void ActionInput::OnDisable() {
  Send(Vector2::zero(), Vector2::zero(), false, false);
  // Looks up without creating anything: with no engine or no input system there is no list to
  // leave.
  if (Engine* e = Engine::TryCurrent())
    if (InputSystem* s = e->FindSystem<InputSystem>()) s->Unregister(*this);
}

void ActionInput::Process() {
  Engine* e = Engine::TryCurrent();
  const InputSystem* in = e ? e->FindSystem<InputSystem>() : nullptr;
  if (!in) return;

  Vector2 keys{0, 0};
  if (in->Held(KeyCode::D) || in->Held(KeyCode::RightArrow)) keys.x += 1.0f;
  if (in->Held(KeyCode::A) || in->Held(KeyCode::LeftArrow)) keys.x -= 1.0f;
  if (in->Held(KeyCode::W) || in->Held(KeyCode::UpArrow)) keys.y += 1.0f;
  if (in->Held(KeyCode::S) || in->Held(KeyCode::DownArrow)) keys.y -= 1.0f;
  // D and W give (1, 1), which becomes about (0.71, 0.71). A and D together cancel to zero, which
  // also lets the stick take over below.
  if (!IsZero(keys)) keys = keys.normalized();

  const GamepadState& pad = in->gamepad();
  Vector2 move = keys;
  if (IsZero(move) && pad.connected) move = pad.leftStick;
  Vector2 look = in->mouseDelta();
  if (IsZero(look) && pad.connected) look = pad.rightStick;
  bool jump = in->Held(KeyCode::Space) || (pad.connected && pad.buttonSouth);
  bool sprint = in->Held(KeyCode::LeftShift) || in->Held(KeyCode::RightShift) ||
                (pad.connected && pad.leftStickButton);
  Send(move, look, jump, sprint);
}

void ActionInput::Send(Vector2 move, Vector2 look, bool jump, bool sprint) {
  bool moveChanged = !Same(move, move_), lookChanged = !Same(look, look_);
  bool jumpChanged = jump != jump_, sprintChanged = sprint != sprint_;
  if (!moveChanged && !lookChanged && !jumpChanged && !sprintChanged) return;
  // Stored before the loop, so a receiver that calls move() or jump() from its callback reads the
  // new values.
  move_ = move;
  look_ = look;
  jump_ = jump;
  sprint_ = sprint;
  // Receivers are looked up per change, so ones added later are found; a receiver on this object that
  // is itself disabled still gets the message, as the messages go to the object.
  for (IActionReceiver* r : GetComponents<IActionReceiver>()) {
    if (moveChanged) r->OnMove(move);
    if (lookChanged) r->OnLook(look);
    if (jumpChanged) r->OnJump(jump);
    if (sprintChanged) r->OnSprint(sprint);
  }
}

}  // namespace dl
