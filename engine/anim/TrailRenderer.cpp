/*
 * Lays points behind a moving object and removes them as they age. Points are appended at the back
 * with age 0 and all age by the same step, so the list stays ordered from oldest to newest, which
 * expiry relies on. The late update drives it with the frame's game time.
 */
#include "engine/anim/TrailRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::Error("TrailRenderer on '" + gameObject().Path() + "': GetPosition(" + std::to_string(index) +
               ") is outside its " + std::to_string(positionCount()) + " points");
    return Vector3::zero();
  }
  return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::AddPosition(const Vector3& position) {
  if (!position.IsFinite()) {
    Log::Warning("TrailRenderer on '" + gameObject().Path() + "': a non-finite point was skipped");
    return;
  }
  // At the limit the oldest point makes way for the new one.
  if (points_.size() >= static_cast<size_t>(kMaxPoints)) points_.erase(points_.begin());
  points_.push_back(TrailPoint{position, 0.0f});
  // Kept apart from the list, so the distance test still works after the point itself has expired.
  lastLaid_ = position;
  hasLast_ = true;
}

void TrailRenderer::Clear() {
  points_.clear();
  // The next emitting step then lays a point without a distance test.
  hasLast_ = false;
}

void TrailRenderer::Simulate(float seconds) {
  const float dt = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
  const float life = std::isfinite(time) ? time : 0.0f;
  for (TrailPoint& p : points_) p.age += dt;
  // Oldest first: the dead ones are a prefix.
  auto firstAlive =
      std::find_if(points_.begin(), points_.end(), [life](const TrailPoint& p) { return p.age + 1e-6f < life; });
  points_.erase(points_.begin(), firstAlive);
  // Checked after ageing, so an existing trail still fades once emission is off.
  if (!emitting) return;
  const Vector3 here = transform().position();
  if (hasLast_) {
    const float min = std::isfinite(minVertexDistance) ? std::max(0.0f, minVertexDistance) : 0.0f;
    // Compares squares to avoid a root: a minimum of 0.1 tests against 0.01. With a minimum of 0 a
    // point is laid every step, even at rest.
    if ((here - lastLaid_).sqrMagnitude() < min * min) return;
  }
  if (here.IsFinite()) AddPosition(here);
}

void TrailRenderer::OnLateUpdate() { Simulate(Time::deltaTime()); }

}  // namespace dl
