/*
 * Swings a piece between two rotations. Reaching one clears the flag that drove the piece there
 * and starts a rest, and the end of the rest raises the opposite flag.
 */
#include "game/activities/Seesaw.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace dl {

float Seesaw::Read(const Quaternion& q) const {
  // A rotation with x 0.1 and w -0.99 reads as -0.1, just like its twin with x -0.1 and w 0.99.
  const float sign = q.w < 0 ? -1.0f : 1.0f;
  return sign * (TestedComponent() == 0 ? q.x : q.z);
}

void Seesaw::OnLateUpdate() {
  const Quaternion now = transform().rotation();
  if (Read(now) >= Read(rot)) {
    isCheckStart = false;
    // The reach test stays true throughout the rest, so without this check every frame would start
    // another routine.
    if (!IsRunning(towardsRot2_)) towardsRot2_ = StartRoutine(RestThenBack());
  }
  if (Read(now) <= Read(rot2)) {
    isCheckBack = false;
    if (!IsRunning(towardsRot_)) towardsRot_ = StartRoutine(RestThenStart());
  }
  const float step = speed * Time::deltaTime();
  if (isCheckStart) TurnTowards(rot, step);
  if (isCheckBack) TurnTowards(rot2, step);
}

void Seesaw::TurnTowards(const Quaternion& target, float maxDegrees) {
  const Quaternion now = transform().rotation();
  if (Quaternion::Angle(now, target) <= maxDegrees) transform().SetRotation(target);
  else transform().SetRotation(Quaternion::RotateTowards(now, target, maxDegrees));
}

Routine Seesaw::RestThenBack() {
  co_await WaitSeconds(timer);
  isCheckBack = true;
}

Routine Seesaw::RestThenStart() {
  co_await WaitSeconds(timer);
  isCheckStart = true;
}

}  // namespace dl
