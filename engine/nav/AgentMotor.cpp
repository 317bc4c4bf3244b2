/*
 * Turns a planned list of corners into frame-by-frame movement over a navigation surface. Control
 * normally runs Sync, Plan, Advance: Sync drops state tied to a replaced world or generation and
 * re-places the agent through Warp when needed, Plan fills corners_ from that place, and Advance
 * walks them from next_ on. Plan and Advance check attachedTo first, so without a successful Sync
 * or Warp on the same world they cannot move the agent. A Warp also throws the path away, so the
 * owner has to plan again after one. Write is the one place that sets the transform's position and
 * remembers it for the next Sync.
 */
#include "engine/nav/AgentMotor.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace dl::nav {

namespace {
constexpr float kMovedFromOutsideSq = 1e-6f;  // 1 mm: the read-back of our own write is exact
// Slack on the stopping distance, so rounding in the summed path length cannot keep the agent
// creeping.
constexpr float kArrived = 1e-4f;
constexpr int kMaxCornersPerFrame = 16;
}  // namespace

AgentMotor::AgentMotor() {
  corners_.reserve(64);
  scratch_.reserve(64);
}

bool AgentMotor::Sync(NavWorld* world, Transform& t, const MotorParams& p, const Vector3& extents, bool& relocated) {
  relocated = false;
  if (!world || !world->loaded()) {
    if (world_ || located()) Detach();
    return false;
  }
  if (world != world_ || world->generation() != generation_) Detach();
  const Vector3 now = t.position();
  const bool movedOutside = hasWritten_ && (now - written_).sqrMagnitude() > kMovedFromOutsideSq;
  if (located() && !movedOutside && world->IsValid(poly_)) return true;
  // Write adds baseOffset, so it comes off here: a transform at y 1.5 with offset 0.5 searches
  // from y 1.0.
  relocated = Warp(*world, t, p, now - Vector3(0, p.baseOffset, 0), extents);
  return relocated;
}

bool AgentMotor::Warp(NavWorld& world, Transform& t, const MotorParams& p, const Vector3& position,
                      const Vector3& extents) {
  ClearPath();
  velocity_ = Vector3::zero();
  currentSpeed_ = 0;
  world_ = &world;
  generation_ = world.generation();
  PolyRef ref = 0;
  Vector3 onSurface;
  if (!world.FindNearest(position, extents, p.flags, ref, onSurface)) {
    // world_ stays bound but located() turns false, so the next Sync tries to place the agent
    // again.
    poly_ = 0;
    hasWritten_ = false;
    return false;
  }
  poly_ = ref;
  position_ = onSurface;
  Write(t, p);
  return true;
}

bool AgentMotor::Plan(NavWorld& world, const Vector3& destination, const Vector3& extents, uint16_t flags,
                      int maxIterations) {
  if (!attachedTo(&world)) return false;
  PolyRef endRef = 0;
  Vector3 end;
  if (!world.FindNearest(destination, extents, flags, endRef, end)) return false;
  // A search towards another region takes up every polygon it can reach before it gives up: aim at the
  // nearest point of the agent's own region instead (else the bounded search ends the path).
  const int own = world.RegionOf(poly_);
  const bool unreachable = world.RegionOf(endRef) != own;
  PolyRef ownRef = 0;
  Vector3 ownEnd;
  if (unreachable && world.FindNearestInRegion(destination, extents, flags, own, ownRef, ownEnd)) {
    endRef = ownRef;
    end = ownEnd;
  }
  bool partial = false;
  // The search fills scratch_, not corners_, so a failed search leaves the path being walked
  // intact.
  if (!world.FindPath(poly_, position_, endRef, end, flags, scratch_, partial, maxIterations)) return false;
  corners_.swap(scratch_);
  next_ = corners_.size() > 1 ? 1 : 0;
  hasPath_ = true;
  partial_ = partial || unreachable;
  complete_ = !partial;
  return true;
}

void AgentMotor::Advance(NavWorld& world, Transform& t, const MotorParams& p, float dt, bool stopped) {
  // Written as a negation so that NaN is caught too; dt divides the displacement below.
  if (!(dt > 0)) return;  // paused: keep everything as it is
  if (!attachedTo(&world) || !hasPath_ || stopped) {
    velocity_ = Vector3::zero();
    currentSpeed_ = 0;
    return;
  }
  const Vector3 before = position_;
  const float remaining = RemainingDistance();
  const float stopAt = std::max(0.0f, p.stoppingDistance);
  const bool finiteAcceleration = std::isfinite(p.acceleration) && p.acceleration > 0;
  float desired = std::isfinite(p.speed) ? std::max(0.0f, p.speed) : 0.0f;
  if (remaining <= stopAt + kArrived) {
    desired = 0;
  } else if (p.autoBraking && finiteAcceleration) {
    // The fastest speed from which the agent still stops at the stopping distance.
    desired = std::min(desired, std::sqrt(2.0f * p.acceleration * (remaining - stopAt)));
  }
  // Braking takes the lower speed at once, because the cap already follows the stopping curve:
  // with acceleration 8 and 1 unit left it is sqrt(16) = 4. Easing towards it would lag behind and
  // overshoot.
  if (!finiteAcceleration || (p.autoBraking && desired < currentSpeed_)) currentSpeed_ = desired;
  else currentSpeed_ = Mathf::MoveTowards(currentSpeed_, desired, p.acceleration * dt);

  float step = std::min(currentSpeed_ * dt, remaining);
  for (int guard = 0; step > 1e-6f && next_ < corners_.size() && guard < kMaxCornersPerFrame; ++guard) {
    const Vector3 corner = corners_[next_];
    const Vector3 d = corner - position_;
    const float len = d.magnitude();
    const bool reach = len <= step;
    const Vector3 target = reach ? corner : position_ + d * (step / len);
    // What is left of the step goes into the next leg: with 0.5 to walk and the corner 0.2 away,
    // 0.3 remains. A zero-length leg counts as reached, so step / len never divides by zero.
    step = reach ? step - len : 0.0f;
    Vector3 result;
    if (!world.MoveAlongSurface(poly_, position_, target, p.flags, result)) break;
    position_ = result;
    if (reach) {
      if (next_ + 1 < corners_.size()) ++next_;
      else step = 0;
    }
  }
  // Taken from the distance really covered, so a move cut short by the surface shows up as a lower
  // velocity.
  velocity_ = (position_ - before) / dt;
  Write(t, p);
  if (p.updateRotation) {
    const Vector3 flat(velocity_.x, 0, velocity_.z);
    if (flat.sqrMagnitude() > 1e-8f)
      t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(flat), p.angularSpeed * dt));
  }
}

void AgentMotor::ClearPath() {
  corners_.clear();
  next_ = 0;
  hasPath_ = false;
  partial_ = false;
  complete_ = false;
}

void AgentMotor::Detach() {
  ClearPath();
  world_ = nullptr;
  generation_ = 0;
  poly_ = 0;
  velocity_ = Vector3::zero();
  currentSpeed_ = 0;
  hasWritten_ = false;
}

float AgentMotor::RemainingDistance() const {
  if (!hasPath_) return 0;
  float d = 0;
  Vector3 at = position_;
  for (size_t i = next_; i < corners_.size(); ++i) {
    d += Vector3::Distance(at, corners_[i]);
    at = corners_[i];
  }
  return d;
}

Vector3 AgentMotor::steeringTarget() const {
  return hasPath_ && next_ < corners_.size() ? corners_[next_] : position_;
}

void AgentMotor::Write(Transform& t, const MotorParams& p) {
  t.SetPosition(position_ + Vector3(0, p.baseOffset, 0));
  // Read back instead of reusing the value just set, because Sync compares against what the
  // transform reports.
  written_ = t.position();
  hasWritten_ = true;
}

}  // namespace dl::nav
