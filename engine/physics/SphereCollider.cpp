/*
 * Stores a local sphere and turns it into a world-space one on request. The setters accept any
 * value; EvaluateWorldShape does the checking and reports why a sphere is unusable.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/ColliderUtil.h"
#include "engine/scene/Transform.h"

namespace dl {

using physics_detail::Fail;

void SphereCollider::SetCenter(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

bool SphereCollider::EvaluateWorldShape(ColliderWorldShape& out, std::string* why) const {
  if (!std::isfinite(radius_) || !center_.IsFinite()) return Fail(why, "radius or center is not finite");
  if (!(radius_ > 0)) return Fail(why, "radius " + physics_detail::NumText(radius_) + " is not positive");
  const Transform& t = transform();
  const Vector3 s = physics_detail::AbsScale(t.lossyScale());
  // Radius 0.5 under scale (2, -3, 1) gives 1.5.
  const float r = radius_ * std::max({s.x, s.y, s.z});
  if (!(r > 0)) return Fail(why, "its object's scale " + physics_detail::VecText(t.lossyScale()) + " shrinks it to nothing");
  out.kind = ColliderWorldShape::Kind::Sphere;
  out.radius = r;
  out.position = t.TransformPoint(center_);
  out.rotation = t.rotation();
  // Large finite inputs can still overflow to infinity here. By now out is already filled, so its
  // contents count only when true is returned.
  if (!out.position.IsFinite() || !std::isfinite(r)) return Fail(why, "its world pose is not finite");
  return true;
}

}  // namespace dl
