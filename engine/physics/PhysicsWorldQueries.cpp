// PhysicsWorld: ray casts, sphere casts and overlap queries against the per-collider Bullet objects.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

namespace physics_detail {

namespace {

// Bullet keeps a pointer to the collision object in the proxy's m_clientObject, so the owning
// entry can be found before the shape test. The result may be null, which the callers check.
Entry* ProxyEntry(const btBroadphaseProxy* p) { return EntryOf(static_cast<const btCollisionObject*>(p->m_clientObject)); }

/// Broadphase test shared by the queries: a collider of its own is checked whole, a body when a child is hit.
bool MayHit(const WorldImpl& w, const Entry* e, LayerMask mask, bool triggers) {
  if (!e) return false;
  // A body has one proxy for all its children, whose layers and roles can differ, so mask and
  // trigger tests wait until addSingleResult knows which child was hit.
  if (e->kind == EntryKind::Body) return !static_cast<const BodyRec*>(e)->children.empty();
  return w.Queryable(*static_cast<const ColliderRec*>(e), mask, triggers);
}

// For a convex child of a compound, Bullet reports the child's index in m_triangleIndex. A lone
// convex shape comes without shape info and gives -1.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Filters in two stages: needsCollision settles a collider of its own before the costly shape
// test, and Accept settles the children of a body after it. Both leave out shapes that contain the
// ray's origin.
struct RayBase : btCollisionWorld::RayResultCallback {
  RayBase(const WorldImpl& w, const btVector3& from, LayerMask mask, bool triggers)
      : world(w), origin(from), layerMask(mask), hitTriggers(triggers) {
    // Mesh triangles are one-sided; GJK gives exact hits on boxes, spheres and capsules.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* p) const override {
    const Entry* e = ProxyEntry(p);
    if (!MayHit(world, e, layerMask, hitTriggers)) return false;
    if (e->kind == EntryKind::Body) return true;
    // Only an origin inside the proxy's bounds can be inside the shape.
    const bool inBounds = origin.x() >= p->m_aabbMin.x() && origin.x() <= p->m_aabbMax.x() &&
                          origin.y() >= p->m_aabbMin.y() && origin.y() <= p->m_aabbMax.y() &&
                          origin.z() >= p->m_aabbMin.z() && origin.z() <= p->m_aabbMax.z();
    return !inBounds || !world.StartsInside(*static_cast<const ColliderRec*>(e), origin);
  }
  /// The collider a result names, or nullptr when that collider does not count.
  ColliderRec* Accept(const btCollisionWorld::LocalRayResult& rr) const {
    Entry* e = EntryOf(rr.m_collisionObject);
    ColliderRec* r = HitCollider(e, ChildIndex(rr.m_localShapeInfo));
    if (!r) return nullptr;
    // A collider of its own passed these tests in needsCollision. With a box on layer 3 and a
    // sphere on layer 5 in one body, a mask for layer 5 drops the box's hits here and can still
    // return the sphere.
    if (e->kind == EntryKind::Body && (!world.Queryable(*r, layerMask, hitTriggers) || world.StartsInside(*r, origin)))
      return nullptr;
    return r;
  }
  static btVector3 WorldNormal(const btCollisionWorld::LocalRayResult& rr, bool normalInWorld) {
    // A normal is a direction, so a local one is turned by the basis alone, without the object's
    // position.
    return normalInWorld ? rr.m_hitNormalLocal : rr.m_collisionObject->getWorldTransform().getBasis() * rr.m_hitNormalLocal;
  }
  const WorldImpl& world;
  btVector3 origin;
  LayerMask layerMask;
  bool hitTriggers;
};

// Each accepted hit lowers m_closestHitFraction, and Bullet then drops anything farther, so the
// last accepted hit is the nearest.
struct ClosestRay final : RayBase {
  using RayBase::RayBase;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorld) override {
    ColliderRec* r = Accept(rr);
    // Returning the old fraction keeps a refused hit from shortening the ray. With the best at
    // 0.6, a refused hit at 0.3 returns 0.6, and a collider at 0.5 can still be found.
    if (!r) return m_closestHitFraction;
    m_closestHitFraction = rr.m_hitFraction;
    m_collisionObject = rr.m_collisionObject;
    best = r;
    normal = WorldNormal(rr, normalInWorld);
    return rr.m_hitFraction;
  }
  const ColliderRec* best = nullptr;
  btVector3 normal{0, 1, 0};
};

// Unlike ClosestRay, this leaves m_closestHitFraction alone, so Bullet goes on reporting hits over
// the whole ray.
struct AllRay final : RayBase {
  AllRay(const WorldImpl& w, const btVector3& from, LayerMask mask, bool triggers,
         std::vector<WorldImpl::RayHitScratch>& out)
      : RayBase(w, from, mask, triggers), hits(out) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorld) override {
    ColliderRec* r = Accept(rr);
    if (!r) return m_closestHitFraction;
    m_collisionObject = rr.m_collisionObject;
    // One hit per collider (a mesh reports each triangle): keep the nearest.
    for (auto& h : hits) {
      if (h.rec != r) continue;
      // Triangles arrive in no order of distance: hits at 0.7, 0.4 and 0.5 on one mesh leave a
      // single record at 0.4 with that triangle's normal.
      if (rr.m_hitFraction < h.fraction) {
        h.fraction = rr.m_hitFraction;
        h.normal = WorldNormal(rr, normalInWorld);
      }
      return m_closestHitFraction;
    }
    hits.push_back({r, rr.m_hitFraction, WorldNormal(rr, normalInWorld)});
    return m_closestHitFraction;
  }
  std::vector<WorldImpl::RayHitScratch>& hits;
};

// Collects the collider behind each contact point of the probe. The list may hold repeats and has
// no useful order until GatherOverlaps sorts it.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const WorldImpl& w, const btCollisionObject* p, LayerMask mask, bool triggers,
                  std::vector<ColliderRec*>& out)
      : world(w), probe(p), layerMask(mask), hitTriggers(triggers), found(out) {}
  bool needsCollision(btBroadphaseProxy* p) const override { return MayHit(world, ProxyEntry(p), layerMask, hitTriggers); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points across a small gap, with a positive distance. Those wider than
    // kTriggerTouch do not count as touching.
    if (cp.getDistance() > WorldImpl::kTriggerTouch) return 0;
    // Bullet may pass the probe as either of the two objects, so the other object and its matching
    // index must be picked together.
    const bool probeIs0 = w0->getCollisionObject() == probe;
    Entry* e = EntryOf(probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject());
    ColliderRec* r = HitCollider(e, probeIs0 ? index1 : index0);
    if (!r || (e->kind == EntryKind::Body && !world.Queryable(*r, layerMask, hitTriggers))) return 0;
    // This drops only repeats in a row. Points on A, B, A still store A twice, and GatherOverlaps
    // removes the second.
    if (found.empty() || found.back() != r) found.push_back(r);
    return 0;
  }
  const WorldImpl& world;
  const btCollisionObject* probe;
  LayerMask layerMask;
  bool hitTriggers;
  std::vector<ColliderRec*>& found;
};

struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
  ClosestSweep(const WorldImpl& w, LayerMask mask, bool triggers, const std::vector<ColliderRec*>& ex)
      : world(w), layerMask(mask), hitTriggers(triggers), exclude(ex) {}
  // The binary search needs exclude sorted by pointer value, not by serial. SphereCast sorts it
  // that way before the sweep.
  bool Excluded(ColliderRec* r) const { return std::binary_search(exclude.begin(), exclude.end(), r); }
  bool needsCollision(btBroadphaseProxy* p) const override {
    Entry* e = ProxyEntry(p);
    if (!MayHit(world, e, layerMask, hitTriggers)) return false;
    return e->kind == EntryKind::Body || !Excluded(static_cast<ColliderRec*>(e));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& cr, bool normalInWorld) override {
    Entry* e = EntryOf(cr.m_hitCollisionObject);
    ColliderRec* r = HitCollider(e, ChildIndex(cr.m_localShapeInfo));
    if (!r) return m_closestHitFraction;
    // The proxy test let the body through whole, so the child's layer, role and exclusion are
    // checked here. A refused child leaves the fraction as it was and hides nothing behind it.
    if (e->kind == EntryKind::Body && (!world.Queryable(*r, layerMask, hitTriggers) || Excluded(r)))
      return m_closestHitFraction;
    m_closestHitFraction = cr.m_hitFraction;
    best = r;
    normal = normalInWorld ? cr.m_hitNormalLocal
                           : cr.m_hitCollisionObject->getWorldTransform().getBasis() * cr.m_hitNormalLocal;
    // Despite the field's name, Bullet gives the sweep's hit point in world space, so it is not
    // transformed as the normal may be.
    point = cr.m_hitPointLocal;
    return cr.m_hitFraction;
  }
  const WorldImpl& world;
  LayerMask layerMask;
  bool hitTriggers;
  // A reference to the caller's list, which must stay alive and sorted until the sweep ends.
  const std::vector<ColliderRec*>& exclude;
  const ColliderRec* best = nullptr;
  btVector3 normal{0, 1, 0};
  btVector3 point{0, 0, 0};
};

// Static colliders whose broadphase box meets the query box.
struct StaticInBox final : btBroadphaseAabbCallback {
  explicit StaticInBox(std::vector<ColliderRec*>& out) : found(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    Entry* e = ProxyEntry(proxy);
    if (e && e->kind == EntryKind::Collider) {
      auto* r = static_cast<ColliderRec*>(e);
      // The role test leaves out triggers, and bodies were left out by their entry kind. The
      // pointer test keeps nulls out of the caller's result.
      if (r->role == Role::Static && r->collider) found.push_back(r);
    }
    return true;
  }
  std::vector<ColliderRec*>& found;
};

// c may be infinite, as an unlimited distance is, but not NaN; d must be finite. Overlap queries
// pass the radius as both, so an infinite radius is refused.
bool ValidQuery(const char* what, const Vector3& a, const Vector3& b, float c, float d = 0.0f) {
  if (a.IsFinite() && b.IsFinite() && !std::isnan(c) && std::isfinite(d)) return true;
  Log::Warning(std::string("Physics.") + what + ": ignored a query with a non-finite value");
  return false;
}

}  // namespace

bool WorldImpl::HitsTriggers(QueryTriggerInteraction qti) const {
  switch (qti) {
    case QueryTriggerInteraction::Collide: return true;
    case QueryTriggerInteraction::Ignore: return false;
    case QueryTriggerInteraction::UseGlobal: break;
  }
  return owner.queriesHitTriggers();
}

// A mask of 0 matches no collider. The triggers flag matters for trigger colliders alone; solid
// ones pass either way.
bool WorldImpl::Queryable(const ColliderRec& r, LayerMask mask, bool triggers) const {
  if (!r.valid) return false;
  if ((mask & Layers::Bit(r.object->layer())) == 0) return false;
  return triggers || r.role != Role::Trigger;
}

// Moves the point into the collider's local space and tests it there. The comparisons are strict,
// so a point exactly on the surface counts as outside and a ray from there can still hit.
bool WorldImpl::StartsInside(const ColliderRec& r, const btVector3& p) const {
  const btVector3 local = PoseOf(r).invXform(p);
  if (r.builtConvex) {
    // Without this test the loop below would find no plane to fail and call every point inside.
    if (r.planeNormals.empty()) return false;
    // Inside means strictly behind every plane. For normal (1,0,0) and offset -0.5, local x = 0.3
    // gives -0.2 and passes, while x = 0.5 gives 0 and is outside.
    for (size_t i = 0; i < r.planeNormals.size(); ++i)
      if (r.planeNormals[i].dot(local) + r.planeOffsets[i] >= 0) return false;
    return true;
  }
  using K = ColliderWorldShape::Kind;
  switch (r.dims.kind) {
    case K::Box: {
      const Vector3& h = r.dims.halfExtents;
      return btFabs(local.x()) < h.x && btFabs(local.y()) < h.y && btFabs(local.z()) < h.z;
    }
    case K::Sphere: return local.length2() < r.dims.radius * r.dims.radius;
    case K::Capsule: {
      // Half the length of the inner segment. The floor of 0 makes a capsule shorter than its
      // diameter a sphere, and keeps the clamp's low bound from exceeding its high one.
      const btScalar half = std::max(0.0f, r.dims.height * 0.5f - r.dims.radius);
      btVector3 q = local;
      const int a = r.dims.axis;
      // Leaves the offset from the nearest point of the segment. With radius 0.5 and height 2,
      // half is 0.5; a point 0.8 up the axis leaves 0.3, and 0.09 < 0.25 is inside.
      q[a] = q[a] - std::clamp(q[a], -half, half);
      return q.length2() < r.dims.radius * r.dims.radius;
    }
    case K::ConvexMesh:
    case K::TriangleMesh: return false;  // one-sided triangles: a ray from inside sees only back faces
  }
  return false;
}

// Turns any distance, infinity included, into a finite length that still reaches past everything
// in the broadphase. Hit fractions are relative to this length, so callers must multiply by it and
// not by maxDistance.
btScalar WorldImpl::RayLength(const btVector3& origin, float maxDistance, float extra) const {
  btVector3 mn, mx;
  broadphase.getBroadphaseAabb(mn, mx);
  btScalar farthest = 0;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i pick the corner: i = 5 takes max x, min y and max z.
    btVector3 c((i & 1) ? mx.x() : mn.x(), (i & 2) ? mx.y() : mn.y(), (i & 4) ? mx.z() : mn.z());
    farthest = std::max(farthest, (c - origin).length());
  }
  farthest += 1 + extra;
  // With the farthest corner at 80 and no extra, a maxDistance of 1000 or infinity gives 81, and
  // 50 stays 50.
  return std::isfinite(maxDistance) ? std::min(btScalar(maxDistance), farthest) : farthest;
}

void WorldImpl::FillHit(RaycastHit& out, const ColliderRec& r, const btVector3& point, const btVector3& normal,
                        float distance) const {
  out.point = FromBt(point);
  btVector3 n = normal;
  // A near-zero normal is passed on as it is, since normalizing it would divide by almost nothing.
  if (n.length2() > 1e-12f) n.normalize();
  out.normal = FromBt(n);
  out.distance = distance;
  out.collider = r.collider;
  out.rigidbody = r.owner ? r.owner->rb : nullptr;
  // A collider that belongs to a body reports the body's transform, which may be on an ancestor of
  // the collider's own object.
  out.transform = out.rigidbody ? &out.rigidbody->transform() : r.transform;
}

// Fills overlapScratch using the one shared probe sphere, so each call overwrites the previous
// result and the probe's radius and pose.
void WorldImpl::GatherOverlaps(const btVector3& center, float radius, LayerMask mask, bool triggers) {
  overlapScratch.clear();
  // A radius of 0 becomes 0.0001, so the query acts as a point test with a valid shape.
  probeSphere->setUnscaledRadius(std::max(radius, 1e-4f));
  probeObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
  OverlapCallback cb(*this, probeObject.get(), mask, triggers, overlapScratch);
  world.contactTest(probeObject.get(), cb);
  // Sorting by serial gives the promised order and also puts repeats side by side, which unique
  // needs.
  std::sort(overlapScratch.begin(), overlapScratch.end(),
            [](const physics_detail::ColliderRec* a, const physics_detail::ColliderRec* b) { return a->serial < b->serial; });
  overlapScratch.erase(std::unique(overlapScratch.begin(), overlapScratch.end()), overlapScratch.end());
}

}  // namespace physics_detail

using physics_detail::FromBt;
using physics_detail::ToBt;

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hitInfo, float maxDistance,
                           LayerMask layerMask, QueryTriggerInteraction qti) {
  if (!physics_detail::ValidQuery("Raycast", origin, direction, maxDistance)) return false;
  const float len = direction.magnitude();
  // Written as negated comparisons so that a NaN would be refused too. A direction this short
  // cannot be normalized reliably.
  if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
  auto& w = *impl_;
  // Must come before RayLength, which reads the broadphase bounds that moved colliders may change.
  w.Sync();
  const btVector3 from = ToBt(origin);
  const btVector3 dir = ToBt(direction / len);
  const btScalar L = w.RayLength(from, maxDistance);
  const btVector3 to = from + dir * L;
  physics_detail::ClosestRay cb(w, from, layerMask, w.HitsTriggers(qti));
  w.world.rayTest(from, to, cb);
  // On a miss hitInfo is left untouched, so callers must check the return value first.
  if (!cb.best) return false;
  if (hitInfo) {
    // The fraction runs over the length L: 0.25 of a ray 40 long is a distance of 10.
    const btScalar d = cb.m_closestHitFraction * L;
    w.FillHit(*hitInfo, *cb.best, from + dir * d, cb.normal, d);
  }
  return true;
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                              QueryTriggerInteraction qti, std::vector<RaycastHit>& out) {
  // Cleared before the checks, so a refused query leaves an empty list and not old results.
  out.clear();
  if (!physics_detail::ValidQuery("RaycastAll", origin, direction, maxDistance)) return;
  const float len = direction.magnitude();
  if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return;
  auto& w = *impl_;
  w.Sync();
  const btVector3 from = ToBt(origin);
  const btVector3 dir = ToBt(direction / len);
  const btScalar L = w.RayLength(from, maxDistance);
  w.rayScratch.clear();
  physics_detail::AllRay cb(w, from, layerMask, w.HitsTriggers(qti), w.rayScratch);
  w.world.rayTest(from, from + dir * L, cb);
  std::sort(w.rayScratch.begin(), w.rayScratch.end(), [](const auto& a, const auto& b) {
    // Equal fractions fall back to the serial, so the order does not depend on how Bullet visited
    // the colliders.
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.rec->serial < b.rec->serial;
  });
  out.resize(w.rayScratch.size());
  for (size_t i = 0; i < w.rayScratch.size(); ++i) {
    const auto& h = w.rayScratch[i];
    const btScalar d = h.fraction * L;
    w.FillHit(out[i], *h.rec, from + dir * d, h.normal, d);
  }
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hitInfo,
                              float maxDistance, LayerMask layerMask, QueryTriggerInteraction qti) {
  if (!physics_detail::ValidQuery("SphereCast", origin, direction, maxDistance, radius)) return false;
  if (radius < 0.0f) {
    Log::Warning("Physics.SphereCast: ignored a negative radius");
    return false;
  }
  const float len = direction.magnitude();
  if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
  auto& w = *impl_;
  w.Sync();
  const bool triggers = w.HitsTriggers(qti);
  const btVector3 from = ToBt(origin);
  const btVector3 dir = ToBt(direction / len);
  // The radius is added so that the sweep still passes the far edge of the world with the sphere's
  // size counted in.
  const btScalar L = w.RayLength(from, maxDistance, radius);
  // Colliders the sphere already touches where it starts are not reported (as with rays).
  w.GatherOverlaps(from, radius, layerMask, triggers);
  // Copied because overlapScratch is in serial order, while the sweep's lookup needs order by
  // pointer.
  w.excludeScratch.assign(w.overlapScratch.begin(), w.overlapScratch.end());
  std::sort(w.excludeScratch.begin(), w.excludeScratch.end());
  w.probeSphere->setUnscaledRadius(std::max(radius, 1e-4f));
  physics_detail::ClosestSweep cb(w, layerMask, triggers, w.excludeScratch);
  const btTransform t0(btQuaternion::getIdentity(), from);
  const btTransform t1(btQuaternion::getIdentity(), from + dir * L);
  w.world.convexSweepTest(w.probeSphere.get(), t0, t1, cb, 0);
  if (!cb.best) return false;
  // The distance is how far the sphere's center travels before contact, not the distance from the
  // origin to the hit point.
  if (hitInfo) w.FillHit(*hitInfo, *cb.best, cb.point, cb.normal, cb.m_closestHitFraction * L);
  return true;
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask layerMask, QueryTriggerInteraction qti,
                                 std::vector<Collider*>& out) {
  out.clear();
  if (!physics_detail::ValidQuery("OverlapSphere", center, center, radius, radius)) return;
  if (radius < 0.0f) {
    Log::Warning("Physics.OverlapSphere: ignored a negative radius");
    return;
  }
  auto& w = *impl_;
  w.Sync();
  w.GatherOverlaps(ToBt(center), radius, layerMask, w.HitsTriggers(qti));
  out.reserve(w.overlapScratch.size());
  for (auto* r : w.overlapScratch) out.push_back(r->collider);
}

void PhysicsWorld::StaticCollidersInBox(const Bounds& box, std::vector<Collider*>& out) {
  out.clear();
  if (!physics_detail::ValidQuery("StaticCollidersInBox", box.center, box.extents, 0)) return;
  auto& w = *impl_;
  // Borrows the scratch list of the sphere queries, so a result gathered there earlier is lost. No
  // unique pass is needed, as a collision object has one proxy.
  w.overlapScratch.clear();
  physics_detail::StaticInBox cb(w.overlapScratch);
  w.broadphase.aabbTest(ToBt(box.min()), ToBt(box.max()), cb);
  std::sort(w.overlapScratch.begin(), w.overlapScratch.end(),
            [](const physics_detail::ColliderRec* a, const physics_detail::ColliderRec* b) { return a->serial < b->serial; });
  out.reserve(w.overlapScratch.size());
  for (auto* r : w.overlapScratch) out.push_back(r->collider);
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, LayerMask layerMask, QueryTriggerInteraction qti) {
  if (!physics_detail::ValidQuery("CheckSphere", center, center, radius, radius)) return false;
  if (radius < 0.0f) {
    Log::Warning("Physics.CheckSphere: ignored a negative radius");
    return false;
  }
  auto& w = *impl_;
  w.Sync();
  // Gathers and sorts the full list even for a yes or no answer, so it costs about as much as
  // OverlapSphere.
  w.GatherOverlaps(ToBt(center), radius, layerMask, w.HitsTriggers(qti));
  return !w.overlapScratch.empty();
}

int PhysicsWorld::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, RaycastHit* results, int capacity,
                                  float maxDistance, LayerMask layerMask, QueryTriggerInteraction qti) {
  if (!results || capacity <= 0) return 0;
  // A separate buffer from rayScratch, which RaycastAll fills while it writes its output here.
  auto& scratch = impl_->hitScratch;
  RaycastAll(origin, direction, maxDistance, layerMask, qti, scratch);
  // All hits are gathered first, because the nearest are known only after sorting. With 7 hits and
  // a capacity of 4, the nearest 4 are copied and 4 is returned; a full buffer may mean that more
  // were found.
  const int n = std::min(capacity, static_cast<int>(scratch.size()));
  std::copy(scratch.begin(), scratch.begin() + n, results);
  return n;
}

int PhysicsWorld::OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results, int capacity,
                                        LayerMask layerMask, QueryTriggerInteraction qti) {
  if (!results || capacity <= 0) return 0;
  auto& scratch = impl_->colliderScratch;
  OverlapSphere(center, radius, layerMask, qti, scratch);
  // The cut follows first-enabled order, not distance, so a nearer collider can be the one left
  // out. Entries of results from n onward keep their old values.
  const int n = std::min(capacity, static_cast<int>(scratch.size()));
  std::copy(scratch.begin(), scratch.begin() + n, results);
  return n;
}

}  // namespace dl
