// SphereCollider: a sphere of `radius` around `center` (local frame). Scale: the radius is multiplied by
// the largest absolute component of lossyScale, so it stays a sphere.
#pragma once

#include "engine/physics/Collider.h"

namespace dl {

class SphereCollider final : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, const Vector3& center = Vector3::zero()) : radius_(radius), center_(center) {}

  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);

  bool EvaluateWorldShape(ColliderWorldShape& out, std::string* why = nullptr) const override;

 private:
  float radius_ = 0.5f;
  Vector3 center_{};
};

}  // namespace dl
