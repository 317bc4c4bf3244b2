// MeshFilter: holds the mesh its object's MeshRenderer draws (and a MeshCollider may use).
// A plain data component: no update phases.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace dl {

class MeshFilter final : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<const Mesh> m) : mesh(std::move(m)) {}
  std::shared_ptr<const Mesh> mesh;
};

}  // namespace dl
