/*
 * Resolves what a renderer draws: its first material, the mesh of the MeshFilter on the same
 * object and the world box around that mesh. The renderer joins the RenderSystem on creation and
 * leaves it on destruction. The filter lookup and the world box are cached, and each query
 * compares version numbers before reusing them, so these const getters may update fields.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <utility>

#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"

namespace dl {

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
  else sharedMaterials.front() = std::move(m);
  // The next material() call has to copy again, or it would hand out the shared instance for
  // editing.
  ownMaterial_ = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
  // A null first slot also leads here, even after SetMaterial(nullptr), and is filled with a
  // default material.
  if (!ownMaterial_ || sharedMaterials.empty() || !sharedMaterials.front()) {
    auto shared = sharedMaterial();
    auto copy = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>();
    if (shared) copy->name = shared->name + " (Instance)";
    if (sharedMaterials.empty()) sharedMaterials.push_back(copy);
    else sharedMaterials.front() = copy;
    ownMaterial_ = true;
  }
  return sharedMaterials.front();
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
  SetSharedMaterial(std::move(m));
  // Has to come after SetSharedMaterial, which clears the flag; material() then returns this very
  // instance without copying it.
  ownMaterial_ = true;
}

const MeshFilter* MeshRenderer::Filter() const {
  const uint32_t v = gameObject().componentVersion();
  // A missing filter is remembered as null too, until the component version moves.
  if (v != filterFor_) {
    filter_ = GetComponent<MeshFilter>();
    filterFor_ = v;
  }
  return filter_;
}

std::shared_ptr<const Mesh> MeshRenderer::mesh() const {
  const MeshFilter* f = Filter();
  return f ? f->mesh : nullptr;
}

Bounds MeshRenderer::localBounds() const {
  const MeshFilter* f = Filter();
  return f && f->mesh ? f->mesh->bounds : Bounds();
}

const Bounds& MeshRenderer::bounds() const {
  const Transform& t = transform();
  const MeshFilter* f = Filter();
  const Mesh* m = f ? f->mesh.get() : nullptr;
  // The mesh is compared by pointer, so a swap is noticed but an edit of its bounds in place is
  // not.
  if (boundsPose_ == t.worldVersion() && boundsMesh_ == m) return bounds_;
  boundsPose_ = t.worldVersion();
  boundsMesh_ = m;
  const Matrix4x4& w = t.localToWorldMatrix();
  if (!m) {
    bounds_ = Bounds(w.GetPosition(), Vector3::zero());
    return bounds_;
  }
  const Bounds& b = m->bounds;
  // The box of the transformed box: centre moves as a point, extents by the absolute matrix.
  Vector3 e;
  // Absolute values keep the extents from going negative: a 90 degree turn about Y takes (1, 2, 3)
  // to (3, 2, 1), whichever way it turns.
  for (int row = 0; row < 3; ++row)
    e[row] = std::fabs(w.m[0][row]) * b.extents.x + std::fabs(w.m[1][row]) * b.extents.y +
             std::fabs(w.m[2][row]) * b.extents.z;
  bounds_.center = w.MultiplyPoint3x4(b.center);
  bounds_.extents = e;
  return bounds_;
}

void MeshRenderer::OnCreate() { Engine::Current().System<RenderSystem>().Register(*this); }

void MeshRenderer::OnDestroy() {
  // Unlike OnCreate, this copes with the engine or the render system being absent.
  if (Engine* e = Engine::TryCurrent())
    if (auto* rs = e->FindSystem<RenderSystem>()) rs->Unregister(*this);
}

MeshRenderer& AddPrimitiveRenderer(SceneObject& object, PrimitiveType type, const Color& color) {
  if (MeshFilter* f = object.GetComponent<MeshFilter>()) f->SetMesh(Mesh::Primitive(type));
  else object.AddComponent<MeshFilter>(Mesh::Primitive(type));
  // Shared by every primitive of that kind and colour (a stretch of scenery holds thousands); material()
  // still gives the renderer its own copy the first time it is asked for.
  MeshRenderer& r = object.AddComponent<MeshRenderer>();
  r.SetSharedMaterial(Engine::Current().System<RenderSystem>().PrimitiveMaterial(type, color));
  return r;
}

}  // namespace dl
