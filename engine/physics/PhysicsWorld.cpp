// PhysicsWorld: Bullet setup, registration of colliders and bodies, and the pair rules.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

namespace physics_detail {

// ---- pair rules ----------------------------------------------------------------------------------------

PairKind WorldImpl::Classify(const Entry* a, const Entry* b) const {
  if (!a || !b) return PairKind::None;
  if (a->kind == EntryKind::Body || b->kind == EntryKind::Body) {
    if (a->kind == EntryKind::Body && b->kind == EntryKind::Body) {
      auto* x = static_cast<const BodyRec*>(a);
      auto* y = static_cast<const BodyRec*>(b);
      if (x == y || (x->kinematic && y->kinematic)) return PairKind::None;
      return LayersCollide(x->layer, y->layer) ? PairKind::Solid : PairKind::None;
    }
    auto* body = static_cast<const BodyRec*>(a->kind == EntryKind::Body ? a : b);
    auto* col = static_cast<const ColliderRec*>(a->kind == EntryKind::Body ? b : a);
    if (col->role == Role::Trigger) {
      // A trigger against a body's solid colliders (its children); never against its own body.
      if (col->owner == body) return PairKind::None;
      return LayersCollideAny(col->layer, body->partLayers) ? PairKind::Trigger : PairKind::None;
    }
    if (body->kinematic) return PairKind::None;
    if (col->role != Role::Static && col->role != Role::Character) return PairKind::None;
    return LayersCollide(body->layer, col->layer) ? PairKind::Solid : PairKind::None;
  }
  auto* x = static_cast<const ColliderRec*>(a);
  auto* y = static_cast<const ColliderRec*>(b);
  // Two objects of their own: at least one a trigger, and something that moves on one side.
  if (x->role != Role::Trigger && y->role != Role::Trigger) return PairKind::None;
  if (x->owner && x->owner == y->owner) return PairKind::None;
  const bool xMoves = x->owner || x->role == Role::Character;
  const bool yMoves = y->owner || y->role == Role::Character;
  if (!xMoves && !yMoves) return PairKind::None;
  return LayersCollide(x->layer, y->layer) ? PairKind::Trigger : PairKind::None;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  return world_.Classify(EntryOf(o0), EntryOf(o1)) != PairKind::None;
}

namespace {
// Bullet's broadphase keeps an object in its moving set for two steps after its bounds were last set
// (inserted, moved, reshaped): a still object has left it.
bool MovedLately(const btCollisionObject* o) {
  const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
  return proxy && proxy->stage != btDbvtBroadphase::STAGECOUNT;
}
}  // namespace

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  // Nothing awake and nothing moved lately: no pair of any kind needs its test (a resting body on the
  // ground, a zone round sleeping crates); this is the common case, so decide it before looking further.
  if (!a->isActive() && !b->isActive() && !MovedLately(a) && !MovedLately(b)) return false;
  const Entry* ea = EntryOf(a);
  const Entry* eb = EntryOf(b);
  switch (world_.Classify(ea, eb)) {
    case PairKind::None: return false;
    // Trigger pairs are narrow-phased whatever Bullet thinks of their activation (static and kinematic
    // objects never count as active there), but only while something in them moves: a pair of still
    // objects touches as its last test left it (the manifold keeps that), and a fort's gate zone on its
    // ground or a bank's zone round its sleeping crates would otherwise be tested every step for good.
    case PairKind::Trigger: return a->isActive() || b->isActive() || MovedLately(a) || MovedLately(b);
    case PairKind::Solid: return btCollisionDispatcher::needsCollision(a, b);
  }
  return false;
}

namespace {

/// A trigger pair needs only to know whether its shapes touch (and, against a body, which of its colliders):
/// Bullet's general convex algorithm goes on from the touch to the depth and direction of the overlap
/// (EPA), which for a trigger that holds what it meets (a zone around the player holds a crowd) costs more
/// than the rest of the step. This one runs GJK on the shapes' cores and subtracts their margins: the same
/// distance Bullet's convex algorithm measures, one contact point at most, at the touch or the overlap.
class TriggerOverlap final : public btActivatingCollisionAlgorithm {
 public:
  /// Pairs Bullet would give its general convex algorithm (its own sphere-sphere and box-box ones are exact and
  /// cheap; a sphere against a box goes to the general one).
  static bool Handles(const btCollisionShape* a, const btCollisionShape* b) {
    if (!a->isConvex() || !b->isConvex()) return false;
    const int ta = a->getShapeType(), tb = b->getShapeType();
    return !(ta == tb && (ta == SPHERE_SHAPE_PROXYTYPE || ta == BOX_SHAPE_PROXYTYPE));
  }

  TriggerOverlap(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                 const btCollisionObjectWrapper* b)
      : btActivatingCollisionAlgorithm(ci, a, b), manifold_(ci.m_manifold) {}
  ~TriggerOverlap() override {
    if (own_ && manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                        btManifoldResult* out) override {
    if (!manifold_) {
      manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
      own_ = true;
    }
    out->setPersistentManifold(manifold_);
    // The touch is measured afresh every step; a shared manifold is refreshed by its owner.
    if (own_) manifold_->clearManifold();
    const auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    const btScalar margins = sa->getMargin() + sb->getMargin();
    btGjkEpaSolver2::sResults r;
    btScalar distance;
    btVector3 normalOnB(0, 1, 0);
    btVector3 pointOnB = tb.getOrigin();
    if (btGjkEpaSolver2::Distance(sa, ta, sb, tb, ta.getOrigin() - tb.getOrigin(), r)) {
      distance = r.distance - margins;
      if (r.distance > btScalar(1e-6)) normalOnB = r.normal;
      pointOnB = r.witnesses[1] + normalOnB * sb->getMargin();
    } else {
      // The cores themselves overlap (or GJK found them touching): at least both margins deep.
      distance = -margins;
    }
    if (distance <= WorldImpl::kTriggerTouch) out->addContactPoint(normalOnB, pointOnB, distance);
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return btScalar(1);
  }
  void getAllContactManifolds(btManifoldArray& out) override {
    if (manifold_ && own_) out.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool own_ = false;
};

}  // namespace

btCollisionAlgorithm* Dispatcher::findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                                btPersistentManifold* shared, ebtDispatcherQueryType type) {
  if (type == BT_CONTACT_POINT_ALGORITHMS && TriggerOverlap::Handles(a->getCollisionShape(), b->getCollisionShape()) &&
      world_.Classify(EntryOf(a->getCollisionObject()), EntryOf(b->getCollisionObject())) == PairKind::Trigger) {
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = this;
    ci.m_manifold = shared;
    return new (allocateCollisionAlgorithm(sizeof(TriggerOverlap))) TriggerOverlap(ci, a, b);
  }
  return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
}

// ---- setup ---------------------------------------------------------------------------------------------

WorldImpl::WorldImpl(PhysicsWorld& o, Engine* e)
    : owner(o),
      engine(e),
      dispatcher(&config, *this),
      filter(*this),
      world(&dispatcher, &broadphase, &solver, &config) {
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(btVector3(0, btScalar(-9.81), 0));
  // Static objects never move unless the sync moves them, and the sync updates their bounds itself.
  world.setForceUpdateAllAabbs(false);
  // Bullet re-sorts a hundredth of the still objects' tree every step after anything settles into it, so
  // the step grew with the world the line leaves behind; one pass a step keeps queries as quick.
  broadphase.m_fupdates = 0;
  probeSphere = std::make_unique<btSphereShape>(btScalar(1));
  probeObject = std::make_unique<btCollisionObject>();
  probeObject->setCollisionShape(probeSphere.get());
  characterProbe = std::make_unique<btCollisionObject>();
}

WorldImpl::~WorldImpl() {
  // The engine destroys the scene before its systems, so this is normally empty; detach what is left.
  for (auto& b : bodies) {
    if (b->body->isInWorld()) world.removeRigidBody(b->body.get());
    b->rb->world_ = nullptr;
    b->rb->rec_ = nullptr;
  }
  for (auto& r : colliders) {
    if (r->inWorld) world.removeCollisionObject(r->co.get());
    r->collider->world_ = nullptr;
    r->collider->rec_ = nullptr;
  }
  bodies.clear();
  colliders.clear();
}

// ---- transform slots -----------------------------------------------------------------------------------

TransformSlot& WorldImpl::SlotFor(Transform& t) {
  TransformSlot& slot = slots[&t];
  t.SetWatchData(Watcher::Physics, &slot);
  return slot;
}

void WorldImpl::ReleaseSlot(const Transform* key, Transform* alive) {
  auto it = slots.find(key);
  if (it == slots.end() || it->second.body || it->second.colliders) return;
  if (alive && alive->watchData(Watcher::Physics) == &it->second) alive->SetWatchData(Watcher::Physics, nullptr);
  slots.erase(it);
}

// ---- colliders -----------------------------------------------------------------------------------------

void WorldImpl::AddCollider(Collider& c) {
  if (c.rec_) return;
  auto rec = std::make_unique<ColliderRec>();
  if (c.serial_ == 0) c.serial_ = ++nextSerial;
  ColliderRec& r = *rec;
  r.serial = c.serial_;
  r.collider = &c;
  r.transform = &c.transform();
  r.object = &c.gameObject();
  r.character = dynamic_cast<CharacterController*>(&c);
  r.layer = r.object->layer();
  r.co = std::make_unique<btCollisionObject>();
  r.co->setUserPointer(static_cast<Entry*>(&r));
  r.index = colliders.size();
  c.rec_ = &r;
  c.world_ = &owner;
  colliders.push_back(std::move(rec));
  TransformSlot& slot = SlotFor(*r.transform);
  r.nextOnTransform = slot.colliders;
  slot.colliders = &r;
  r.transform->AddWatch(Watcher::Physics);
  r.watched = r.transform;
  // Only this collider's owner is needed now; owners a new body takes over are settled by the next sync.
  BodyRec* o = FindOwner(r);
  Reassign(r, o, RoleFor(r, o));
  UpdateCollider(r);
  r.version = r.transform->worldVersion();
  if (r.role == Role::BodyPart && r.owner) RebuildCompound(*r.owner);
  retiredShapes.clear();
  retiredMeshes.clear();
  anyDirty = true;
}

void WorldImpl::RemoveCollider(Collider& c) {
  ColliderRec* r = c.rec_;
  if (!r) return;
  ForgetPairsOf(*r);
  RemoveFromBullet(*r);
  if (r->owner) {
    auto& parts = r->owner->parts;
    parts.erase(std::remove(parts.begin(), parts.end(), r), parts.end());
    if (r->role == Role::BodyPart) RebuildCompound(*r->owner);
  }
  c.rec_ = nullptr;
  c.world_ = nullptr;
  if (auto it = slots.find(r->transform); it != slots.end()) {
    for (ColliderRec** at = &it->second.colliders; *at; at = &(*at)->nextOnTransform)
      if (*at == r) {
        *at = r->nextOnTransform;
        break;
      }
  }
  if (Transform* t = r->watched.get()) t->RemoveWatch(Watcher::Physics);
  ReleaseSlot(r->transform, r->watched.get());
  const size_t i = r->index;
  if (i + 1 != colliders.size()) {
    std::swap(colliders[i], colliders.back());
    colliders[i]->index = i;
  }
  colliders.pop_back();
  anyDirty = true;
}

void WorldImpl::ColliderChanged(Collider& c) {
  ColliderRec* r = c.rec_;
  if (!r) return;
  Role role = RoleFor(*r, r->owner);
  if (role != r->role) Reassign(*r, r->owner, role);
  r->dirty = true;
  anyDirty = true;
}

// ---- bodies --------------------------------------------------------------------------------------------

namespace {
// Bullet damps by (1 - d)^dt; a drag coefficient damps by 1 / (1 + dt * drag) per step. Match them at the
// fixed step.
btScalar DampingFor(float drag) {
  if (drag <= 0.0f) return 0;
  const double dt = std::max(1e-4f, Time::fixedDeltaTime());
  double d = 1.0 - std::pow(1.0 + dt * drag, -1.0 / dt);
  return static_cast<btScalar>(std::clamp(d, 0.0, 1.0));
}
}  // namespace

void WorldImpl::AddBody(Rigidbody& rb) {
  if (rb.rec_) return;
  Transform* t = &rb.transform();
  if (const TransformSlot* slot = SlotOf(*t); slot && slot->body) {
    Log::Warning("Rigidbody: '" + rb.gameObject().Path() +
                 "' already has a Rigidbody; the second one is ignored (remove it)");
    return;
  }
  auto rec = std::make_unique<BodyRec>();
  BodyRec& b = *rec;
  if (rb.serial_ == 0) rb.serial_ = ++nextSerial;
  b.serial = rb.serial_;
  b.rb = &rb;
  b.transform = t;
  b.object = &rb.gameObject();
  b.layer = b.object->layer();
  b.compound = std::make_unique<btCompoundShape>(true, 0);
  b.pose = TransformPose(*t);
  btRigidBody::btRigidBodyConstructionInfo ci(rb.mass_, nullptr, b.compound.get(), btVector3(0, 0, 0));
  ci.m_startWorldTransform = b.pose;
  // Bullet's default thresholds (0.8 m/s) put slowly sliding bodies to sleep; these are closer to what the
  // game expects.
  ci.m_linearSleepingThreshold = btScalar(0.15);
  ci.m_angularSleepingThreshold = btScalar(0.15);
  b.body = std::make_unique<btRigidBody>(ci);
  b.body->setUserPointer(static_cast<Entry*>(&b));
  b.kinematic = rb.isKinematic_;
  b.version = t->worldVersion();
  b.index = bodies.size();
  rb.rec_ = &b;
  rb.world_ = &owner;
  SlotFor(*t).body = &b;
  t->AddWatch(Watcher::Physics);
  b.watched = t;
  bodies.push_back(std::move(rec));
  MarkPartsDirty(b);
  ApplyBodySettings(b, true);
  if (!b.kinematic) {
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
  }
  b.depth = DepthOf(*t);
  ownersDirty = true;
  anyDirty = true;
}

void WorldImpl::RemoveBody(Rigidbody& rb) {
  BodyRec* b = rb.rec_;
  if (!b) return;
  if (!b->kinematic) {
    rb.velocity_ = FromBt(b->body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
  }
  ForgetPairsOf(*b);
  std::erase(pendingMoves, b);
  std::erase(dirtyCompounds, b);
  if (b->body->isInWorld()) world.removeRigidBody(b->body.get());
  if (auto it = slots.find(b->transform); it != slots.end() && it->second.body == b) it->second.body = nullptr;
  if (Transform* wt = b->watched.get()) wt->RemoveWatch(Watcher::Physics);
  ReleaseSlot(b->transform, b->watched.get());
  // Its colliders become static (or join a body further up at the next sync).
  for (auto& r : colliders) {
    if (r->owner != b) continue;
    r->owner = nullptr;
    r->role = RoleFor(*r, nullptr);
    r->childIndex = -1;
    r->dirty = true;
  }
  b->parts.clear();
  b->children.clear();
  rb.rec_ = nullptr;
  rb.world_ = nullptr;
  const size_t i = b->index;
  if (i + 1 != bodies.size()) {
    std::swap(bodies[i], bodies.back());
    bodies[i]->index = i;
  }
  bodies.pop_back();
  ownersDirty = true;
  anyDirty = true;
}

void WorldImpl::ApplyBodySettings(BodyRec& b, bool modeChanged) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const bool wasIn = body.isInWorld();
  if (modeChanged && wasIn) world.removeRigidBody(&body);
  const bool wasKinematic = b.kinematic;
  b.kinematic = rb.isKinematic_;
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    // setMassProps leaves the world inertia of its dynamic days: the solver would let it turn under loads.
    body.updateInertiaTensor();
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // Awake while it moves (every move wakes it), asleep two seconds after: a kinematic body that stands
    // still keeps nothing it touches awake and costs a step nothing.
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  } else {
    body.setCollisionFlags(flags);
    UpdateMassProps(b);
    if (modeChanged && wasKinematic) {
      // A body switched to dynamic starts at rest.
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.clearForces();
    }
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  body.setDamping(DampingFor(rb.drag_), DampingFor(rb.angularDrag_));
  const auto c = rb.constraints_;
  body.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                 HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                 HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
  body.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                  HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                  HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
  if (rb.useGravity_) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world.getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  UpdateCcd(b);
  if (modeChanged || !wasIn) world.addRigidBody(&body);
  else world.Relist(body);  // awake again
  if (!rb.useGravity_) body.setGravity(btVector3(0, 0, 0));
  anyDirty = true;
}

void WorldImpl::UpdateMassProps(BodyRec& b) {
  if (b.kinematic) return;
  const btScalar m = b.rb->mass_;
  btVector3 inertia(0, 0, 0);
  if (!b.children.empty()) {
    b.body->getCollisionShape()->calculateLocalInertia(m, inertia);
  } else {
    inertia.setValue(m * btScalar(0.1), m * btScalar(0.1), m * btScalar(0.1));  // a 0.5 m ball
  }
  b.body->setMassProps(m, inertia);
  b.body->updateInertiaTensor();
}

void WorldImpl::EnsureOwners() {
  if (!ownersDirty) return;
  ReassignAll();
  RebuildDirtyCompounds();
  retiredShapes.clear();
  retiredMeshes.clear();
}

}  // namespace physics_detail

// ---- PhysicsWorld ----------------------------------------------------------------------------------------

using physics_detail::WorldImpl;

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<WorldImpl>(*this, Engine::TryCurrent())) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnFixedStep(float dt) { impl_->Step(dt); }

void PhysicsWorld::OnSceneUnloading() {
  // Colliders leave in their OnDisable; events still queued for the old scene are dropped.
  impl_->triggerEvents.clear();
  impl_->collisionEvents.clear();
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }
uint64_t PhysicsWorld::syncCalls() const { return impl_->syncCalls; }

void PhysicsWorld::StepSimulationOnly(float dt) { impl_->world.stepSimulation(dt, 0); }

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::lastSyncVisitedCount() const { return impl_->syncVisited; }
int PhysicsWorld::lastStepBodyCount() const { return impl_->stepBodies; }
int PhysicsWorld::triggerPairCount() const { return static_cast<int>(impl_->triggerPairs.size()); }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Warning("Physics.IgnoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                 " refused: layers are 0-31");
    return;
  }
  auto& m = impl_->ignore;
  const uint32_t before = m[static_cast<size_t>(a)];
  if (ignore) {
    m[static_cast<size_t>(a)] |= 1u << b;
    m[static_cast<size_t>(b)] |= 1u << a;
  } else {
    m[static_cast<size_t>(a)] &= ~(1u << b);
    m[static_cast<size_t>(b)] &= ~(1u << a);
  }
  if (m[static_cast<size_t>(a)] != before) {
    impl_->refilterAll = true;
    impl_->anyDirty = true;
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Warning("Physics.GetIgnoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                 " out of range 0-31");
    return false;
  }
  return !impl_->LayersCollide(a, b);
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return impl_->LayersCollide(a, b); }

Vector3 PhysicsWorld::gravity() const { return physics_detail::FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& g) {
  if (!g.IsFinite()) {
    Log::Warning("Physics.gravity: ignored a non-finite gravity");
    return;
  }
  impl_->world.setGravity(physics_detail::ToBt(g));
  // Bullet only updates awake bodies; every body follows the new gravity.
  for (auto& b : impl_->bodies) {
    b->body->setGravity(b->rb->useGravity() ? physics_detail::ToBt(g) : btVector3(0, 0, 0));
    if (!b->kinematic) impl_->WakeBody(*b);
  }
}

}  // namespace dl
