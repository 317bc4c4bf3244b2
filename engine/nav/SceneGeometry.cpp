#include "engine/nav/SceneGeometry.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

namespace dl::nav {

namespace {

// An agent or a body on the object or above it, or an object the filter leaves out: it does not stand.
bool Moves(const SceneObject& o, const GeometryFilter& filter) {
  for (const SceneObject* p = &o; p; p = p->ParentObject()) {
    if (p->GetComponent<PathAgent>() || p->GetComponent<NavMeshAgent>()) return true;
    for (const Rigidbody* rb : p->GetComponents<Rigidbody>())
      if (rb->enabled()) return true;
    if (filter.leaveOut && filter.leaveOut(*p)) return true;
  }
  return false;
}

class Collector {
 public:
  Collector(const GeometryFilter& filter, NavMeshBuildInput& out) : filter_(filter), out_(out) {}

  /// The object's own colliders; the caller has checked that it is (or will be) active.
  void Take(const SceneObject& o) {
    if (o.IsPendingDestroy() || (filter_.layers & Layers::Bit(o.layer())) == 0) return;
    const std::vector<Collider*> colliders = o.GetComponents<Collider>();
    if (colliders.empty() || Moves(o, filter_)) return;
    for (const Collider* c : colliders) {
      if (!c->enabled() || c->isTrigger() || dynamic_cast<const CharacterController*>(c)) continue;
      verts_.clear();
      indices_.clear();
      c->AppendWorldTriangles(verts_, indices_);
      if (indices_.empty()) continue;
      bool ok = indices_.size() % 3 == 0;
      for (int i : indices_) ok = ok && i >= 0 && i < static_cast<int>(verts_.size());
      if (!ok) {
        Log::Warning("CollectSceneGeometry: the collider on \"" + o.Path() + "\" gave bad triangles; skipped");
        continue;
      }
      const int base = static_cast<int>(out_.verts.size());
      out_.verts.insert(out_.verts.end(), verts_.begin(), verts_.end());
      for (int i : indices_) out_.indices.push_back(base + i);
      if (!out_.areas.empty()) out_.areas.resize(out_.indices.size() / 3, 0);
      ++used_;
    }
  }

  void TakeTree(const SceneObject& o) {
    Take(o);
    for (int i = 0, n = o.ChildCount(); i < n; ++i)
      if (const SceneObject* child = o.Child(i); child && child->activeSelf()) TakeTree(*child);
  }

  int used() const { return used_; }

 private:
  const GeometryFilter& filter_;
  NavMeshBuildInput& out_;
  std::vector<Vector3> verts_;
  std::vector<int> indices_;
  int used_ = 0;
};

}  // namespace

int CollectSceneGeometry(const Scene& scene, LayerMask layers, NavMeshBuildInput& out) {
  GeometryFilter filter;
  filter.layers = layers;
  return CollectSceneGeometry(scene, filter, out);
}

int CollectSceneGeometry(const Scene& scene, const GeometryFilter& filter, NavMeshBuildInput& out) {
  Collector c(filter, out);
  for (const auto& obj : scene.objects())
    if (obj->activeInHierarchy()) c.Take(*obj);
  return c.used();
}

int CollectTreeGeometry(const SceneObject& root, const GeometryFilter& filter, NavMeshBuildInput& out) {
  Collector c(filter, out);
  c.TakeTree(root);
  return c.used();
}

}  // namespace dl::nav
