// BoxCollider: a box of `size` centred on `center`, both in the transform's local frame (so scaled per
// axis by lossyScale). Every size component must be positive.
#pragma once

#include "engine/physics/Collider.h"

namespace dl {

class BoxCollider final : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const Vector3& size, const Vector3& center = Vector3::zero()) : size_(size), center_(center) {}

  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c);
  const Vector3& size() const { return size_; }
  void SetSize(const Vector3& s);

  bool EvaluateWorldShape(ColliderWorldShape& out, std::string* why = nullptr) const override;

 private:
  Vector3 size_{1, 1, 1};
  Vector3 center_{};
};

}  // namespace dl
