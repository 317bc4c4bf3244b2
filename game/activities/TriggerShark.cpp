/*
 * Moves one transform round a closed loop of points. OnStart checks the set-up and switches the
 * component off if it cannot run; OnUpdate steers, moves and picks the next point through
 * numberPoint.
 */
#include "game/activities/TriggerShark.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

namespace {
// Compared with a squared distance, so it means 0.00001 units.
constexpr float kArrived = 1e-10f;
}

void TriggerShark::OnStart() {
  if (static_cast<int>(points.size()) < kLoop || !shark) {
    Log::Error(Format("TriggerShark '{0}': {1} points and {2}; six points and a shark are needed, so it stays",
                      gameObject().name(), static_cast<int>(points.size()), shark ? "a shark" : "no shark"));
    SetEnabled(false);
  }
}

void TriggerShark::OnUpdate() {
  if (numberPoint < 0 || numberPoint >= kLoop) {
    Log::Error(Format("TriggerShark: numberPoint {0} is outside 0-5; starting again at 0", numberPoint));
    numberPoint = 0;
  }
  const Transform* target = points[static_cast<size_t>(numberPoint)].get();
  if (!shark || !target) return;
  const Vector3 p = target->position();
  const Vector3 here = shark->position();
  // One value serves as blend fraction and as distance: at speed 6 and a 0.02 s frame, 0.12 of the
  // turn and 0.12 units.
  const float step = speed * Time::deltaTime();
  // Looking along a zero vector has no answer: the shark keeps its heading on the point itself.
  if ((p - here).sqrMagnitude() > 0)
    shark->SetRotation(Quaternion::Lerp(shark->rotation(), Quaternion::LookRotation(p - here), step));
  shark->SetPosition(Vector3::MoveTowards(here, p, step));
  // After point 5 comes (5 + 1) % 6 = 0.
  if ((shark->position() - p).sqrMagnitude() < kArrived) numberPoint = (numberPoint + 1) % kLoop;
}

}  // namespace dl
