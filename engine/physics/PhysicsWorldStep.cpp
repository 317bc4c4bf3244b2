// PhysicsWorld: the fixed step, the write-back, and trigger/collision pairs and their events.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl::physics_detail {

namespace {

// Runs one physics step and turns what Bullet reports into transform writes and component
// callbacks. Step syncs the scene into Bullet, applies queued moves, simulates, writes poses back,
// compares this step's contacts with the last step's, and then dispatches events. DynamicsWorld
// and IslandManager cut the cost of sleepers: a body that falls asleep leaves Bullet's non-static
// list, and waking it or touching it with something awake puts it back. Pair lists stay sorted by
// a key built from record serials, so one merge yields Enter, Stay and Exit. Events wait in their
// own lists until the step is over.
Rigidbody* BodyOf(const Entry* e) {
  return e->kind == EntryKind::Body ? static_cast<const BodyRec*>(e)->rb : nullptr;
}

bool IsTrigger(const Entry* e) {
  return e->kind == EntryKind::Collider && static_cast<const ColliderRec*>(e)->role == Role::Trigger;
}

/// Awake in Bullet's sense: bodies that move or may move, character capsules.
bool Awake(const Entry* e) {
  if (e->kind == EntryKind::Body) return static_cast<const BodyRec*>(e)->body->isActive();
  const auto* r = static_cast<const ColliderRec*>(e);
  // Static and trigger objects are inserted as ISLAND_SLEEPING and so count as asleep here, while
  // characters use DISABLE_DEACTIVATION and stay awake. A collider without a collision object is
  // not awake either.
  return r->co && r->co->isActive();
}

// For a body this is the velocity saved before the step, since the solver has already changed the
// live one when events are built. Static colliders and triggers report zero.
Vector3 VelocityOf(const Entry* e) {
  if (e->kind == EntryKind::Body) return FromBt(static_cast<const BodyRec*>(e)->preVelocity);
  auto* r = static_cast<const ColliderRec*>(e);
  return r->character ? r->character->velocity() : Vector3::zero();
}

/// Calls f on every live component of obj while obj stays active (handlers may switch it off).
template <class F>
void DeliverTo(SceneObject* obj, F&& f) {
  if (!obj || !obj->activeInHierarchy()) return;
  Ref<SceneObject> guard(obj);
  // The object, its active state and the component count are read again on each pass, because the
  // previous handler may have destroyed the object, switched it off or changed the list.
  for (size_t i = 0;; ++i) {
    SceneObject* o = guard.get();
    if (!o || !o->activeInHierarchy()) return;
    const auto& comps = o->components();
    if (i >= comps.size()) return;
    Component* c = comps[i].get();
    if (!*c->aliveCell()) continue;
    f(*c);
  }
}

/// The objects a side's events go to: the collider's own object and, when different, its body's object.
void Receivers(Collider* col, Rigidbody* body, SceneObject*& first, SceneObject*& second) {
  // A collider on a child of the body's object gives two receivers, the child and then the body's
  // object; a collider on the body's own object gives one. If the collider is gone, the body's
  // object moves into first.
  first = col ? &col->gameObject() : nullptr;
  second = body ? &body->gameObject() : nullptr;
  if (second == first) second = nullptr;
  if (!first) std::swap(first, second);
}

}  // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // The base made its own manager the same way and frees whatever m_islandManager points at the same way.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  void* mem = btAlignedAlloc(sizeof(IslandManager), 16);
  m_islandManager = new (mem) IslandManager(*this);
}

// These are the marks storeIslandActivationState leaves on static and kinematic bodies. The
// negative tag makes the union in updateActivationState pass the object over, so a stale tag from
// an earlier step cannot join it to a foreign island.
void DynamicsWorld::MarkOutsideIslands(btCollisionObject& o) {
  o.setIslandTag(-1);
  o.setCompanionId(-2);
  o.setHitFraction(btScalar(1));
}

// Puts sleeping bodies back on the list when an overlap links them to a listed body. Say A is
// awake, the pairs are (C,B) then (A,B), and B and C sleep: the first pass lists B, the second
// lists C through B, and the third finds nothing and ends the loop. Relisting does not activate a
// body; it only lets it take part in the islands.
void IslandManager::RelistLinked(btCollisionWorld& colWorld) {
  btOverlappingPairCache* cache = colWorld.getPairCache();
  const int n = cache->getNumOverlappingPairs();
  btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
  auto unlistedBody = [](btCollisionObject* o) -> btRigidBody* {
    btRigidBody* b = btRigidBody::upcast(o);
    return b && !DynamicsWorld::Listed(*b) && !b->isStaticOrKinematicObject() ? b : nullptr;
  };
  // Islands join through chains of pairs: go over the pairs until nothing more joins.
  for (bool joined = true; joined;) {
    joined = false;
    for (int i = 0; i < n; ++i) {
      auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
      auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
      if (!o0 || !o1) continue;
      for (int side = 0; side < 2; ++side) {
        btCollisionObject* self = side == 0 ? o0 : o1;
        btCollisionObject* other = side == 0 ? o1 : o0;
        btRigidBody* sleeper = unlistedBody(self);
        if (!sleeper) continue;
        // A kinematic body never merges islands, so it needs the second test: an active one must
        // still bring in the sleepers it overlaps.
        const bool wakes = (other->mergesSimulationIslands() && DynamicsWorld::Listed(*other)) ||
                           (other->isKinematicObject() && other->isActive());
        if (!wakes) continue;
        world_.Relist(*sleeper);
        joined = true;
      }
    }
  }
}

// Gives the listed dynamic bodies dense tags from 0 to index - 1 and unites the tags of
// overlapping ones. RelistLinked has to come first, since a body relisted later would have no tag
// this step. Bullet also unites bodies joined by constraints before it calls
// storeIslandActivationState.
void IslandManager::updateActivationState(btCollisionWorld* colWorld, btDispatcher*) {
  RelistLinked(*colWorld);
  order_.clear();
  const btAlignedObjectArray<btRigidBody*>& bodies = world_.rigidBodies();
  for (int i = 0; i < bodies.size(); ++i) order_.push_back(bodies[i]);
  // Relist appends and sleepers drop out, so list order drifts. Sorting by world array index makes
  // the numbering independent of who woke when.
  std::sort(order_.begin(), order_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  });
  int index = 0;
  for (btCollisionObject* o : order_) {
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(btScalar(1));
  }
  initUnionFind(index);
  // Bullet's union over the pairs, for the listed bodies (a body off the list is asleep and joined to none).
  btOverlappingPairCache* cache = colWorld->getPairCache();
  const int n = cache->getNumOverlappingPairs();
  btBroadphasePair* pairs = cache->getOverlappingPairArrayPtr();
  for (int i = 0; i < n; ++i) {
    auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    if (!o0 || !o1 || !o0->mergesSimulationIslands() || !o1->mergesSimulationIslands()) continue;
    const int t0 = o0->getIslandTag(), t1 = o1->getIslandTag();
    // Bodies off the list carry -1, and index is the size of the union-find, so a tag outside the
    // range must not reach unite.
    if (t0 < 0 || t1 < 0 || t0 >= index || t1 >= index) continue;
    getUnionFind().unite(t0, t1);
  }
}

// Replaces each dense tag with the root of its island. It must walk order_ exactly as
// updateActivationState did and count the same bodies, because index is the only link between a
// body and its union-find element.
void IslandManager::storeIslandActivationState(btCollisionWorld*) {
  int index = 0;
  for (btCollisionObject* o : order_) {
    if (!o->isStaticOrKinematicObject()) {
      o->setIslandTag(getUnionFind().find(index));
      // From here on m_sz no longer holds a set size: Bullet's island building reads it as an
      // index into the world's collision object array. That is why it is overwritten only after
      // all unions are done.
      getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
      o->setCompanionId(-1);
      ++index;
    } else {
      o->setIslandTag(-1);
      o->setCompanionId(-2);
    }
  }
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    // Kinematic bodies take their pose from outside, and inactive ones must not drift through
    // damping or prediction.
    if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
    body->applyDamping(timeStep);
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
  }
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    // Bullet derives the velocity from the gap between the interpolation pose and the world pose,
    // then closes that gap. A body moved 0.1 in a step of 0.02 gets speed 5, and 0 in the next
    // step if it is not moved again.
    if (body->isKinematicObject() && body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(timeStep);
  }
}

namespace {
BodyRec* RecOf(btRigidBody* b) {
  Entry* e = EntryOf(b);
  return e && e->kind == EntryKind::Body ? static_cast<BodyRec*>(e) : nullptr;
}
}  // namespace

void DynamicsWorld::addRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::addRigidBody(body);
  // User index 3 mirrors membership of the non-static list. The base leaves static bodies off that
  // list, so the flag is taken from the list itself; findLinearSearch returns the size when
  // nothing is found.
  body->setUserIndex3(m_nonStaticRigidBodies.findLinearSearch(body) != m_nonStaticRigidBodies.size() ? 1 : 0);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::removeRigidBody(body);
  body->setUserIndex3(0);
}

void DynamicsWorld::Relist(btRigidBody& body) {
  // The first test keeps a body from being listed twice, which would make each loop over the list
  // handle it twice per step.
  if (Listed(body) || !body.isInWorld() || body.isStaticObject()) return;
  m_nonStaticRigidBodies.push_back(&body);
  body.setUserIndex3(1);
}

void DynamicsWorld::updateActivationState(btScalar timeStep) {
  // The base must run first, as it can still put bodies to sleep in this call, and those should
  // leave the list now.
  btDiscreteDynamicsWorld::updateActivationState(timeStep);
  // Bodies asleep now leave the list, at rest and outside every island until they are woken.
  int w = 0;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* b = m_nonStaticRigidBodies[i];
    if (b->getActivationState() == ISLAND_SLEEPING) {
      b->setLinearVelocity(btVector3(0, 0, 0));
      b->setAngularVelocity(btVector3(0, 0, 0));
      b->setUserIndex3(0);
      MarkOutsideIslands(*b);
      // Step refreshes preVelocity for listed bodies only, so without this a sleeper would report
      // its last moving velocity in later collision events.
      if (BodyRec* r = RecOf(b)) r->preVelocity.setZero();
      continue;
    }
    // Compacts in place and keeps the order: with A, B, C and B asleep, C moves to slot 1 and w
    // ends at 2.
    m_nonStaticRigidBodies[w++] = b;
  }
  m_nonStaticRigidBodies.resize(w);
}

// Refreshes bounds just for listed active bodies and characters. Other objects get theirs from
// updateSingleAabb at the moment their pose changes, so code that moves one directly has to make
// that call too.
void DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    if (m_nonStaticRigidBodies[i]->isActive()) updateSingleAabb(m_nonStaticRigidBodies[i]);
  for (btCollisionObject* c : characters)
    if (c->isActive()) updateSingleAabb(c);
}

// The order matters: Sync brings in scene changes before the queued moves, WriteBack runs before
// events so that handlers see the new poses, and Dispatch runs after stepping is cleared. The
// negated comparison turns away a NaN dt as well as zero and negative ones.
void WorldImpl::Step(float dt) {
  if (stepping || !(dt > 0.0f)) return;
  stepping = true;
  Sync();
  for (BodyRec* bp : pendingMoves) {
    BodyRec& b = *bp;
    // The flags are cleared once a move is applied, so a body queued twice is moved once, with
    // both halves of its target. A half that was not set keeps its current value.
    if (!b.hasMovePosition && !b.hasMoveRotation) continue;
    btTransform t = b.body->getWorldTransform();
    if (b.hasMovePosition) t.setOrigin(b.movePosition);
    if (b.hasMoveRotation) t.setRotation(b.moveRotation);
    b.hasMovePosition = b.hasMoveRotation = false;
    // Kinematic: only the target pose, so Bullet derives the velocity that carries what it touches.
    b.body->setWorldTransform(t);
    if (!b.kinematic) b.body->setInterpolationWorldTransform(t);
    // A sleeper is off the list, and neither the simulation nor WriteBack would visit it there.
    WakeBody(b);
    b.moved = true;
  }
  pendingMoves.clear();
  // The velocities before the step, for collision events; a body off the list is a kinematic one at rest.
  const btAlignedObjectArray<btRigidBody*>& listed = world.rigidBodies();
  stepBodies = listed.size();
  for (int i = 0; i < listed.size(); ++i)
    if (Entry* e = EntryOf(listed[i]); e && e->kind == EntryKind::Body)
      static_cast<BodyRec*>(e)->preVelocity = listed[i]->getLinearVelocity();
  // With zero substeps Bullet advances once by dt itself instead of cutting it into fixed slices.
  world.stepSimulation(dt, 0);
  WriteBack();
  CollectPairs();
  stepping = false;
  Dispatch();
}

void WorldImpl::WriteBack() {
  if (depthsDirty) {
    // Parents write first: a parent's write moves its children, which then write their own pose.
    for (auto& b : bodies) b->depth = DepthOf(*b->transform);
    depthsDirty = false;
  }
  // Only bodies on the world's list can have moved: dynamic ones that are awake and kinematic ones moved
  // this step. Parents first, then by creation.
  writeScratch.clear();
  const btAlignedObjectArray<btRigidBody*>& listed = world.rigidBodies();
  for (int i = 0; i < listed.size(); ++i) {
    Entry* e = EntryOf(listed[i]);
    if (!e || e->kind != EntryKind::Body) continue;
    auto* b = static_cast<BodyRec*>(e);
    // A kinematic body is written only if a queued move set its pose; one teleported by Sync
    // already agrees with its transform.
    const bool write = b->kinematic ? b->moved : b->body->isActive();
    b->moved = false;
    if (write) writeScratch.push_back(b);
  }
  std::sort(writeScratch.begin(), writeScratch.end(), [](const BodyRec* x, const BodyRec* y) {
    return x->depth != y->depth ? x->depth < y->depth : x->serial < y->serial;
  });
  for (BodyRec* b : writeScratch) {
    const btTransform& t = b->body->getWorldTransform();
    // The transform still holds the pose from before this step, so TeleportBody can restore the
    // body from it. The bad pose never reaches the scene.
    if (!Finite(t.getOrigin()) || !std::isfinite(t.getRotation().w())) {
      Log::Warning("Rigidbody on '" + b->object->Path() +
                   "': the simulation produced a non-finite pose; the body was put back at rest");
      b->body->setLinearVelocity(btVector3(0, 0, 0));
      b->body->setAngularVelocity(btVector3(0, 0, 0));
      TeleportBody(*b);
      continue;
    }
    if (SamePose(t, b->pose)) continue;
    b->transform->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    b->pose = t;
    // Taking over the version after the write keeps the next Sync from seeing it as an outside
    // move and teleporting the body.
    b->version = b->transform->worldVersion();
    // Colliders on the body's own object moved with it and nothing else changed for them.
    for (ColliderRec* p : b->parts)
      if (p->transform == b->transform && !p->dirty) p->version = b->version;
  }
}

// Gathers touching pairs from Bullet's contact manifolds, sorts them by key and merges them with
// the pairs kept from the previous step. It only queues events and calls no handler, so the
// records it points to stay put while it runs.
void WorldImpl::CollectPairs() {
  triggerScratch.clear();
  solidScratch.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    Entry* e0 = EntryOf(m->getBody0());
    Entry* e1 = EntryOf(m->getBody1());
    if (!e0 || !e1) continue;
    // Bullet leaves a solid contact alone while nothing in it is awake; the merge below keeps its pair.
    if (!m->getBody0()->isActive() && !m->getBody1()->isActive() && !IsTrigger(e0) && !IsTrigger(e1)) continue;
    const PairKind kind = Classify(e0, e1);
    if (kind == PairKind::None) continue;
    const btScalar touch = kind == PairKind::Trigger ? kTriggerTouch : kSolidTouch;
    bool touching = false;
    for (int k = 0; k < np && !touching; ++k) touching = m->getContactPoint(k).getDistance() <= touch;
    if (!touching) continue;
    if (kind == PairKind::Trigger && (e0->kind == EntryKind::Body || e1->kind == EntryKind::Body)) {
      // A trigger against a body: one pair per child collider it touches.
      const bool bodyIs0 = e0->kind == EntryKind::Body;
      auto* body = static_cast<BodyRec*>(bodyIs0 ? e0 : e1);
      auto* trig = static_cast<ColliderRec*>(bodyIs0 ? e1 : e0);
      for (int k = 0; k < np; ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        if (pt.getDistance() > touch) continue;
        ColliderRec* child = ChildOf(*body, bodyIs0 ? pt.m_index0 : pt.m_index1);
        // The body meets the broadphase filter with the layers of all its children together, so
        // each child has to be tested against the trigger on its own.
        if (!child || !LayersCollide(trig->layer, child->layer)) continue;
        ColliderRec* x = trig;
        ColliderRec* y = child;
        if (x->serial > y->serial) std::swap(x, y);
        triggerScratch.push_back({PairKey(x->serial, y->serial), x, y});
      }
      continue;
    }
    // Bullet may report a pair in either order. Putting the lower serial first gives (7,3) and
    // (3,7) the same key, so the pair is recognized from step to step.
    if (e0->serial > e1->serial) std::swap(e0, e1);
    const uint64_t key = PairKey(e0->serial, e1->serial);
    if (kind == PairKind::Trigger)
      triggerScratch.push_back({key, static_cast<ColliderRec*>(e0), static_cast<ColliderRec*>(e1)});
    else
      solidScratch.push_back({key, e0, e1, m, i});
  }

  // ---- triggers ----
  std::sort(triggerScratch.begin(), triggerScratch.end(),
            [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; });
  // A trigger touching one child collider at four points adds four equal entries, but it is one
  // pair and gets one event.
  triggerScratch.erase(std::unique(triggerScratch.begin(), triggerScratch.end(),
                                   [](const TriggerPair& x, const TriggerPair& y) { return x.key == y.key; }),
                       triggerScratch.end());
  triggerEvents.clear();
  auto emit = [&](Phase phase, const TriggerPair& p) {
    TriggerEvent ev{phase, Ref<Collider>(p.a->collider), Ref<Collider>(p.b->collider),
                    Ref<Rigidbody>(p.a->owner ? p.a->owner->rb : nullptr),
                    Ref<Rigidbody>(p.b->owner ? p.b->owner->rb : nullptr)};
    triggerEvents.push_back(std::move(ev));
  };
  {
    size_t i = 0, j = 0;
    // Both lists ascend by key. With 3 and 5 from the last step and 5 and 8 now, 3 gives Exit, 5
    // gives Stay and 8 gives Enter.
    while (i < triggerPairs.size() || j < triggerScratch.size()) {
      // A list that has run out reports the largest key, so the other one drains without a
      // separate loop.
      const uint64_t prev = i < triggerPairs.size() ? triggerPairs[i].key : std::numeric_limits<uint64_t>::max();
      const uint64_t cur = j < triggerScratch.size() ? triggerScratch[j].key : std::numeric_limits<uint64_t>::max();
      if (prev < cur) {
        emit(Phase::Exit, triggerPairs[i++]);
      } else if (cur < prev) {
        emit(Phase::Enter, triggerScratch[j++]);
      } else {
        emit(Phase::Stay, triggerScratch[j++]);
        ++i;
      }
    }
  }
  // This step's pairs become the previous ones, and the old buffer is reused as scratch next time.
  triggerPairs.swap(triggerScratch);

  // ---- solid contacts ----
  // std::sort, not stable_sort: that one takes a buffer from the heap on every call.
  std::sort(solidScratch.begin(), solidScratch.end(), [](const SolidContact& x, const SolidContact& y) {
    // The manifold index breaks ties, so the contacts of one pair keep a fixed order although
    // std::sort is not stable.
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });
  collisionEvents.clear();
  solidNext.clear();
  // Resting pairs whose bodies all sleep wait aside (no Stay, no cost); the first step one of them is
  // awake again they rejoin, so they go on with Stay or end with Exit.
  if (!dormantPairs.empty()) {
    const size_t before = solidPairs.size();
    for (size_t k = 0; k < dormantPairs.size();) {
      if (Awake(dormantPairs[k].a) || Awake(dormantPairs[k].b)) {
        solidPairs.push_back(std::move(dormantPairs[k]));
        dormantPairs[k] = std::move(dormantPairs.back());
        // The last element has taken slot k, so k stays where it is and that element is tested
        // next.
        dormantPairs.pop_back();
      } else {
        ++k;
      }
    }
    // The merge below needs ascending keys, and the rejoined pairs were appended at the end.
    if (solidPairs.size() != before)
      std::sort(solidPairs.begin(), solidPairs.end(), [](const SolidPair& x, const SolidPair& y) { return x.key < y.key; });
  }
  {
    size_t i = 0, j = 0;
    const size_t ns = solidScratch.size();
    while (i < solidPairs.size() || j < ns) {
      const uint64_t prev = i < solidPairs.size() ? solidPairs[i].key : std::numeric_limits<uint64_t>::max();
      const uint64_t cur = j < ns ? solidScratch[j].key : std::numeric_limits<uint64_t>::max();
      if (prev < cur) {
        if (!Awake(solidPairs[i].a) && !Awake(solidPairs[i].b)) {
          // Bullet left its contact alone: asleep, still touching.
          dormantPairs.push_back(std::move(solidPairs[i++]));
          continue;
        }
        const SolidPair& p = solidPairs[i++];
        // An Exit has no contact left to read, so the event takes its colliders and bodies from
        // the references stored when the pair last touched.
        CollisionEvent ev;
        ev.phase = Phase::Exit;
        ev.colA = p.colA;
        ev.colB = p.colB;
        ev.bodyA = p.bodyA;
        ev.bodyB = p.bodyB;
        collisionEvents.push_back(std::move(ev));
        continue;
      }
      // One pair can own several manifolds. For keys 4, 4, 9 the first run covers two entries and
      // becomes one event, then 9 becomes another.
      size_t k = j;
      while (k < ns && solidScratch[k].key == cur) ++k;
      solidNext.emplace_back();
      BuildCollisionEvent(solidScratch.data() + j, solidScratch.data() + k, prev == cur ? Phase::Stay : Phase::Enter,
                          solidNext.back());
      if (prev == cur) ++i;
      j = k;
    }
  }
  solidPairs.swap(solidNext);
}

// Builds one event from a non-empty run of contacts with the same key, seen from a, and fills
// store with what a later Exit will need.
void WorldImpl::BuildCollisionEvent(const SolidContact* first, const SolidContact* last, Phase phase,
                                    SolidPair& store) {
  Entry* a = first->a;
  Entry* b = first->b;
  CollisionEvent ev;
  ev.phase = phase;
  ev.velA = VelocityOf(a);
  ev.velB = VelocityOf(b);
  btVector3 impulse(0, 0, 0);
  ColliderRec* firstA = nullptr;
  ColliderRec* firstB = nullptr;
  for (const SolidContact* it = first; it != last; ++it) {
    const btPersistentManifold* m = it->manifold;
    // Bullet's body order has nothing to do with serial order and can differ between manifolds, so
    // it is checked for each one.
    const bool aIs0 = EntryOf(m->getBody0()) == a;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kSolidTouch) continue;
      ColliderRec* ca = HitCollider(a, aIs0 ? pt.m_index0 : pt.m_index1);
      ColliderRec* cb = HitCollider(b, aIs0 ? pt.m_index1 : pt.m_index0);
      // The first touching point decides which colliders stand for the pair as a whole.
      if (!firstA) {
        firstA = ca;
        firstB = cb;
      }
      // m_normalWorldOnB points from body1 towards body0.
      const btVector3 normalA = aIs0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
      // Summed before the cap below, so the impulse covers every touching point even when only the
      // first kMaxContacts are stored.
      impulse += normalA * pt.getAppliedImpulse();
      if (ev.contactCount < Collision::kMaxContacts) {
        ContactPoint& cp = ev.contacts[static_cast<size_t>(ev.contactCount++)];
        cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
        cp.normal = FromBt(normalA);
        cp.separation = pt.getDistance();
        cp.thisCollider = ca ? ca->collider : nullptr;
        cp.otherCollider = cb ? cb->collider : nullptr;
      }
    }
  }
  ev.impulseOnA = FromBt(impulse);
  ev.colA = Ref<Collider>(firstA ? firstA->collider : nullptr);
  ev.colB = Ref<Collider>(firstB ? firstB->collider : nullptr);
  ev.bodyA = Ref<Rigidbody>(BodyOf(a));
  ev.bodyB = Ref<Rigidbody>(BodyOf(b));
  store.key = first->key;
  store.a = a;
  store.b = b;
  store.colA = ev.colA;
  store.colB = ev.colB;
  store.bodyA = ev.bodyA;
  store.bodyB = ev.bodyB;
  collisionEvents.push_back(std::move(ev));
}

// Pairs hold plain pointers to their records, so a record must be forgotten before it is freed.
// Forgotten pairs leave no Exit behind, as the merge no longer finds them. All three lists need
// the sweep, since a sleeping pair sits in dormantPairs alone.
void WorldImpl::ForgetPairsOf(const Entry& e) {
  triggerPairs.erase(std::remove_if(triggerPairs.begin(), triggerPairs.end(),
                                    [&](const TriggerPair& p) { return p.a == &e || p.b == &e; }),
                     triggerPairs.end());
  solidPairs.erase(std::remove_if(solidPairs.begin(), solidPairs.end(),
                                  [&](const SolidPair& p) { return p.a == &e || p.b == &e; }),
                   solidPairs.end());
  std::erase_if(dormantPairs, [&](const SolidPair& p) { return p.a == &e || p.b == &e; });
}

void WorldImpl::Dispatch() {
  // Handlers may add, remove and move colliders: iterate a list the world no longer touches.
  std::swap(triggerEvents, triggerDispatch);
  std::swap(collisionEvents, collisionDispatch);

  for (TriggerEvent& ev : triggerDispatch) {
    for (int side = 0; side < 2; ++side) {
      Ref<Collider>& self = side == 0 ? ev.a : ev.b;
      Ref<Collider>& other = side == 0 ? ev.b : ev.a;
      Ref<Rigidbody>& body = side == 0 ? ev.bodyA : ev.bodyB;
      // A handler earlier in this list may have destroyed one of the two; then neither side hears
      // of the pair any more.
      if (!self || !other) break;
      SceneObject* first;
      SceneObject* second;
      Receivers(self.get(), body.get(), first, second);
      auto call = [&](Component& c) {
        // Looked up again for each component, because the previous one may have destroyed the
        // other collider.
        Collider* o = other.get();
        if (!o) return;
        switch (ev.phase) {
          case Phase::Enter: c.OnTriggerEnter(*o); break;
          case Phase::Stay: c.OnTriggerStay(*o); break;
          case Phase::Exit: c.OnTriggerExit(*o); break;
        }
      };
      DeliverTo(first, call);
      DeliverTo(second, call);
    }
  }

  for (CollisionEvent& ev : collisionDispatch) {
    for (int side = 0; side < 2; ++side) {
      const bool forA = side == 0;
      Collider* otherCol = (forA ? ev.colB : ev.colA).get();
      // Skips just this side. The other side can still be told about a collider that is alive,
      // even if its own is gone, through its body's object.
      if (!otherCol) continue;
      Collision col;
      col.collider = otherCol;
      col.rigidbody = (forA ? ev.bodyB : ev.bodyA).get();
      col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &otherCol->gameObject();
      col.transform = &col.gameObject->transform();
      // The other's velocity minus the receiver's own. If A moves at 5 towards a resting B, A is
      // given -5 and B is given 5.
      col.relativeVelocity = forA ? ev.velB - ev.velA : ev.velA - ev.velB;
      col.impulse = forA ? ev.impulseOnA : -ev.impulseOnA;
      col.contactCount = ev.contactCount;
      for (int k = 0; k < ev.contactCount; ++k) {
        // Works on a copy, as the stored contacts are written from A's side and are read again for
        // B.
        ContactPoint cp = ev.contacts[static_cast<size_t>(k)];
        if (!forA) {
          cp.normal = -cp.normal;
          std::swap(cp.thisCollider, cp.otherCollider);
        }
        col.contacts[static_cast<size_t>(k)] = cp;
      }
      SceneObject* first;
      SceneObject* second;
      Receivers((forA ? ev.colA : ev.colB).get(), (forA ? ev.bodyA : ev.bodyB).get(), first, second);
      // col holds plain pointers, so this reference tells the calls below whether the other
      // collider still exists.
      Ref<Collider> otherRef(otherCol);
      auto call = [&](Component& c) {
        if (!otherRef) return;
        switch (ev.phase) {
          case Phase::Enter: c.OnCollisionEnter(col); break;
          case Phase::Stay: c.OnCollisionStay(col); break;
          case Phase::Exit: c.OnCollisionExit(col); break;
        }
      };
      DeliverTo(first, call);
      DeliverTo(second, call);
    }
  }
  triggerDispatch.clear();
  collisionDispatch.clear();
}

}  // namespace dl::physics_detail
