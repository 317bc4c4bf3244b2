/*
 * Stores a capsule's dimensions and local axis and converts them to a world-space capsule when
 * asked. The setters for center, radius and height accept any number, since those are judged in
 * EvaluateWorldShape; the direction is checked in its own setter.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/detail/ColliderUtil.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

using physics_detail::Fail;
using physics_detail::NumText;

void CapsuleCollider::SetCenter(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Log::Warning("CapsuleCollider on '" + gameObject().Path() + "': direction " + std::to_string(axis) +
                 " refused; use 0 (x), 1 (y) or 2 (z)");
    return;
  }
  direction_ = axis;
  ShapeChanged();
}

bool CapsuleCollider::EvaluateWorldShape(ColliderWorldShape& out, std::string* why) const {
  if (!std::isfinite(radius_) || !std::isfinite(height_) || !center_.IsFinite())
    return Fail(why, "radius, height or center is not finite");
  if (!(radius_ > 0)) return Fail(why, "radius " + NumText(radius_) + " is not positive");
  if (!(height_ > 0)) return Fail(why, "height " + NumText(height_) + " is not positive");
  // The constructor stores direction unchecked, so the clamp keeps the indexing of s within 0 to
  // 2.
  const int axis = std::clamp(direction_, 0, 2);
  const Transform& t = transform();
  const Vector3 s = physics_detail::AbsScale(t.lossyScale());
  // The modulo picks the two axes across the capsule: for axis 1 they are 2 and 0.
  const float r = radius_ * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  const float h = height_ * s[axis];
  if (!(r > 0) || !(h > 0))
    return Fail(why, "its object's scale " + physics_detail::VecText(t.lossyScale()) + " flattens it");
  out.kind = ColliderWorldShape::Kind::Capsule;
  out.radius = r;
  // With radius 0.5, height 2 and scale (3, 0.25, 1) along y, r is 1.5 and h is 0.5, so the height
  // is raised to 3.
  out.height = std::max(h, 2.0f * r);
  out.axis = axis;
  out.position = t.TransformPoint(center_);
  out.rotation = t.rotation();
  if (!out.position.IsFinite() || !std::isfinite(out.height)) return Fail(why, "its world pose is not finite");
  return true;
}

}  // namespace dl
