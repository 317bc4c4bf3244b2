// MeshFilter: holds the mesh its object's MeshRenderer draws (and a MeshCollider may use).
// A plain data component: no update phases. Replace the mesh of a live object with SetMesh, so systems
// that keep copies of the object's bounds (visibility) hear of it; adding or removing the filter counts
// as a change of its object too.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace dl {

class MeshFilter final : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<const Mesh> m) : mesh(std::move(m)) {}
  /// Read freely; write through SetMesh once the object is live.
  std::shared_ptr<const Mesh> mesh;
  void SetMesh(std::shared_ptr<const Mesh> m);

  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace dl
