// CharacterController: an upright capsule moved by code with collide-and-slide. It is a Collider (queries
// hit it, triggers see it, dynamic bodies bump into it) but never a simulated body.
//
// Contract:
//  - The capsule stays vertical whatever the transform's rotation; `center` is in the local frame; the
//    radius scales with the larger of |scale.x| and |scale.z|, the height with |scale.y|.
//  - Move(motion) sweeps the capsule: it first pushes itself out of anything it overlaps, then (when moving
//    sideways) lifts by stepOffset, slides sideways along what blocks it (up to four slides), and comes back
//    down by the lift plus any downward motion. Surfaces steeper than slopeLimit (degrees) block like walls.
//    Blockers are static colliders, colliders of kinematic bodies and other controllers, on layers the
//    collision matrix lets meet the controller's layer; triggers and dynamic bodies never block.
//  - It keeps a small gap (skinWidth / 8, at most 1 cm) to what it touches; isGrounded is true when the last
//    Move ended on something within skinWidth below it. velocity is the last Move's actual displacement
//    divided by the frame's delta time.
//  - Writing the transform (or moving a parent: the train deck) teleports it; Move starts from wherever the
//    transform is, so riding a moving parent never fights its own motion.
//  - Move does nothing while the controller is disabled or its object inactive.
#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace dl {

enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

class CharacterController final : public Collider {
 public:
  CharacterController() = default;

  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  float stepOffset() const { return stepOffset_; }
  void SetStepOffset(float s);
  float slopeLimit() const { return slopeLimit_; }
  void SetSlopeLimit(float degrees);
  float skinWidth() const { return skinWidth_; }
  void SetSkinWidth(float s);

  /// Moves by motion (world units) with collide-and-slide; returns what was touched.
  CollisionFlags Move(const Vector3& motion);
  bool isGrounded() const { return isGrounded_; }
  Vector3 velocity() const { return velocity_; }
  CollisionFlags collisionFlags() const { return flags_; }

  bool EvaluateWorldShape(ColliderWorldShape& out, std::string* why = nullptr) const override;

 private:
  Vector3 center_{};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45.0f;
  float skinWidth_ = 0.08f;
  bool isGrounded_ = false;
  Vector3 velocity_{};
  CollisionFlags flags_ = CollisionFlags::None;
};

}  // namespace dl
