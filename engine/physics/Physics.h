// Physics: the static facade game code queries, acting on the current engine's PhysicsWorld.
//
// Contract for every query:
//  - Transforms moved since the last step are copied to the world first, so a query sees the scene as it
//    is now.
//  - layerMask is 32-bit: a collider is considered when the bit of its own object's layer is set.
//  - QueryTriggerInteraction: Collide hits triggers, Ignore skips them, UseGlobal follows
//    queriesHitTriggers() (true unless changed).
//  - Disabled colliders and colliders of inactive objects are never hit.
//  - A ray (or a sphere cast) that starts inside a collider does not report that collider. Mesh triangles
//    are one-sided (front faces only).
//  - Results are deterministic: RaycastAll sorts by distance (ties by collider order); the overlap queries
//    return colliders in the order they were first enabled, one entry per collider.
//  - Bad input (a non-finite value, a negative radius) is logged and the query reports nothing; a zero
//    direction or a zero or negative distance quietly reports nothing.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Layers.h"

namespace dl {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Collide, Ignore };

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  /// The collider's body (on its object or an ancestor), or nullptr.
  Rigidbody* rigidbody = nullptr;
  /// The transform of hitObject(): the body's when there is one, else the collider's.
  Transform* transform = nullptr;

  /// The collider's own object.
  SceneObject* gameObject() const;
  /// The object of the rigid body owning the collider, else the collider's object.
  SceneObject* hitObject() const;
};

class Physics {
 public:
  static constexpr LayerMask AllLayers = Layers::kAll;
  static constexpr LayerMask DefaultRaycastLayers = ~Layers::Bit(Layers::IgnoreRaycast);
  static constexpr float kMaxDistance = Mathf::Infinity;

  // ---- rays: nearest hit ----
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
                      float maxDistance = kMaxDistance, LayerMask layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kMaxDistance,
                      LayerMask layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance = kMaxDistance,
                      LayerMask layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = kMaxDistance, LayerMask layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);

  // ---- rays: every collider hit, nearest first, one hit per collider ----
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = kMaxDistance,
                                            LayerMask layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kMaxDistance,
                                            LayerMask layerMask = DefaultRaycastLayers,
                                            QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  /// RaycastAll into a caller's buffer: the nearest min(count, capacity) hits; returns that number.
  static int RaycastNonAlloc(const Ray& ray, RaycastHit* results, int capacity, float maxDistance = kMaxDistance,
                             LayerMask layerMask = DefaultRaycastLayers,
                             QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);

  // ---- sphere sweep: nearest hit ----
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hitInfo,
                         float maxDistance = kMaxDistance, LayerMask layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(const Ray& ray, float radius, RaycastHit& hitInfo, float maxDistance = kMaxDistance,
                         LayerMask layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);

  // ---- overlaps (shape contact, touching counts) ----
  static bool CheckSphere(const Vector3& center, float radius, LayerMask layerMask = DefaultRaycastLayers,
                          QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask layerMask = AllLayers,
                                              QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
  /// Writes the first min(count, capacity) colliders (same order as OverlapSphere); returns that number.
  static int OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results, int capacity,
                                   LayerMask layerMask = AllLayers,
                                   QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);

  // ---- the 32x32 layer collision matrix (solid contacts and triggers) ----
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // ---- settings ----
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool value);
  /// Copies moved transforms to the world now (queries and steps do this themselves).
  static void SyncTransforms();
};

}  // namespace dl
