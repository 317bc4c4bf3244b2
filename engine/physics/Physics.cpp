/*
 * Forwards static physics calls to the PhysicsWorld of the current engine and keeps no state of
 * its own. Overloads taking a Ray unpack it into origin and direction, and most go through the
 * vector overload, so changes there reach both forms. Queries that return a vector let the world
 * fill a local one, while the NonAlloc forms pass the caller's buffer and capacity straight on.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace dl {

namespace {
// Looked up on each call rather than cached, so a change of current engine takes effect at once.
// Every call here therefore needs a current engine.
PhysicsWorld& World() { return Engine::Current().System<PhysicsWorld>(); }
}  // namespace

SceneObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// For a collider on a child of a rigid body, this gives the body's object while gameObject() gives
// the child. With neither a body nor a collider, as after a miss, both give nullptr.
SceneObject* RaycastHit::hitObject() const { return rigidbody ? &rigidbody->gameObject() : gameObject(); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction qti) {
  // Clears the caller's struct before the query, so a reused hitInfo can't carry an earlier hit's
  // collider into a miss.
  hitInfo = RaycastHit{};
  return World().Raycast(origin, direction, &hitInfo, maxDistance, layerMask, qti);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction qti) {
  // The null hit pointer tells the world that the caller wants only the yes or no.
  return World().Raycast(origin, direction, nullptr, maxDistance, layerMask, qti);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction qti) {
  return Raycast(ray.origin, ray.direction, hitInfo, maxDistance, layerMask, qti);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask layerMask, QueryTriggerInteraction qti) {
  return Raycast(ray.origin, ray.direction, maxDistance, layerMask, qti);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            LayerMask layerMask, QueryTriggerInteraction qti) {
  std::vector<RaycastHit> out;
  World().RaycastAll(origin, direction, maxDistance, layerMask, qti, out);
  return out;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask layerMask,
                                            QueryTriggerInteraction qti) {
  return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, qti);
}

// Has no vector overload to go through, so it unpacks the ray and calls the world directly. The
// caller owns results, which must have room for capacity entries.
int Physics::RaycastNonAlloc(const Ray& ray, RaycastHit* results, int capacity, float maxDistance, LayerMask layerMask,
                             QueryTriggerInteraction qti) {
  return World().RaycastNonAlloc(ray.origin, ray.direction, results, capacity, maxDistance, layerMask, qti);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hitInfo,
                         float maxDistance, LayerMask layerMask, QueryTriggerInteraction qti) {
  hitInfo = RaycastHit{};
  return World().SphereCast(origin, radius, direction, &hitInfo, maxDistance, layerMask, qti);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hitInfo, float maxDistance, LayerMask layerMask,
                         QueryTriggerInteraction qti) {
  return SphereCast(ray.origin, radius, ray.direction, hitInfo, maxDistance, layerMask, qti);
}

bool Physics::CheckSphere(const Vector3& center, float radius, LayerMask layerMask, QueryTriggerInteraction qti) {
  return World().CheckSphere(center, radius, layerMask, qti);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask layerMask,
                                              QueryTriggerInteraction qti) {
  std::vector<Collider*> out;
  World().OverlapSphere(center, radius, layerMask, qti, out);
  return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results, int capacity,
                                   LayerMask layerMask, QueryTriggerInteraction qti) {
  return World().OverlapSphereNonAlloc(center, radius, results, capacity, layerMask, qti);
}

// The world sets both directions: ignoring layers 3 and 5 sets bit 5 in row 3 and bit 3 in row 5.
// A layer outside 0-31 is logged and changes nothing.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  World().IgnoreLayerCollision(layer1, layer2, ignore);
}
// An out-of-range layer logs a warning and gives false, the same answer as for a pair that
// collides.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) { return World().GetIgnoreLayerCollision(layer1, layer2); }
Vector3 Physics::gravity() { return World().gravity(); }
// A non-finite vector is logged and the old gravity stays. Otherwise non-kinematic bodies are
// woken, so sleeping ones respond too; bodies with useGravity off keep zero gravity.
void Physics::SetGravity(const Vector3& g) { World().SetGravity(g); }
bool Physics::queriesHitTriggers() { return World().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool value) { World().SetQueriesHitTriggers(value); }
void Physics::SyncTransforms() { World().SyncTransforms(); }

}  // namespace dl
