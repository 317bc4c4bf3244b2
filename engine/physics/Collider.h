// Collider: the base of every collision shape (BoxCollider, SphereCollider, CapsuleCollider, MeshCollider,
// CharacterController). A collider takes part in physics while it is enabled and its object is active:
// OnEnable registers it with the engine's PhysicsWorld, OnDisable removes it at once (no exit events).
//
// Contract:
//  - The shape lives in the transform's frame: position and rotation from the transform, sizes multiplied
//    by the transform's lossyScale (the rules per shape are in each subclass). The transform is the truth;
//    the world copies it before every step and every query.
//  - A collider belongs to the nearest enabled Rigidbody on its own object or an ancestor (its
//    attachedRigidbody); without one it is static. A CharacterController never belongs to a body.
//  - Bad geometry (a size that is not positive, a non-finite value, a mesh without triangles) is logged
//    once and the collider is left out of the world until it is fixed; nothing bad reaches Bullet.
//  - AppendWorldTriangles is pure geometry (no world needed): the navigation builder reads it. Triangles
//    wind so that Cross(b - a, c - a) points out of the shape.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dl {

class CharacterController;
class Mesh;
class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderRec;
class WorldImpl;
}  // namespace physics_detail

/// A collider's shape evaluated in world space: what the world builds its Bullet shape from.
struct ColliderWorldShape {
  enum class Kind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
  Kind kind = Kind::Box;
  Vector3 position;          // world centre of the shape (mesh: the transform's position)
  Quaternion rotation;       // world rotation of the shape's frame
  Vector3 halfExtents;       // box
  float radius = 0;          // sphere, capsule
  float height = 0;          // capsule: end to end, at least 2 * radius
  int axis = 1;              // capsule: 0 x, 1 y, 2 z in the shape's frame
  const Mesh* mesh = nullptr;
  Vector3 meshScale{1, 1, 1};  // meshes: local vertices are scaled by this, then rotated and placed
};

class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);

  /// The enabled Rigidbody this collider belongs to (on its object or an ancestor), or nullptr.
  Rigidbody* attachedRigidbody() const;
  /// World-space axis-aligned bounds of the shape (zero-size at the transform for bad geometry).
  Bounds bounds() const;

  /// The shape in world space. False (and why, when asked) for bad geometry.
  virtual bool EvaluateWorldShape(ColliderWorldShape& out, std::string* why = nullptr) const = 0;
  /// Appends the shape's surface as world-space triangles (boxes exact; spheres and capsules as a few
  /// rings). Appends nothing for bad geometry.
  virtual void AppendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  /// Subclasses call this from every setter that changes the shape.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class CharacterController;
  friend class physics_detail::WorldImpl;
  bool isTrigger_ = false;
  PhysicsWorld* world_ = nullptr;           // set while registered
  physics_detail::ColliderRec* rec_ = nullptr;
  uint32_t serial_ = 0;                      // first-registration order, kept for the collider's life
};

}  // namespace dl
