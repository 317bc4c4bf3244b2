// PhysicsWorld: copying the transform hierarchy into Bullet (shapes, poses, owners, compounds).
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl::physics_detail {

namespace {

// Brings the Bullet world in line with the scene before a step. Sync returns early when nothing
// changed; otherwise it visits the changed transforms, or every record when anyDirty is set.
// Bodies are handled before colliders, because a part's place in its compound is computed from the
// body's pose. Colliders then rebuild or move their shapes and queue the bodies they affect, whose
// compounds are rebuilt once at the end. Transform versions tell what moved, and replaced shapes
// are kept until no compound points at them.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b))); }
bool Near(const Vector3& a, const Vector3& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }

/// Same shape to build (the pose may differ).
bool SameDims(const ColliderWorldShape& a, const ColliderWorldShape& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ColliderWorldShape::Kind::Box: return Near(a.halfExtents, b.halfExtents);
    case ColliderWorldShape::Kind::Sphere: return Near(a.radius, b.radius);
    case ColliderWorldShape::Kind::Capsule: return a.axis == b.axis && Near(a.radius, b.radius) && Near(a.height, b.height);
    case ColliderWorldShape::Kind::ConvexMesh:
    // Meshes are compared by address, so a mesh edited in place looks unchanged here and is
    // rebuilt only if the record is marked dirty.
    case ColliderWorldShape::Kind::TriangleMesh: return a.mesh == b.mesh && Near(a.meshScale, b.meshScale);
  }
  return false;
}

constexpr btScalar kHullMargin = btScalar(0.005);

}  // namespace

btTransform WorldImpl::TransformPose(const Transform& t) const {
  return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// The number of parents: 0 for a root, 2 for a grandchild. WriteBack sorts by it.
int WorldImpl::DepthOf(const Transform& t) const {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// The search starts at the collider's own object and climbs, so the nearest body wins. Triggers
// get an owner too, which their events report as the body, though they never join its compound.
BodyRec* WorldImpl::FindOwner(const ColliderRec& r) const {
  if (r.character || bodies.empty()) return nullptr;
  for (const Transform* t = r.transform; t; t = t->parent())
    if (const TransformSlot* slot = SlotOf(*t); slot && slot->body) return slot->body;
  return nullptr;
}

// The order decides: a character stays one even under a body, and a trigger below a body stays a
// separate object.
Role WorldImpl::RoleFor(const ColliderRec& r, const BodyRec* o) const {
  if (r.character) return Role::Character;
  if (r.collider->isTrigger()) return Role::Trigger;
  return o ? Role::BodyPart : Role::Static;
}

// Moves a collider to another owner or role and keeps the parts lists in step. Both the old and
// the new body are queued, since each compound changes. The record becomes dirty because its
// collision flags, and for a triangle mesh the shape itself, depend on the role.
void WorldImpl::Reassign(ColliderRec& r, BodyRec* o, Role role) {
  if (r.owner && r.role == Role::BodyPart) {
    auto& parts = r.owner->parts;
    parts.erase(std::remove(parts.begin(), parts.end(), &r), parts.end());
    MarkPartsDirty(*r.owner);
  }
  r.owner = o;
  r.role = role;
  // A negative index makes UpdateCollider compute the place relative to the new body afresh.
  r.childIndex = -1;
  if (o && role == Role::BodyPart) {
    auto& parts = o->parts;
    // Parts stay sorted by serial, so the child order in the compound does not depend on the order
    // of assignment.
    auto at = std::lower_bound(parts.begin(), parts.end(), &r,
                               [](const ColliderRec* x, const ColliderRec* y) { return x->serial < y->serial; });
    parts.insert(at, &r);
    MarkPartsDirty(*o);
  }
  r.dirty = true;
  anyDirty = true;
}

void WorldImpl::ReassignAll() {
  for (auto& rp : colliders) {
    ColliderRec& r = *rp;
    BodyRec* o = FindOwner(r);
    Role role = RoleFor(r, o);
    // Reassigning forces a rebuild, so records whose owner and role still hold are left alone.
    if (o != r.owner || role != r.role) Reassign(r, o, role);
  }
  ownersDirty = false;
}

void WorldImpl::Refilter(btCollisionObject* o) {
  if (!o->getBroadphaseHandle()) return;
  // Removing and re-adding drops the object's pairs and asks the filter again for every overlap.
  if (btRigidBody* rb = btRigidBody::upcast(o)) {
    world.removeRigidBody(rb);
    world.addRigidBody(rb);
    // Adding a body makes Bullet give it the world's gravity again, which one without gravity must
    // not keep. Adding also puts a sleeping body back on the non-static list, until the next
    // step's updateActivationState drops it.
    Entry* e = EntryOf(o);
    if (e && e->kind == EntryKind::Body && !static_cast<BodyRec*>(e)->rb->useGravity())
      rb->setGravity(btVector3(0, 0, 0));
  } else {
    world.removeCollisionObject(o);
    world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  }
}

void WorldImpl::RemoveFromBullet(ColliderRec& r) {
  if (r.inWorld) world.removeCollisionObject(r.co.get());
  if (r.inWorld) std::erase(world.characters, r.co.get());
  r.inWorld = false;
  // A body part is not in the world by itself; it disappears when the rebuilt compound leaves out
  // invalid parts. This has to run before valid is cleared.
  if (r.valid && r.role == Role::BodyPart && r.owner) MarkPartsDirty(*r.owner);
  r.valid = false;
}

void WorldImpl::InsertIntoBullet(ColliderRec& r) {
  r.valid = true;
  // A body's solid collider lives in its body's compound only.
  if (r.role == Role::BodyPart) return;
  int flags = 0;
  // Static objects and triggers start asleep, so they never keep a contact awake by themselves.
  // Characters never deactivate, so their bounds are refreshed in each step.
  int activation = ISLAND_SLEEPING;
  switch (r.role) {
    case Role::Static: flags = btCollisionObject::CF_STATIC_OBJECT; break;
    case Role::Trigger:
      flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
      break;
    case Role::Character:
      flags = btCollisionObject::CF_KINEMATIC_OBJECT;
      activation = DISABLE_DEACTIVATION;
      break;
    case Role::BodyPart: break;
  }
  btCollisionObject& co = *r.co;
  co.setCollisionShape(r.shape.get());
  co.setCollisionFlags(flags);
  co.setWorldTransform(r.pose);
  co.setInterpolationWorldTransform(r.pose);
  // Forced, because setActivationState does not leave DISABLE_DEACTIVATION once it is set.
  co.forceActivationState(activation);
  DynamicsWorld::MarkOutsideIslands(co);
  world.addCollisionObject(&co, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (r.role == Role::Character) world.characters.push_back(&co);
  r.inWorld = true;
}

// Replaces the record's shape with one built from ws, and returns false with no shape left when a
// mesh has no usable triangle. Scale is baked into the points.
bool WorldImpl::BuildShape(ColliderRec& r, const ColliderWorldShape& ws, bool asHull) {
  // The body or its compound may still point at the old shape until the compounds are rebuilt, so
  // it is parked, not freed. The same holds for the vertex and index arrays a triangle shape reads
  // from.
  if (r.shape) retiredShapes.push_back(std::move(r.shape));
  if (r.mesh) retiredMeshes.push_back(std::move(r.mesh));
  r.planeNormals.clear();
  r.planeOffsets.clear();
  r.builtConvex = false;
  using K = ColliderWorldShape::Kind;
  switch (ws.kind) {
    case K::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(ws.halfExtents));
      const float smallest = std::min({ws.halfExtents.x, ws.halfExtents.y, ws.halfExtents.z});
      // The margin sits inside the box; thin boxes need a thinner one.
      box->setMargin(std::min(btScalar(0.04), btScalar(smallest * 0.2f)));
      r.shape = std::move(box);
      break;
    }
    case K::Sphere: r.shape = std::make_unique<btSphereShape>(ws.radius); break;
    case K::Capsule: {
      // Bullet wants the length between the cap centers: height 2 with radius 0.5 gives 1. A
      // height below the diameter is clamped to 0, which leaves a sphere.
      const btScalar cyl = std::max(0.0f, ws.height - 2.0f * ws.radius);
      if (ws.axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(ws.radius, cyl);
      else if (ws.axis == 2) r.shape = std::make_unique<btCapsuleShapeZ>(ws.radius, cyl);
      else r.shape = std::make_unique<btCapsuleShape>(ws.radius, cyl);
      break;
    }
    case K::ConvexMesh:
    case K::TriangleMesh: {
      const Mesh& m = *ws.mesh;
      const size_t nv = m.vertices.size();
      const size_t nt = m.triangles.size() / 3;
      std::vector<int> tris;
      tris.reserve(nt * 3);
      // Indices left over after the last full triangle count as one skipped: 10 indices make 3
      // triangles and one warning entry.
      size_t skipped = m.triangles.size() % 3 != 0 ? 1 : 0;
      for (size_t t = 0; t < nt; ++t) {
        const uint32_t i0 = m.triangles[3 * t], i1 = m.triangles[3 * t + 1], i2 = m.triangles[3 * t + 2];
        // The range tests come first, so a bad index is never used to read a vertex.
        if (i0 >= nv || i1 >= nv || i2 >= nv || !m.vertices[i0].IsFinite() || !m.vertices[i1].IsFinite() ||
            !m.vertices[i2].IsFinite()) {
          ++skipped;
          continue;
        }
        tris.push_back(static_cast<int>(i0));
        tris.push_back(static_cast<int>(i1));
        tris.push_back(static_cast<int>(i2));
      }
      if (skipped > 0)
        Log::Warning("MeshCollider on '" + r.object->Path() + "': " + std::to_string(skipped) +
                     " triangle(s) with a bad index or vertex were skipped; fix the mesh");
      if (tris.empty()) return false;
      const Vector3 s = ws.meshScale;
      auto scaled = [&](int i) {
        const Vector3& v = m.vertices[static_cast<size_t>(i)];
        return btVector3(v.x * s.x, v.y * s.y, v.z * s.z);
      };
      if (ws.kind == K::ConvexMesh || asHull) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds until all points are in, and recalcLocalAabb then
        // computes them once.
        for (int i : tris) hull->addPoint(scaled(i), false);
        hull->recalcLocalAabb();
        hull->setMargin(kHullMargin);
        // Without this the hull has no polyhedron to read the face planes from. Normals and
        // offsets are stored in parallel, one entry for each face.
        hull->initializePolyhedralFeatures();
        if (const btConvexPolyhedron* poly = hull->getConvexPolyhedron()) {
          for (int f = 0; f < poly->m_faces.size(); ++f) {
            const auto& face = poly->m_faces[f];
            r.planeNormals.emplace_back(face.m_plane[0], face.m_plane[1], face.m_plane[2]);
            r.planeOffsets.push_back(face.m_plane[3]);
          }
        }
        r.shape = std::move(hull);
        r.builtConvex = true;
      } else {
        auto md = std::make_unique<MeshData>();
        md->verts.reserve(nv * 3);
        for (size_t i = 0; i < nv; ++i) {
          // A non-finite vertex keeps its slot so that later indices still match. No kept triangle
          // refers to it, so its value does not matter.
          btVector3 v = m.vertices[i].IsFinite() ? scaled(static_cast<int>(i)) : btVector3(0, 0, 0);
          md->verts.push_back(v.x());
          md->verts.push_back(v.y());
          md->verts.push_back(v.z());
        }
        md->indices = std::move(tris);
        // Bullet keeps these pointers and copies nothing, so the vectors must not grow afterwards
        // and must live as long as the shape.
        md->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(md->indices.size() / 3), md->indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(nv), md->verts.data(), static_cast<int>(3 * sizeof(btScalar)));
        r.shape = std::make_unique<btBvhTriangleMeshShape>(md->array.get(), true, true);
        r.mesh = std::move(md);
      }
      break;
    }
  }
  r.dims = ws;
  return true;
}

// Ends in one of three ways: an unusable collider is taken out, a changed shape is rebuilt and
// inserted again, and a mere move updates the pose. For a body part it also keeps the place in the
// compound current.
void WorldImpl::UpdateCollider(ColliderRec& r) {
  ColliderWorldShape ws;
  std::string why;
  if (!r.collider->EvaluateWorldShape(ws, &why)) {
    // Warned about once; the flag is reset when a shape has been built, so a later failure is
    // reported again.
    if (!r.loggedInvalid) {
      Log::Warning(r.collider->TypeName() + " on '" + r.object->Path() + "': " + why +
                   "; the collider is ignored until this is fixed");
      r.loggedInvalid = true;
    }
    RemoveFromBullet(r);
    r.dirty = false;
    return;
  }
  const bool asHull = ws.kind == ColliderWorldShape::Kind::TriangleMesh && r.role != Role::Static;
  if (asHull && !r.warnedConcave) {
    Log::Warning("MeshCollider on '" + r.object->Path() +
                 "': a non-convex mesh cannot be a trigger or part of a Rigidbody; its convex hull is used "
                 "(set convex to say so)");
    r.warnedConcave = true;
  }
  const btTransform pose = ToBt(ws.position, ws.rotation);
  const bool hull = asHull || ws.kind == ColliderWorldShape::Kind::ConvexMesh;
  // The last test catches a triangle mesh that has the same size but now needs its hull, or no
  // longer does, because its role changed.
  const bool rebuild = r.dirty || !r.valid || !SameDims(ws, r.dims) || hull != r.builtConvex;
  if (rebuild) {
    RemoveFromBullet(r);
    r.dirty = false;
    if (!BuildShape(r, ws, asHull)) {
      if (!r.loggedInvalid) {
        Log::Warning(r.collider->TypeName() + " on '" + r.object->Path() +
                     "': the mesh has no usable triangle; the collider is ignored until this is fixed");
        r.loggedInvalid = true;
      }
      return;
    }
    r.loggedInvalid = false;
    r.pose = pose;
    InsertIntoBullet(r);
    // RemoveFromBullet queues the body only if the part was valid before, so a part that is new or
    // has just become usable is queued here.
    if (r.role == Role::BodyPart && r.owner) MarkPartsDirty(*r.owner);
  } else if (r.inWorld) {
    r.co->setWorldTransform(pose);
    r.co->setInterpolationWorldTransform(pose);
    world.updateSingleAabb(r.co.get());
    r.pose = pose;
  } else {
    r.pose = pose;
  }
  // WakeBodiesTouching compares this stamp with the current sync to find what moved.
  r.movedAt = syncCount;
  if (r.role == Role::Static) staticMoved = true;
  if (r.role == Role::BodyPart && r.owner) {
    BodyRec& b = *r.owner;
    // The collider's pose seen from the body: a body at (10,0,0) and a collider at (12,0,0), both
    // unrotated, give (2,0,0).
    const btTransform rel = b.pose.inverse() * pose;
    if (b.partsDirty || r.childIndex < 0) {
      r.relToBody = rel;
      // When a body moves with its parts, the relative pose comes out the same but for rounding.
      // The tolerance keeps that from touching the compound.
      MarkPartsDirty(b);
    } else if (!SamePose(rel, r.relToBody, btScalar(1e-4), btScalar(1e-6))) {
      r.relToBody = rel;
      if (b.body->getCollisionShape() == b.compound.get()) {
        b.compound->updateChildTransform(r.childIndex, rel, true);
        if (b.body->isInWorld()) world.updateSingleAabb(b.body.get());
      } else {
        MarkPartsDirty(b);  // the one collider left the body's origin: back to a compound
      }
    }
  }
}

// Can be called many times in one sync: compoundQueued lets the body into the queue once, and
// partsDirty says the rebuild is still due.
void WorldImpl::MarkPartsDirty(BodyRec& b) {
  b.partsDirty = true;
  if (b.compoundQueued) return;
  b.compoundQueued = true;
  dirtyCompounds.push_back(&b);
}

void WorldImpl::RebuildDirtyCompounds() {
  // The swap leaves dirtyCompounds empty, so a body queued during the loop goes there and does not
  // disturb the list being walked.
  compoundScratch.swap(dirtyCompounds);
  for (BodyRec* b : compoundScratch) {
    b->compoundQueued = false;
    if (b->partsDirty) RebuildCompound(*b);
  }
  compoundScratch.clear();
}

void WorldImpl::RebuildCompound(BodyRec& b) {
  btCompoundShape& c = *b.compound;
  // Bullet fills a removed slot with the last child, so going from the end removes them without
  // moving any.
  for (int i = c.getNumChildShapes() - 1; i >= 0; --i) c.removeChildShapeByIndex(i);
  b.children.clear();
  for (ColliderRec* p : b.parts) {
    if (!p->valid || !p->shape) {
      p->childIndex = -1;
      continue;
    }
    // Taken before the push, so it equals the index Bullet gives the appended child.
    // updateChildTransform and the lookup of contacts by child rely on the match.
    p->childIndex = static_cast<int>(b.children.size());
    c.addChildShape(p->relToBody, p->shape.get());
    b.children.push_back(p);
  }
  c.recalculateLocalAabb();
  b.partsDirty = false;
  // One collider at the body's origin (the usual case) is the body's shape itself: Bullet only sweeps convex
  // shapes for continuous collision, and its inertia is exact.
  btCollisionShape* shape = c.getNumChildShapes() == 1 && SamePose(b.children[0]->relToBody, btTransform::getIdentity())
                                ? b.children[0]->shape.get()
                                : static_cast<btCollisionShape*>(&c);
  uint32_t layers = 0;
  for (const ColliderRec* p : b.children) layers |= Layers::Bit(p->layer);
  // Adding the body again drops its pairs, so that is done only when its layers or shape changed;
  // otherwise new bounds are enough.
  const bool refilter = layers != b.partLayers || shape != b.body->getCollisionShape();
  b.partLayers = layers;
  // Set before UpdateCcd, which measures whatever shape the body has at that point.
  if (shape != b.body->getCollisionShape()) b.body->setCollisionShape(shape);
  UpdateMassProps(b);
  UpdateCcd(b);
  if (!b.body->isInWorld()) return;
  // Which triggers may pair with the body depends on its children's layers; a new shape needs new pairs.
  if (refilter) Refilter(b.body.get());
  else world.updateSingleAabb(b.body.get());
}

void WorldImpl::UpdateCcd(BodyRec& b) {
  if (b.rb->collisionDetectionMode() == CollisionDetectionMode::Discrete || b.kinematic) {
    // A threshold of 0 switches Bullet's continuous collision off. Kinematic bodies never use it,
    // whatever their mode.
    b.body->setCcdMotionThreshold(0);
    b.body->setCcdSweptSphereRadius(0);
    return;
  }
  btVector3 mn, mx;
  b.body->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
  const btVector3 ext = mx - mn;
  // Extents of 1, 1 and 0.2 give a motion threshold of 0.1 and a swept radius of 0.08. The floor
  // of 0.01 keeps an empty or flat shape from setting the threshold to 0, which would turn
  // sweeping off.
  const btScalar smallest = std::max(btScalar(0.01), std::min({ext.x(), ext.y(), ext.z()}));
  b.body->setCcdMotionThreshold(smallest * btScalar(0.5));
  b.body->setCcdSweptSphereRadius(smallest * btScalar(0.4));
}

void WorldImpl::TeleportBody(BodyRec& b) {
  const btTransform pose = TransformPose(*b.transform);
  b.body->setWorldTransform(pose);
  // Both poses: a kinematic body moved through its transform gets no velocity, a dynamic one keeps its own.
  b.body->setInterpolationWorldTransform(pose);
  WakeBody(b);
  if (b.body->isInWorld()) world.updateSingleAabb(b.body.get());
  b.pose = pose;
  // Marks the transform's current state as taken over, so the next sync leaves the body alone
  // unless it moves again.
  b.version = b.transform->worldVersion();
  b.movedAt = syncCount;
}

// Both calls are needed: activation alone leaves a sleeper off the list that the step loops over,
// and listing alone leaves it asleep.
void WorldImpl::WakeBody(BodyRec& b) {
  b.body->activate(true);
  world.Relist(*b.body);
}

// Wakes dynamic bodies whose contacts from the last detection involve something moved in this
// sync. Without it, a box asleep on a floor that was taken away would hang in the air.
void WorldImpl::WakeBodiesTouching() {
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    Entry* e0 = EntryOf(m->getBody0());
    Entry* e1 = EntryOf(m->getBody1());
    if (!e0 || !e1) continue;
    for (int k = 0; k < 2; ++k) {
      Entry* body = k == 0 ? e0 : e1;
      Entry* other = k == 0 ? e1 : e0;
      if (body->kind != EntryKind::Body || other->movedAt != syncCount) continue;
      auto* b = static_cast<BodyRec*>(body);
      if (!b->kinematic) WakeBody(*b);
    }
  }
}

void WorldImpl::SyncCollider(ColliderRec& r, bool hierarchyChanged) {
  ++syncVisited;
  const uint64_t v = r.transform->worldVersion();
  // WriteBack stores the new version for parts on the body's own object, so they stop here after a
  // simulated move.
  if (v == r.version && !r.dirty) return;
  // Only a moved transform can have changed parent.
  if (hierarchyChanged && v != r.version) {
    BodyRec* o = FindOwner(r);
    Role role = RoleFor(r, o);
    if (o != r.owner || role != r.role) Reassign(r, o, role);
  }
  UpdateCollider(r);
  r.version = v;
}

void WorldImpl::SyncLayer(BodyRec& b) {
  const int l = b.object->layer();
  if (l == b.layer) return;
  b.layer = l;
  Refilter(b.body.get());
}

void WorldImpl::SyncLayer(ColliderRec& r) {
  const int l = r.object->layer();
  if (l == r.layer) return;
  r.layer = l;
  // A part has no broadphase entry of its own. Its layer counts through the body's combined mask,
  // which the rebuild computes again.
  if (r.inWorld) Refilter(r.co.get());
  else if (r.owner && r.role == Role::BodyPart) MarkPartsDirty(*r.owner);
}

void WorldImpl::Sync() {
  ++syncCalls;
  if (!engine) return;
  Scene& scene = engine->scene();
  const uint64_t hv = scene.hierarchyVersion();
  // Nothing may be cleared before this test. The flags, the hierarchy version and the scene's
  // change list together cover each reason to go on.
  if (!anyDirty && !ownersDirty && !refilterAll && hv == lastHierarchyVersion && !scene.HasChanged(Watcher::Physics))
    return;
  const bool hierarchyChanged = hv != lastHierarchyVersion;
  if (hierarchyChanged) depthsDirty = true;
  ++syncCount;
  staticMoved = false;
  syncVisited = 0;
  scene.TakeChanged(Watcher::Physics, changedScratch);

  // Has to come before the anyDirty test below, since Reassign sets that flag and the changed
  // records are then picked up by the full pass.
  if (ownersDirty) ReassignAll();

  if (refilterAll) {
    for (auto& b : bodies) Refilter(b->body.get());
    for (auto& r : colliders)
      if (r->inWorld) Refilter(r->co.get());
    refilterAll = false;
  }

  // Bodies first: a body's colliders are placed relative to its pose.
  if (anyDirty) {
    // Something besides the listed objects changed (a collider's settings, a record added or removed):
    // look at everything.
    for (auto& b : bodies) {
      SyncLayer(*b);
      // A version that differs means someone other than WriteBack moved the transform, so the
      // transform wins over the simulated pose.
      if (b->transform->worldVersion() != b->version) TeleportBody(*b);
    }
    syncVisited += static_cast<int>(bodies.size());
    for (auto& r : colliders) {
      SyncLayer(*r);
      SyncCollider(*r, hierarchyChanged);
    }
  } else {
    // Only what changed: a moving parent listed every watched transform below it.
    for (Transform* t : changedScratch) {
      // A listed transform without a slot has no physics record. Two loops run over the list so
      // that all bodies are placed before any collider is measured against one.
      const TransformSlot* slot = SlotOf(*t);
      if (!slot || !slot->body) continue;
      ++syncVisited;
      BodyRec& b = *slot->body;
      SyncLayer(b);
      if (t->worldVersion() != b.version) TeleportBody(b);
    }
    for (Transform* t : changedScratch)
      if (const TransformSlot* slot = SlotOf(*t))
        for (ColliderRec* r = slot->colliders; r; r = r->nextOnTransform) {
          SyncLayer(*r);
          SyncCollider(*r, hierarchyChanged);
        }
  }

  // The rebuild must come before the retired shapes are freed, because until then compounds and
  // bodies can still point at them.
  RebuildDirtyCompounds();
  retiredShapes.clear();
  retiredMeshes.clear();
  if (staticMoved) WakeBodiesTouching();

  lastHierarchyVersion = hv;
  // Cleared last, since Reassign may set it again during the pass, and those records have been
  // updated by then.
  anyDirty = false;
}

}  // namespace dl::physics_detail
