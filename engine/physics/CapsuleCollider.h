// CapsuleCollider: a capsule around `center` along the local axis `direction` (0 x, 1 y, 2 z), `height`
// end to end (a height under 2 * radius gives a sphere). Scale: the height takes the axis' scale, the radius
// the larger of the two other axes' scales.
#pragma once

#include "engine/physics/Collider.h"

namespace dl {

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, int direction = 1, const Vector3& center = Vector3::zero())
      : radius_(radius), height_(height), direction_(direction), center_(center) {}

  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  /// 0, 1 or 2; anything else is refused with a warning.
  void SetDirection(int axis);

  bool EvaluateWorldShape(ColliderWorldShape& out, std::string* why = nullptr) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
  Vector3 center_{};
};

}  // namespace dl
