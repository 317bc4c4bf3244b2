#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <utility>

#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"

namespace dl {

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
  else sharedMaterials.front() = std::move(m);
  ownMaterial_ = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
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
  ownMaterial_ = true;
}

const MeshFilter* MeshRenderer::Filter() const {
  if (!filter_) filter_ = GetComponent<MeshFilter>();
  return filter_.get();
}

std::shared_ptr<const Mesh> MeshRenderer::mesh() const {
  const MeshFilter* f = Filter();
  return f ? f->mesh : nullptr;
}

Bounds MeshRenderer::localBounds() const {
  const MeshFilter* f = Filter();
  return f && f->mesh ? f->mesh->bounds : Bounds();
}

Bounds MeshRenderer::bounds() const {
  const Matrix4x4& w = transform().localToWorldMatrix();
  const MeshFilter* f = Filter();
  const Mesh* m = f ? f->mesh.get() : nullptr;
  if (!m) return Bounds(w.GetPosition(), Vector3::zero());
  const Bounds& b = m->bounds;
  // The box of the transformed box: centre moves as a point, extents by the absolute matrix.
  Vector3 c = w.MultiplyPoint3x4(b.center);
  Vector3 e;
  for (int row = 0; row < 3; ++row)
    e[row] = std::fabs(w.m[0][row]) * b.extents.x + std::fabs(w.m[1][row]) * b.extents.y +
             std::fabs(w.m[2][row]) * b.extents.z;
  Bounds out;
  out.center = c;
  out.extents = e;
  return out;
}

void MeshRenderer::OnCreate() { Engine::Current().System<RenderSystem>().Register(*this); }

void MeshRenderer::OnDestroy() {
  if (Engine* e = Engine::TryCurrent())
    if (auto* rs = e->FindSystem<RenderSystem>()) rs->Unregister(*this);
}

MeshRenderer& AddPrimitiveRenderer(SceneObject& object, PrimitiveType type, const Color& color) {
  if (MeshFilter* f = object.GetComponent<MeshFilter>()) f->mesh = Mesh::Primitive(type);
  else object.AddComponent<MeshFilter>(Mesh::Primitive(type));
  auto mat = Material::WithColor(color);
  mat->name = PrimitiveTypeName(type);
  // Made for this renderer alone: it is already the renderer's own material.
  MeshRenderer& r = object.AddComponent<MeshRenderer>();
  r.SetMaterial(std::move(mat));
  return r;
}

}  // namespace dl
