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
bool PartOfAnAgent(const SceneObject& o) {
  return o.GetComponentInParent<PathAgent>() != nullptr || o.GetComponentInParent<NavMeshAgent>() != nullptr;
}
}  // namespace

int CollectSceneGeometry(const Scene& scene, LayerMask layers, NavMeshBuildInput& out) {
  int used = 0;
  std::vector<Vector3> verts;
  std::vector<int> indices;
  for (const auto& obj : scene.objects()) {
    const SceneObject& o = *obj;
    if (o.IsPendingDestroy() || !o.activeInHierarchy() || (layers & Layers::Bit(o.layer())) == 0) continue;
    const std::vector<Collider*> colliders = o.GetComponents<Collider>();
    if (colliders.empty() || PartOfAnAgent(o)) continue;
    for (const Collider* c : colliders) {
      if (!c->enabled() || c->isTrigger() || dynamic_cast<const CharacterController*>(c)) continue;
      if (const Rigidbody* rb = c->attachedRigidbody(); rb && !rb->isKinematic()) continue;
      verts.clear();
      indices.clear();
      c->AppendWorldTriangles(verts, indices);
      if (indices.empty()) continue;
      bool ok = indices.size() % 3 == 0;
      for (int i : indices) ok = ok && i >= 0 && i < static_cast<int>(verts.size());
      if (!ok) {
        Log::Warning("CollectSceneGeometry: the collider on \"" + o.Path() + "\" gave bad triangles; skipped");
        continue;
      }
      const int base = static_cast<int>(out.verts.size());
      out.verts.insert(out.verts.end(), verts.begin(), verts.end());
      for (int i : indices) out.indices.push_back(base + i);
      if (!out.areas.empty()) out.areas.resize(out.indices.size() / 3, 0);
      ++used;
    }
  }
  return used;
}

}  // namespace dl::nav
