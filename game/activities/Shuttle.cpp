/*
 * Moves a piece to and fro between two bounds whose positions are read afresh each frame, so a
 * bound may itself move. Reaching a bound clears the flag for that direction and starts a rest,
 * whose end raises the other flag.
 */
#include "game/activities/Shuttle.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

void Shuttle::OnLateUpdate() {
  const Transform* lower = Lower();
  const Transform* upper = Upper();
  if (!lower || !upper) {
    // warned_ keeps this to one log line per piece instead of one per frame.
    if (!warned_) Log::Error(TypeName() + " '" + gameObject().name() + "': a bound is not set; the piece stays");
    warned_ = true;
    return;
  }
  const int axis = Axis();
  const float lo = lower->position()[axis];
  const float hi = upper->position()[axis];
  const float u = transform().position()[axis];

  if (u >= hi) {
    isCheckStart = false;
    if (!IsRunning(upperRest_)) upperRest_ = StartRoutine(RestThenBack());
  }
  if (u <= lo) {
    isCheckBack = false;
    if (!IsRunning(lowerRest_)) lowerRest_ = StartRoutine(RestThenStart());
  }
  const float step = speed * Time::deltaTime();
  auto clampThenMove = [&](float sign) {
    Vector3 p = transform().position();
    // Clamping before the step stops overshoot from adding up: with hi at 10, a piece at 10.2 is
    // put back to 10 and steps from there.
    p[axis] = Mathf::Clamp(p[axis], lo, hi);
    transform().SetPosition(p);
    transform().Translate(Travel() * (sign * step), Space::Self);
  };
  if (isCheckStart) clampThenMove(1.0f);
  if (isCheckBack) clampThenMove(-1.0f);
}

Routine Shuttle::RestThenBack() {
  co_await WaitSeconds(timer);
  isCheckBack = true;
}

Routine Shuttle::RestThenStart() {
  co_await WaitSeconds(timer);
  isCheckStart = true;
}

}  // namespace dl
