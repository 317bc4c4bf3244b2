// PhysicsWorld: the engine system that owns the Bullet world. Get it with
// Engine::Current().System<PhysicsWorld>() (teardown paths: FindSystem, which never creates one).
// Game code normally uses the Physics facade and the components instead.
//
// Each fixed step (OnFixedStep, after the components' OnFixedUpdate):
//   1. moved transforms are copied to Bullet: static colliders, triggers, kinematic bodies, controllers,
//      and teleported dynamic bodies (which keep their velocity). Only the records on transforms that moved
//      are looked at (the scene's moved list; a moving parent lists everything watched below it), so a
//      steady step costs what moved, not what exists; a layer or collider-setting change looks at all;
//   2. pending MovePosition/MoveRotation are applied and Bullet steps once by dt;
//   3. dynamic bodies write their pose back to their transforms, parents before children;
//   4. trigger and collision pairs are compared with the previous step and the Enter/Stay/Exit events
//      are recorded, then dispatched in pair order (triggers first), so handlers may move, reparent,
//      create, switch off and destroy freely.
//
// Pairs and events:
//  - A trigger pair needs a trigger on at least one side and a Rigidbody (kinematic included) or a
//    CharacterController on at least one side; both colliders of one body never pair. The world finds
//    these overlaps itself, so kinematic-static and kinematic-kinematic pairs are reported too.
//  - A collision pair needs a dynamic body on at least one side (a dynamic body striking a kinematic one
//    counts). A contact counts from Bullet's contact threshold (about 2 cm), so Enter comes on the step of
//    the impact and relativeVelocity is the approach speed. No Stay is sent for a pair while nothing in
//    it is awake (a body asleep on the ground); the pair is kept, so waking gives Stay again, not Enter.
//  - Events go to every component (disabled behaviours included) of each collider's own object and, when
//    the collider belongs to a body on an ancestor, of that body's object; inactive objects get nothing.
//  - A collider switched off, disabled or destroyed leaves its pairs silently: no Exit. Switching it on,
//    creating it or teleporting it into an overlap gives an Enter on the next step. Reparenting keeps the
//    pair (no Exit/Enter).
//  - Layer masks are 32-bit throughout: Bullet's 16-bit groups are not used; a broadphase filter applies
//    the 32x32 layer matrix.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"

namespace dl {

class Collider;
class Rigidbody;
class CharacterController;
namespace physics_detail {
class WorldImpl;
}

class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void OnFixedStep(float dt) override;
  void OnSceneUnloading() override;

  // ---- queries (the Physics facade forwards here; see Physics.h for the contract) ----
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hitInfo, float maxDistance,
               LayerMask layerMask, QueryTriggerInteraction qti);
  /// Every hit, nearest first, one per collider; out is cleared first.
  void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                  QueryTriggerInteraction qti, std::vector<RaycastHit>& out);
  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hitInfo,
                  float maxDistance, LayerMask layerMask, QueryTriggerInteraction qti);
  /// Colliders touching the sphere in first-enabled order; out is cleared first.
  void OverlapSphere(const Vector3& center, float radius, LayerMask layerMask, QueryTriggerInteraction qti,
                     std::vector<Collider*>& out);
  bool CheckSphere(const Vector3& center, float radius, LayerMask layerMask, QueryTriggerInteraction qti);
  /// The solid colliders of no body (what stands still: no trigger, no body part, no controller) whose
  /// bounds as the broadphase keeps them (a little wider than the shape) meet the box, in first-enabled
  /// order; out is cleared first. Finds what may stand in a region without visiting every collider. It
  /// reads the world as of its last sync and does not sync (so it never changes what the simulation
  /// does): a collider switched on or moved since is not found where it now is; one switched off is gone.
  void StaticCollidersInBox(const Bounds& box, std::vector<Collider*>& out);
  /// The buffer forms: the first min(count, capacity) results; no allocation once the world's scratch grew.
  int RaycastNonAlloc(const Vector3& origin, const Vector3& direction, RaycastHit* results, int capacity,
                      float maxDistance, LayerMask layerMask, QueryTriggerInteraction qti);
  int OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results, int capacity,
                            LayerMask layerMask, QueryTriggerInteraction qti);

  // ---- settings ----
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  /// True when colliders on these layers may meet.
  bool LayersCollide(int layer1, int layer2) const;
  Vector3 gravity() const;
  void SetGravity(const Vector3& g);
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool value) { queriesHitTriggers_ = value; }

  /// Copies transforms moved since the last copy to Bullet (cheap when nothing moved).
  void SyncTransforms();
  /// Counts the syncs (each fixed step, each query, SyncTransforms), those with nothing to copy included:
  /// once it has grown past a value taken earlier, whatever changed before then is in the world.
  uint64_t syncCalls() const;

  // ---- diagnostics and benchmarks ----
  /// Bullet's bare step (no sync, no write-back, no events): the baseline the benchmarks compare with.
  void StepSimulationOnly(float dt);
  int colliderCount() const;
  int bodyCount() const;
  /// Trigger pairs currently overlapping (as of the last step).
  int triggerPairCount() const;
  /// Bodies and colliders the last sync that had anything to do looked at: those on moved transforms,
  /// or all of them after a change other than a move.
  int lastSyncVisitedCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterController;
  friend class physics_detail::WorldImpl;
  std::unique_ptr<physics_detail::WorldImpl> impl_;
  bool queriesHitTriggers_ = true;
};

}  // namespace dl
