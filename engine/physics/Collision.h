// Collision: what OnCollisionEnter/Stay/Exit receive, always described from the receiver's side:
// `collider`, `rigidbody` and `gameObject` are the OTHER side; contact normals point towards the receiver.
// The pointers are valid during the handler (and the rest of the frame, destruction being deferred).
#pragma once

#include <array>

#include "engine/core/Math.h"

namespace dl {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
  Vector3 point;
  Vector3 normal;          // towards thisCollider's side
  float separation = 0;    // negative when penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  static constexpr int kMaxContacts = 8;

  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body, or nullptr
  SceneObject* gameObject = nullptr; // the other body's object, else the other collider's object
  Transform* transform = nullptr;    // that object's transform
  /// Velocity of the other side minus velocity of this side, before the step that made the contact.
  Vector3 relativeVelocity;
  /// Total impulse the contact applied to this side during the step (N s).
  Vector3 impulse;
  std::array<ContactPoint, kMaxContacts> contacts{};
  int contactCount = 0;

  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i < 0 ? 0 : (i < contactCount ? i : 0))]; }
};

}  // namespace dl
