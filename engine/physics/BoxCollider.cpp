/*
 * Stores a box's size and center, reports each edit through ShapeChanged, and turns both into a
 * world-space box on request, refusing unusable values with a reason.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/detail/ColliderUtil.h"
#include "engine/scene/Transform.h"

namespace dl {

using physics_detail::Fail;
using physics_detail::VecText;

void BoxCollider::SetCenter(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
  size_ = s;
  ShapeChanged();
}

bool BoxCollider::EvaluateWorldShape(ColliderWorldShape& out, std::string* why) const {
  if (!size_.IsFinite() || !center_.IsFinite()) return Fail(why, "size or center is not finite");
  if (!(size_.x > 0 && size_.y > 0 && size_.z > 0)) return Fail(why, "size " + VecText(size_) + " is not positive");
  const Transform& t = transform();
  const Vector3 he = Vector3::Scale(size_, physics_detail::AbsScale(t.lossyScale())) * 0.5f;
  // Size (2, 1, 1) under scale (3, 1, 1) gives half extents (3, 0.5, 0.5); a zero on one axis is
  // enough to fail the test.
  if (!(he.x > 0 && he.y > 0 && he.z > 0))
    return Fail(why, "its object's scale " + VecText(t.lossyScale()) + " flattens it");
  out.kind = ColliderWorldShape::Kind::Box;
  out.halfExtents = he;
  out.position = t.TransformPoint(center_);
  out.rotation = t.rotation();
  // out is already filled here, so callers must check the result before using it.
  if (!out.position.IsFinite() || !he.IsFinite()) return Fail(why, "its world pose is not finite");
  return true;
}

}  // namespace dl
