/*
 * Picks out the colliders that stand still and appends either their world triangles or their
 * bounds. One Collector does the work for every public function: flat lists of colliders enter
 * through TakeFound and object trees through TakeTree, and both end in TakeOne, which writes the
 * output and counts what it used. The filter, box and outputs are held by reference or pointer, so
 * they must outlive the Collector.
 */
#include "engine/nav/SceneGeometry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace dl::nav {

namespace {

// An agent or a body on the object or above it, or an object the filter leaves out: it does not stand.
bool Moves(const SceneObject& o, const GeometryFilter& filter) {
  // Starts at the object itself and climbs to the root, because a moving parent carries everything
  // under it. A disabled Rigidbody is passed over, whereas the agents are not asked whether they
  // are enabled.
  for (const SceneObject* p = &o; p; p = p->ParentObject()) {
    if (p->GetComponent<PathAgent>() || p->GetComponent<NavMeshAgent>()) return true;
    for (const Rigidbody* rb : p->GetComponents<Rigidbody>())
      if (rb->enabled()) return true;
    if (filter.leaveOut && filter.leaveOut(*p)) return true;
  }
  return false;
}

// Height is ignored, and boxes that merely touch at an edge count as meeting.
bool MeetsFlat(const Bounds& a, const Bounds& b) {
  const Vector3 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.z <= bmax.z && amax.z >= bmin.z;
}

class Collector {
 public:
  // out may be null only when boxes is given, as TakeOne then returns before it touches the
  // triangles.
  Collector(const GeometryFilter& filter, NavMeshBuildInput* out, const Bounds* within = nullptr,
            std::vector<Bounds>* boxes = nullptr)
      : filter_(filter), out_(out), within_(within), boxes_(boxes) {}

  /// The object's own colliders; the caller has checked that it is (or will be) active.
  void Take(const SceneObject& o) {
    if (o.IsPendingDestroy() || (filter_.layers & Layers::Bit(o.layer())) == 0) return;
    const std::vector<Collider*> colliders = o.GetComponents<Collider>();
    // The test for no colliders comes first because Moves climbs the whole parent chain.
    if (colliders.empty() || Moves(o, filter_)) return;
    for (const Collider* c : colliders) TakeOne(*c);
  }

  /// One collider of an active object, found on its own (the scene's colliders in creation order).
  void TakeFound(const Collider& c) {
    const SceneObject& o = c.gameObject();
    if (o.IsPendingDestroy() || (filter_.layers & Layers::Bit(o.layer())) == 0 || !Counts(c)) return;
    if (within_ && !MeetsFlat(c.bounds(), *within_)) return;
    // Colliders of one object often follow each other in the list, so the answer for the last
    // object is kept to save repeated climbs. It holds only while the scene stays unchanged during
    // the collection.
    if (&o != lastObject_) {
      lastObject_ = &o;
      lastMoves_ = Moves(o, filter_);
    }
    if (!lastMoves_) TakeOne(c);
  }

  void TakeTree(const SceneObject& o) {
    // An object refused here, by its layer for instance, does not end the walk: its children are
    // judged by their own layer. The root's own active state is not tested, which is left to the
    // caller.
    Take(o);
    for (int i = 0, n = o.ChildCount(); i < n; ++i)
      if (const SceneObject* child = o.Child(i); child && child->activeSelf()) TakeTree(*child);
  }

  int used() const { return used_; }

 private:
  static bool Counts(const Collider& c) {
    // A CharacterController is itself a Collider, so only its dynamic type tells it apart.
    return c.enabled() && !c.isTrigger() && !dynamic_cast<const CharacterController*>(&c);
  }

  void TakeOne(const Collider& collider) {
    const Collider* c = &collider;
    const SceneObject& o = c->gameObject();
    if (!Counts(*c)) return;
    if (within_ || boxes_) {
      const Bounds b = c->bounds();
      if (within_ && !MeetsFlat(b, *within_)) return;
      if (boxes_) {
        boxes_->push_back(b);
        ++used_;
        return;
      }
    }
    verts_.clear();
    indices_.clear();
    c->AppendWorldTriangles(verts_, indices_);
    if (indices_.empty()) return;
    // All indices are checked before anything is appended, so a bad collider is left out whole and
    // out stays consistent.
    bool ok = indices_.size() % 3 == 0;
    for (int i : indices_) ok = ok && i >= 0 && i < static_cast<int>(verts_.size());
    if (!ok) {
      Log::Warning("CollectSceneGeometry: the collider on \"" + o.Path() + "\" gave bad triangles; skipped");
      return;
    }
    // Indices count from the collider's own first vertex and are shifted to its place in out: with
    // 8 vertices already there, index 2 becomes 10.
    const int base = static_cast<int>(out_->verts.size());
    out_->verts.insert(out_->verts.end(), verts_.begin(), verts_.end());
    for (int i : indices_) out_->indices.push_back(base + i);
    // Areas hold one entry per triangle. If the caller uses them, the new triangles get 0 (36
    // indices need 12 entries); an empty list stays empty.
    if (!out_->areas.empty()) out_->areas.resize(out_->indices.size() / 3, 0);
    ++used_;
  }

  const GeometryFilter& filter_;
  NavMeshBuildInput* out_;
  const Bounds* within_;
  std::vector<Bounds>* boxes_;
  std::vector<Vector3> verts_;
  std::vector<int> indices_;
  const SceneObject* lastObject_ = nullptr;
  bool lastMoves_ = false;
  int used_ = 0;
};

}  // namespace

int CollectSceneGeometry(const Scene& scene, LayerMask layers, NavMeshBuildInput& out) {
  GeometryFilter filter;
  filter.layers = layers;
  return CollectSceneGeometry(scene, filter, out);
}

int CollectSceneGeometry(const Scene& scene, const GeometryFilter& filter, NavMeshBuildInput& out) {
  Collector c(filter, &out);
  for (const Collider* collider : scene.FindObjectsOfType<Collider>()) c.TakeFound(*collider);
  return c.used();
}

int CollectSceneGeometry(const Scene& scene, const GeometryFilter& filter, const Bounds& within,
                         NavMeshBuildInput& out) {
  // The physics world's broadphase knows what stands where: no walk over every collider of the scene.
  Engine* engine = Engine::TryCurrent();
  // The broadphase describes only the current engine's scene, so another scene falls back to
  // looking at all its colliders.
  PhysicsWorld* physics = engine && &engine->scene() == &scene ? engine->FindSystem<PhysicsWorld>() : nullptr;
  Collector c(filter, &out, &within);
  if (!physics) {
    for (const Collider* collider : scene.FindObjectsOfType<Collider>()) c.TakeFound(*collider);
    return c.used();
  }
  std::vector<Collider*> found;
  // Bounds takes a full size, hence the doubled extents. The great height makes the query flat
  // like MeetsFlat, so colliders far above or below the box are found too.
  const Bounds column(within.center, {2 * within.extents.x, 2.0e5f, 2 * within.extents.z});
  physics->StaticCollidersInBox(column, found);
  // Sorting by creation gives the same triangle order whatever order the broadphase reports, and
  // keeps an object's colliders close together for TakeFound.
  std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) { return Scene::CreatedBefore(*a, *b); });
  for (const Collider* collider : found) c.TakeFound(*collider);
  return c.used();
}

int CollectTreeGeometry(const SceneObject& root, const GeometryFilter& filter, NavMeshBuildInput& out) {
  Collector c(filter, &out);
  c.TakeTree(root);
  return c.used();
}

int StandingBounds(const SceneObject& root, const GeometryFilter& filter, std::vector<Bounds>& out) {
  // TakeTree does not look at the root's state or its parents', so an inactive tree has to be
  // turned away here; CollectTreeGeometry leaves this test out on purpose to accept one.
  if (!root.activeInHierarchy()) return 0;
  Collector c(filter, nullptr, nullptr, &out);
  c.TakeTree(root);
  return c.used();
}

}  // namespace dl::nav
