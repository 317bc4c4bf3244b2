// Rigidbody: makes its object (and the colliders on it and below it, down to the next Rigidbody) one
// simulated body. While enabled and active it is in the PhysicsWorld; its solid colliders form one
// compound shape, its trigger colliders stay separate and ride with it.
//
// Contract:
//  - Dynamic bodies: after each physics step their pose is written to the transform. Writing the transform
//    (or moving a parent) teleports the body and keeps its velocity.
//  - Kinematic bodies follow their transform, which teleports them (no velocity, no push). MovePosition and
//    MoveRotation instead move them inside the next step with the matching velocity, so dynamic bodies are
//    pushed and carried; the transform shows the target after that step.
//  - Switching isKinematic off starts the body at rest.
//  - Forces: Force and Acceleration act during the next step; Impulse and VelocityChange change the
//    velocity at once. Nothing acts on a kinematic or unregistered body.
//  - The centre of mass is the transform's origin. The solid colliders collide with the layer of the
//    body's own object; triggers and queries use each collider's own layer.
//  - interpolation is stored only; a continuous collisionDetectionMode turns on Bullet's swept-sphere CCD.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dl {

class PhysicsWorld;
namespace physics_detail {
struct BodyRec;
class WorldImpl;
}  // namespace physics_detail

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

class Rigidbody final : public Behaviour {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  float mass() const { return mass_; }
  /// Must be positive and finite; anything else is refused with a warning.
  void SetMass(float m);
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool value);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);
  bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints::FreezeRotation); }
  void SetFreezeRotation(bool value);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
  CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
  void SetCollisionDetectionMode(CollisionDetectionMode m);

  /// Linear velocity in m/s.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  /// Angular velocity in radians per second.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);

  /// The body's position and rotation (its transform's world pose).
  Vector3 position() const;
  /// Teleports the body (same as writing the transform).
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  /// Moves the body to p during the next physics step (see the contract above).
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  /// A force at a world point: adds the matching torque about the centre of mass.
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  /// Pushes away from explosionPosition (lowered by upwardsModifier for the direction, which lifts things)
  /// with explosionForce * (1 - distance / explosionRadius); nothing beyond the radius. A radius of 0 or
  /// less means no fall-off.
  void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class physics_detail::WorldImpl;
  bool Live() const { return rec_ != nullptr; }

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
  Vector3 velocity_{};         // kept while the body is out of the world
  Vector3 angularVelocity_{};
  PhysicsWorld* world_ = nullptr;
  physics_detail::BodyRec* rec_ = nullptr;
  uint32_t serial_ = 0;
};

}  // namespace dl
