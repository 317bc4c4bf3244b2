// MeshRenderer: draws its object's MeshFilter mesh with its materials (one per submesh; we use one).
//  - Visibility (isVisible, OnBecameVisible/OnBecameInvisible on the object's components) is computed by
//    the RenderSystem every frame after OnLateUpdate, for renderers on active objects, also while the
//    renderer itself is disabled (game code switches renderers off and waits to see them again). The
//    render system follows the renderer's object through the scene's change list (pose, activity, layer,
//    destruction; MeshFilter::SetMesh and adding or removing the MeshFilter count as changes).
//  - Materials are shared (std::shared_ptr): sharedMaterial() is the asset many renderers may use;
//    material() gives this renderer its own copy the first time it is asked for, so colour changes
//    through it touch this renderer only.
//  - bounds() is the world axis-aligned box of the mesh's local bounds; with no mesh it is a zero box
//    at the object's position. It is kept between calls and recomputed only when the transform's world
//    pose, the MeshFilter's mesh or the object's components changed (meshes in use are immutable).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Material;
class MeshFilter;

class MeshRenderer final : public Behaviour {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

  std::vector<std::shared_ptr<Material>> sharedMaterials;
  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> m);
  /// This renderer's own material: made on first call as a copy of sharedMaterial() (a "Standard" white
  /// one when there is none) and put in its place.
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> m);

  /// The MeshFilter's mesh on this object, or nullptr.
  std::shared_ptr<const Mesh> mesh() const;
  Bounds localBounds() const;
  const Bounds& bounds() const;
  /// True while some enabled camera sees the bounds (as of the last render system pass).
  bool isVisible() const { return visible_; }

  bool castShadows = true;
  bool receiveShadows = true;

  void OnCreate() override;
  void OnDestroy() override;

 private:
  friend class RenderSystem;
  friend class VisibilityGrid;
  /// The object's MeshFilter, searched again only when the object's components changed.
  const MeshFilter* Filter() const;

  bool visible_ = false;
  bool ownMaterial_ = false;
  int gridIndex_ = -1;  // the render system's visibility entry
  MeshRenderer* nextOnTransform_ = nullptr;  // the next renderer the render system keeps for this transform
  mutable const MeshFilter* filter_ = nullptr;
  mutable uint32_t filterFor_ = 0;  // the object's componentVersion when filter_ was found (0: never)
  mutable Bounds bounds_;
  mutable uint64_t boundsPose_ = 0;  // the transform's worldVersion bounds_ was made for (0: never)
  mutable const Mesh* boundsMesh_ = nullptr;
};

/// Adds a MeshFilter with the primitive (or sets the existing one) and a MeshRenderer whose shared material
/// is the engine's "Standard" material of that primitive and colour (content builders and tests make
/// geometry this way); material() gives it its own copy.
MeshRenderer& AddPrimitiveRenderer(SceneObject& object, PrimitiveType type, const Color& color = Color::white());

}  // namespace dl
