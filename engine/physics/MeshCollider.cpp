/*
 * Turns a shared mesh into collision geometry, either as a world-space shape description or as a
 * plain triangle list. EvaluateWorldShape is the gate for both and needs just one usable triangle
 * to pass, so AppendWorldTriangles still tests each one. The setters store their value before
 * calling ShapeChanged.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/physics/detail/ColliderUtil.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

using physics_detail::Fail;

namespace {
// Index tests come first, so && stops before a bad index reads m.vertices.
bool UsableTriangle(const Mesh& m, size_t t) {
  const size_t nv = m.vertices.size();
  const uint32_t i0 = m.triangles[3 * t], i1 = m.triangles[3 * t + 1], i2 = m.triangles[3 * t + 2];
  return i0 < nv && i1 < nv && i2 < nv && m.vertices[i0].IsFinite() && m.vertices[i1].IsFinite() &&
         m.vertices[i2].IsFinite();
}
}  // namespace

void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool value) {
  convex_ = value;
  ShapeChanged();
}

void MeshCollider::OnEnable() {
  // Must precede the base call, which registers the collider. An adopted mesh stays, so later
  // enables don't consult the filter again.
  if (!mesh_)
    if (auto* filter = gameObject().GetComponent<MeshFilter>()) mesh_ = filter->mesh;
  Collider::OnEnable();
}

bool MeshCollider::EvaluateWorldShape(ColliderWorldShape& out, std::string* why) const {
  if (!mesh_) return Fail(why, "it has no mesh");
  const Mesh& m = *mesh_;
  // Integer division drops an incomplete last triangle: 7 indices give 2.
  const size_t nt = m.triangles.size() / 3;
  if (nt == 0) return Fail(why, "its mesh '" + m.name + "' has no triangles");
  // The scan stops at the first usable triangle (normally the first one).
  bool usable = false;
  for (size_t t = 0; t < nt && !usable; ++t) usable = UsableTriangle(m, t);
  if (!usable) return Fail(why, "its mesh '" + m.name + "' has no triangle with valid indices and vertices");
  const Transform& t = transform();
  const Vector3 s = t.lossyScale();
  // The negated form also rejects NaN. An infinite scale is caught further down, after out is
  // filled, so ignore out on false.
  if (!(std::fabs(s.x) > 0 && std::fabs(s.y) > 0 && std::fabs(s.z) > 0))
    return Fail(why, "its object's scale " + physics_detail::VecText(s) + " flattens it");
  out.kind = convex_ ? ColliderWorldShape::Kind::ConvexMesh : ColliderWorldShape::Kind::TriangleMesh;
  out.mesh = mesh_.get();
  out.meshScale = s;
  out.position = t.position();
  out.rotation = t.rotation();
  if (!out.position.IsFinite() || !s.IsFinite()) return Fail(why, "its world pose is not finite");
  return true;
}

void MeshCollider::AppendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const {
  ColliderWorldShape ws;
  if (!EvaluateWorldShape(ws)) return;
  const Mesh& m = *mesh_;
  const int base = static_cast<int>(verts.size());
  // Bad vertices still take a slot to keep indices aligned: with 10 vertices already in verts,
  // local index 2 becomes 12.
  for (const Vector3& v : m.vertices)
    verts.push_back(v.IsFinite() ? ws.position + ws.rotation * Vector3::Scale(v, ws.meshScale) : ws.position);
  // A mirroring scale turns the triangles inside out; swap two corners to keep them facing out.
  const bool mirrored = ws.meshScale.x * ws.meshScale.y * ws.meshScale.z < 0;
  for (size_t t = 0, nt = m.triangles.size() / 3; t < nt; ++t) {
    if (!UsableTriangle(m, t)) continue;
    const int i0 = base + static_cast<int>(m.triangles[3 * t]);
    const int i1 = base + static_cast<int>(m.triangles[3 * t + 1]);
    const int i2 = base + static_cast<int>(m.triangles[3 * t + 2]);
    indices.push_back(i0);
    // Scale (-1, 1, 1) has product -1 and swaps; (-1, -1, 1) has product 1 and doesn't.
    indices.push_back(mirrored ? i2 : i1);
    indices.push_back(mirrored ? i1 : i2);
  }
}

}  // namespace dl
