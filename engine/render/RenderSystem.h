// RenderSystem: the engine-wide side of rendering, the same headless and in the window.
//  - Keeps the cameras and mesh renderers (they register when created and leave when destroyed).
//  - After OnLateUpdate (OnAfterLateUpdate): visibility. For every MeshRenderer on an active object, also
//    while the renderer is disabled, visible = its world bounds meet the frustum of some enabled camera on
//    an active object whose culling mask holds the renderer's layer. Renderers start invisible. The pass
//    keeps each renderer's bounds in a VisibilityGrid, refreshed from the scene's change list, so it costs
//    what moved and what the cameras cross, not the number of renderers. When the
//    state changes, OnBecameVisible / OnBecameInvisible runs on every component of the renderer's object
//    (component order, disabled behaviours included), after all states of the frame are known. A renderer
//    whose object is inactive keeps its last state and gets no calls until the object is active again.
//  - OnRender: the image-effect hook. For each enabled camera in depth order, each component of the
//    camera's object (enabled behaviours and plain components, in component order) gets
//    OnRenderImage(src, dst) once. The first src is the camera's own image; a component that blits into
//    dst moves the chain on (the next src is that dst); one that draws nothing leaves the image as it
//    was. cameraImages() tells, per camera, which target holds the final image and which blits made it;
//    the window draws the camera into `source`, replays the blits and shows `result`.
//  - Holds the RenderSettings values (reset when a scene unloads) and this frame's blit records.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <span>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"
#include "engine/render/VisibilityGrid.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"

namespace dl {

class Camera;
class Component;
class MeshRenderer;
class Transform;

class RenderSystem final : public EngineSystem {
 public:
  RenderSystem();
  ~RenderSystem() override;

  /// After the camera rig (which moves cameras in the same phase).
  int Order() const override { return 100; }
  void OnFrameBegin() override;
  void OnAfterLateUpdate() override;
  void OnRender() override;
  void OnSceneUnloading() override;

  void Register(Camera& c);
  void Unregister(Camera& c);
  void Register(MeshRenderer& r);
  void Unregister(MeshRenderer& r);

  Camera* MainCamera() const;
  /// Enabled cameras on active objects, lower depth first (ties: creation order).
  void GetCamerasInDepthOrder(std::vector<Camera*>& out) const;
  int rendererCount() const { return static_cast<int>(renderers_.size()); }
  /// Every registered camera in creation order (entries may test false once destroyed).
  const std::vector<Ref<Camera>>& cameras() const { return cameras_; }
  /// Every registered mesh renderer (entries may test false once destroyed); the window draws from it.
  const std::vector<Ref<MeshRenderer>>& renderers() const { return renderers_; }

  struct CameraImage {
    Camera* camera = nullptr;
    RenderTexture* source = nullptr;
    RenderTexture* result = nullptr;
    int firstBlit = 0;  // index into blits()
    int blitCount = 0;
  };
  /// The last OnRender's cameras in the order they drew.
  const std::vector<CameraImage>& cameraImages() const { return images_; }
  /// How many times OnRender has run.
  int renderedFrames() const { return renderedFrames_; }

  void RecordBlit(RenderTexture& source, RenderTexture& destination, Material* material, int pass);
  std::span<const BlitRecord> blits() const { return {blits_.data(), static_cast<size_t>(blitCount_)}; }

  RenderSettingsState& settings() { return settings_; }

  /// The shared "Standard" material of a primitive of one colour (named after the primitive), made on
  /// first use and kept while some renderer holds it.
  std::shared_ptr<Material> PrimitiveMaterial(PrimitiveType type, const Color& color);

 private:
  struct Chain {
    Ref<Camera> camera;
    std::unique_ptr<RenderTexture> source;
    std::unique_ptr<RenderTexture> temp[2];
  };
  Chain& ChainFor(Camera& c);
  void Dispatch(MeshRenderer& r, bool visible);

  std::vector<Ref<Camera>> cameras_;
  std::vector<Ref<MeshRenderer>> renderers_;
  std::vector<Chain> chains_;
  std::vector<CameraImage> images_;
  std::vector<BlitRecord> blits_;  // slots reused frame to frame; the first blitCount_ are live
  int blitCount_ = 0;
  int renderedFrames_ = 0;
  RenderSettingsState settings_;

  // Scratch lists reused every frame.
  std::vector<Camera*> viewCameras_;
  std::vector<Ref<Camera>> renderOrder_;
  std::vector<VisibilityGrid::View> views_;
  VisibilityGrid grid_;
  std::vector<Transform*> changed_;
  std::vector<std::pair<MeshRenderer*, bool>> decided_;
  int lastRefreshed_ = 0;
  std::vector<std::pair<Ref<MeshRenderer>, bool>> changes_;
 public:
  /// Renderers the last visibility pass tested one by one (the rest were decided by their grid cell).
  int lastTestedRendererCount() const { return grid_.lastTestedCount(); }
  /// Renderers the last visibility pass read again because their object changed.
  int lastRefreshedRendererCount() const { return lastRefreshed_; }

 private:
  std::vector<Ref<Component>> targets_;
  struct MaterialKey {
    int type;
    uint32_t rgba[4];
    bool operator<(const MaterialKey& o) const {
      if (type != o.type) return type < o.type;
      for (int i = 0; i < 4; ++i)
        if (rgba[i] != o.rgba[i]) return rgba[i] < o.rgba[i];
      return false;
    }
  };
  std::map<MaterialKey, std::weak_ptr<Material>> primitiveMaterials_;
  size_t primitiveSweepAt_ = 64;
};

}  // namespace dl
