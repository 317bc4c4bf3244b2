// The Bullet side of PhysicsWorld. Private to engine/physics/*.cpp: no public header includes this.
//
// What lives in the Bullet world:
//  - one btCollisionObject per registered collider that is not part of a body, at the collider's own world
//    pose with its own shape:
//      Static     a solid collider without a body (dynamic bodies collide with it),
//      Trigger    any trigger, a body's included (no contact response),
//      Character  a controller's capsule (kinematic; dynamic bodies bump into it);
//  - one btRigidBody per registered Rigidbody, whose compound shape holds the shapes of its solid colliders
//    (BodyPart, no object of their own); a body with a single collider at its origin uses that shape itself. Queries and trigger pairs that touch a body name the child shape
//    (Bullet reports its index), so hits, masks and the start-inside rule stay per collider.
// The broadphase filter (Classify) decides which pairs exist at all.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"

namespace dl::physics_detail {

enum class EntryKind : uint8_t { Collider, Body };
enum class Role : uint8_t { Static, Trigger, BodyPart, Character };
enum class PairKind : uint8_t { None, Solid, Trigger };
enum class Phase : uint8_t { Enter, Stay, Exit };

/// What a Bullet object's user pointer points at.
struct Entry {
  explicit Entry(EntryKind k) : kind(k) {}
  EntryKind kind;
  uint32_t serial = 0;
  int layer = 0;         // cached at registration and on every step (pair filtering)
  uint32_t movedAt = 0;  // the sync that last moved it (waking bodies that rest on moved statics)
};

struct BodyRec;

/// Vertex data a triangle-mesh shape points into; kept alive with the shape.
struct MeshData {
  std::vector<btScalar> verts;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ColliderRec : Entry {
  ColliderRec() : Entry(EntryKind::Collider) {}
  Collider* collider = nullptr;
  Transform* transform = nullptr;
  Ref<Transform> watched;  // to end the watch; a component destroyed with its object may outlive its transform
  SceneObject* object = nullptr;
  CharacterController* character = nullptr;
  BodyRec* owner = nullptr;
  Role role = Role::Static;
  bool valid = false;   // a shape exists and is in Bullet (its own object, or its body's compound)
  bool inWorld = false; // co is in the Bullet world
  bool dirty = true;    // rebuild shape and object at the next sync
  bool loggedInvalid = false;
  bool warnedConcave = false;
  bool builtConvex = false;  // a mesh built as its hull
  uint64_t version = 0;
  ColliderWorldShape dims;    // the shape last built (pose fields unused)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<MeshData> mesh;
  std::vector<btVector3> planeNormals;  // hull faces (inside test), local frame
  std::vector<btScalar> planeOffsets;
  std::unique_ptr<btCollisionObject> co;
  btTransform pose = btTransform::getIdentity();
  btTransform relToBody = btTransform::getIdentity();
  int childIndex = -1;
  size_t index = 0;  // in WorldImpl::colliders
  ColliderRec* nextOnTransform = nullptr;  // the next collider on the same transform (TransformSlot)
};

struct BodyRec : Entry {
  BodyRec() : Entry(EntryKind::Body) {}
  Rigidbody* rb = nullptr;
  Transform* transform = nullptr;
  Ref<Transform> watched;
  SceneObject* object = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRec*> parts;     // its solid colliders, in serial order
  std::vector<ColliderRec*> children;  // compound child index -> collider (the valid parts)
  uint32_t partLayers = 0;             // bit per layer of its children (trigger pair filtering)
  bool partsDirty = true;
  bool compoundQueued = false;  // on WorldImpl::dirtyCompounds
  bool kinematic = false;
  uint64_t version = 0;
  int depth = 0;
  btTransform pose = btTransform::getIdentity();  // the transform's pose as last pushed or written back
  btVector3 preVelocity{0, 0, 0};
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  bool moved = false;  // a MovePosition/MoveRotation was applied this step
  btVector3 movePosition{0, 0, 0};
  btQuaternion moveRotation = btQuaternion::getIdentity();
  size_t index = 0;  // in WorldImpl::bodies
};

/// What the physics world keeps for one watched transform: its body and its colliders. The transform
/// points at it (Transform::watchData), so a change list leads straight to the records.
struct TransformSlot {
  BodyRec* body = nullptr;
  ColliderRec* colliders = nullptr;  // linked by ColliderRec::nextOnTransform
};

struct TriggerPair {
  uint64_t key;
  ColliderRec* a;  // lower serial
  ColliderRec* b;
};

struct SolidContact {
  uint64_t key;
  Entry* a;  // lower serial
  Entry* b;
  const btPersistentManifold* manifold;
  int order;  // the manifold's index this step: keeps a pair's manifolds in a fixed order
};

struct SolidPair {
  uint64_t key;
  Entry* a;
  Entry* b;
  Ref<Collider> colA, colB;  // the colliders the last contact named (for Exit)
  Ref<Rigidbody> bodyA, bodyB;
};

struct TriggerEvent {
  Phase phase;
  Ref<Collider> a, b;
  Ref<Rigidbody> bodyA, bodyB;
};

struct CollisionEvent {
  Phase phase;
  Ref<Collider> colA, colB;
  Ref<Rigidbody> bodyA, bodyB;
  Vector3 velA, velB;
  Vector3 impulseOnA;
  std::array<ContactPoint, Collision::kMaxContacts> contacts{};  // seen from A
  int contactCount = 0;
};

/// The collider behind child `index` of a body's compound (the first child for an unknown index).
inline ColliderRec* ChildOf(const BodyRec& b, int index) {
  if (index >= 0 && static_cast<size_t>(index) < b.children.size()) return b.children[static_cast<size_t>(index)];
  return b.children.empty() ? nullptr : b.children.front();
}

/// The collider named by a hit on entry e: e itself, or the child `index` of a body.
inline ColliderRec* HitCollider(Entry* e, int index) {
  if (!e) return nullptr;
  if (e->kind == EntryKind::Collider) return static_cast<ColliderRec*>(e);
  return ChildOf(*static_cast<BodyRec*>(e), index);
}

inline uint64_t PairKey(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}
inline Entry* EntryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }

class WorldImpl;

/// Bullet's world with three per-step passes narrowed to what can move. Bullet predicts the motion of
/// every body, asleep or not, and looks through every collision object for kinematic bodies and for
/// bounds to update. A sleeping body has no velocity (Bullet zeroes it when the body falls asleep), so its
/// prediction is its pose; kinematic bodies are among the non-static bodies; only bodies and character
/// capsules are ever active, and static colliders and triggers get their bounds from the sync when it
/// moves them. A step then costs what is awake, not what exists.
/// Its island manager (IslandManager) likewise walks the bodies only.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config);
  void updateAabbs() override;
  /// Character capsules: the only collision objects besides bodies that Bullet keeps active.
  std::vector<btCollisionObject*> characters;
  /// The bodies the step's passes (Bullet's and ours) go over: the awake ones. A body that falls asleep
  /// leaves the list at the end of the step, so a step visits what can move, not every prop resting in
  /// every house. It comes back when something wakes it: whoever wakes a body through its own code calls
  /// Relist; what Bullet itself wakes during a step (the members of an island with an awake body, what an
  /// awake kinematic body touches) the island pass brings back before the step solves and moves anything
  /// (IslandManager::RelistLinked).
  const btAlignedObjectArray<btRigidBody*>& rigidBodies() const { return m_nonStaticRigidBodies; }
  void addRigidBody(btRigidBody* body) override;
  void removeRigidBody(btRigidBody* body) override;
  /// Puts a body in the world back on the list (it was just woken).
  void Relist(btRigidBody& body);
  /// On the list: the mark sits on the collision object itself, which every pass reads anyway.
  static bool Listed(const btCollisionObject& o) { return o.getUserIndex3() == 1; }
  /// What a collider that never joins an island (static, trigger, character) keeps from the island passes;
  /// set once as it enters the world, since those passes no longer visit it.
  static void MarkOutsideIslands(btCollisionObject& o);

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
  void saveKinematicState(btScalar timeStep) override;
  void updateActivationState(btScalar timeStep) override;
};

/// Bullet's island manager numbers the dynamic bodies for its union-find by walking every collision object
/// twice a step, though static colliders, triggers and character capsules never join an island (they get
/// the same marks every time: DynamicsWorld::MarkOutsideIslands). This one walks the world's bodies only,
/// in the order of the world's object array, so islands come out numbered and solved exactly as before.
class IslandManager final : public btSimulationIslandManager {
 public:
  explicit IslandManager(DynamicsWorld& world) : world_(world) {}
  void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* colWorld) override;

 private:
  /// Sleeping bodies off the list that this step may wake: every one that a pair joins (through dynamic
  /// bodies) to a body on the list, and every one an awake kinematic body or capsule touches.
  void RelistLinked(btCollisionWorld& colWorld);

  DynamicsWorld& world_;
  std::vector<btCollisionObject*> order_;  // the bodies by their index in the world's object array
};

class Dispatcher final : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, WorldImpl& w) : btCollisionDispatcher(config), world_(w) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  /// Trigger pairs of convex shapes get a touch test of their own (PhysicsWorld.cpp, TriggerOverlap).
  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      btPersistentManifold* shared, ebtDispatcherQueryType type) override;

 private:
  WorldImpl& world_;
};

class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(WorldImpl& w) : world_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

 private:
  WorldImpl& world_;
};

class WorldImpl {
 public:
  // Contacts closer than this count: triggers touch at 0 (shape contact); solid contacts are every point
  // Bullet keeps (its contact threshold, about 2 cm), since the solver stops a body at that distance the
  // step before the shapes meet.
  static constexpr btScalar kTriggerTouch = btScalar(1e-4);
  static constexpr btScalar kSolidTouch = btScalar(0.05);

  WorldImpl(PhysicsWorld& owner, Engine* engine);
  ~WorldImpl();

  // ---- registration (PhysicsWorld.cpp) ----
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  /// Kinematic flag, mass, gravity, drag, constraints or CCD changed.
  void ApplyBodySettings(BodyRec& b, bool modeChanged);
  void EnsureOwners();

  // ---- sync (PhysicsWorldSync.cpp) ----
  /// Copies what changed since the last sync to Bullet: the records on the transforms the scene lists as
  /// changed (moved, or their object's layer changed), and every record when something else changed (a
  /// collider's settings, a record added or removed, the layer matrix).
  void Sync();
  void SyncCollider(ColliderRec& r, bool hierarchyChanged);
  void SyncLayer(BodyRec& b);
  void SyncLayer(ColliderRec& r);
  void UpdateCollider(ColliderRec& r);
  bool BuildShape(ColliderRec& r, const ColliderWorldShape& ws, bool asHull);
  void RemoveFromBullet(ColliderRec& r);
  void InsertIntoBullet(ColliderRec& r);
  void RebuildCompound(BodyRec& b);
  /// The body's compound must be rebuilt at the next sync.
  void MarkPartsDirty(BodyRec& b);
  /// Rebuilds the compounds marked dirty.
  void RebuildDirtyCompounds();
  void UpdateMassProps(BodyRec& b);
  void UpdateCcd(BodyRec& b);
  /// Wakes the body and puts it back on the step's list.
  void WakeBody(BodyRec& b);
  void Refilter(btCollisionObject* o);
  BodyRec* FindOwner(const ColliderRec& r) const;
  Role RoleFor(const ColliderRec& r, const BodyRec* owner) const;
  void ReassignAll();
  void Reassign(ColliderRec& r, BodyRec* owner, Role role);
  btTransform TransformPose(const Transform& t) const;
  void TeleportBody(BodyRec& b);
  void WakeBodiesTouching();
  int DepthOf(const Transform& t) const;

  // ---- step and events (PhysicsWorldStep.cpp) ----
  void Step(float dt);
  void WriteBack();
  void CollectPairs();
  void BuildCollisionEvent(const SolidContact* first, const SolidContact* last, Phase phase, SolidPair& store);
  void Dispatch();
  void ForgetPairsOf(const Entry& e);

  // ---- queries (PhysicsWorldQueries.cpp) ----
  bool HitsTriggers(QueryTriggerInteraction qti) const;
  bool Queryable(const ColliderRec& r, LayerMask mask, bool triggers) const;
  bool StartsInside(const ColliderRec& r, const btVector3& p) const;
  /// The cast length: maxDistance, but never past the far side of everything in the world (plus extra).
  btScalar RayLength(const btVector3& origin, float maxDistance, float extra = 0) const;
  void FillHit(RaycastHit& out, const ColliderRec& r, const btVector3& point, const btVector3& normal,
               float distance) const;
  /// Colliders touching the sphere, into overlapScratch in serial order.
  void GatherOverlaps(const btVector3& center, float radius, LayerMask mask, bool triggers);

  // ---- character controller (CharacterController.cpp) ----
  struct SweepHit {
    bool hit = false;
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
  };
  bool BlocksCharacter(const ColliderRec& r, const ColliderRec& self) const;
  SweepHit SweepCharacter(const ColliderRec& self, const btVector3& from, const btVector3& to);
  /// The first blocker surface a short ray from `from` to `to` finds: its point and normal.
  bool ProbeSurface(const ColliderRec& self, const btVector3& from, const btVector3& to, btVector3& point,
                    btVector3& normal);
  btVector3 Depenetrate(const ColliderRec& self, btVector3 pos);

  // ---- pair rules ----
  PairKind Classify(const Entry* a, const Entry* b) const;
  bool LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (ignore[static_cast<size_t>(a)] & (1u << b)) == 0;
  }
  /// Any of the layers in `layers` may meet layer a.
  bool LayersCollideAny(int a, uint32_t layers) const {
    if (a < 0 || a > 31) return layers != 0;
    return (layers & ~ignore[static_cast<size_t>(a)]) != 0;
  }
  /// A collider's current world pose (a body's child follows its body).
  btTransform PoseOf(const ColliderRec& r) const {
    if (r.role == Role::BodyPart && r.owner) return r.owner->body->getWorldTransform() * r.relToBody;
    return r.pose;
  }

  PhysicsWorld& owner;
  Engine* engine;

  // Bullet, in construction order (destroyed in reverse: the world first).
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  DynamicsWorld world;

  std::vector<std::unique_ptr<ColliderRec>> colliders;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::unordered_map<const Transform*, TransformSlot> slots;  // nodes stay put: transforms point at them
  /// The slot of a transform the world watches (made on first use, and pointed at by the transform).
  TransformSlot& SlotFor(Transform& t);
  /// Drops the slot of key once it holds nothing; alive is the transform itself while it still exists.
  void ReleaseSlot(const Transform* key, Transform* alive);
  static TransformSlot* SlotOf(const Transform& t) {
    return static_cast<TransformSlot*>(t.watchData(Watcher::Physics));
  }
  std::vector<Transform*> changedScratch;
  uint32_t nextSerial = 0;
  std::array<uint32_t, 32> ignore{};  // bit b of ignore[a]: layers a and b never meet

  uint64_t lastHierarchyVersion = 0;
  bool ownersDirty = false;
  bool anyDirty = true;       // something besides transforms changed: sync even if nothing moved
  bool refilterAll = false;   // the layer matrix changed
  bool depthsDirty = true;
  bool stepping = false;
  bool staticMoved = false;   // a static collider moved in this sync: wake the bodies resting on it
  uint32_t syncCount = 0;
  uint64_t syncCalls = 0;     // every Sync(), those that found nothing to do included
  int syncVisited = 0;        // records the last sync looked at
  int stepBodies = 0;         // bodies on the dynamics world's list at the last step

  // Shapes replaced during a sync stay alive until compounds stop pointing at them.
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
  std::vector<std::unique_ptr<MeshData>> retiredMeshes;

  // Pairs (sorted by key) of the last step, and scratch for the current one.
  std::vector<TriggerPair> triggerPairs, triggerScratch;
  std::vector<SolidPair> solidPairs, solidNext;  // by key
  std::vector<SolidPair> dormantPairs;             // in contact, every side asleep; any order
  std::vector<SolidContact> solidScratch;
  std::vector<TriggerEvent> triggerEvents, triggerDispatch;
  std::vector<CollisionEvent> collisionEvents, collisionDispatch;
  std::vector<BodyRec*> writeScratch;  // this step's bodies to write back
  std::vector<BodyRec*> pendingMoves;  // bodies with a MovePosition/MoveRotation for the next step
  std::vector<BodyRec*> dirtyCompounds, compoundScratch;  // bodies whose compound waits for a rebuild

  // Query scratch.
  std::unique_ptr<btSphereShape> probeSphere;
  std::unique_ptr<btCollisionObject> probeObject;
  std::unique_ptr<btCollisionObject> characterProbe;
  std::vector<ColliderRec*> overlapScratch;
  std::vector<ColliderRec*> excludeScratch;
  struct RayHitScratch {
    ColliderRec* rec;
    btScalar fraction;
    btVector3 normal;
  };
  std::vector<RayHitScratch> rayScratch;
  std::vector<RaycastHit> hitScratch;
  std::vector<Collider*> colliderScratch;
};

}  // namespace dl::physics_detail
