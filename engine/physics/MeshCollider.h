// MeshCollider: a triangle mesh (static geometry) or, with `convex`, the convex hull of its vertices.
// The mesh is shared and immutable (engine/render/Mesh.h); without one set, the object's MeshFilter mesh
// is used when the collider is enabled. Vertices are in the transform's local frame (scaled by lossyScale).
// A non-convex mesh is only supported as static geometry: as a trigger or on a Rigidbody its convex hull
// is used instead (with one warning). Mesh triangles are one-sided: rays hit their front faces only.
#pragma once

#include <memory>

#include "engine/physics/Collider.h"

namespace dl {

class MeshCollider final : public Collider {
 public:
  MeshCollider() = default;
  explicit MeshCollider(std::shared_ptr<const Mesh> mesh, bool convex = false)
      : mesh_(std::move(mesh)), convex_(convex) {}

  const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<const Mesh> mesh);
  bool convex() const { return convex_; }
  void SetConvex(bool value);

  bool EvaluateWorldShape(ColliderWorldShape& out, std::string* why = nullptr) const override;
  void AppendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const override;

  void OnEnable() override;

 private:
  std::shared_ptr<const Mesh> mesh_;
  bool convex_ = false;
};

}  // namespace dl
