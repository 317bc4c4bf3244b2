// MeshPass: a camera's mesh renderers and its dynamic geometry (particles, trails, lines).
//  - Meshes: enabled renderers on layers the camera draws, inside its frustum; opaque ones first, then
//    transparent ones (alpha < 1, or a transparent/particle/sprite/fade shader) back to front with depth
//    writes off. Unlit shaders ("Unlit/...", particles) skip lighting.
//  - Texture: "_MainTex" when it has pixels, at the coordinates uv * "_MainTex_ST".xy + .zw (missing or
//    not finite: scale 1, offset 0). A float "_WorldUV" of 1 takes the coordinates from the world
//    position instead, on the axis plane the surface faces (x/z for ground, z/y and x/y for walls), so a
//    ground plane of any size tiles the texture once per world unit before the scale.
//  - Lighting: ambient (RenderSettings) at kAmbientShare plus the sun (RenderSettings::sun(), else the
//    first enabled directional light) and up to kMaxPointLights point and spot lights; the sum above 0.8
//    rolls off towards 1 instead of clipping. Fog from RenderSettings.
//    The ambient colour is the sky's brightness, not a light of its own: a white sky at full share plus
//    the sun would blow every sunlit surface out to white, so it lights at a fixed share, as a bounce.
//  - Dynamic geometry: vertex-coloured, blended, depth-tested without depth writes; unlit but for lit
//    particle systems, shaded as a surface facing up.
// Two builds of the mesh shader: without point lights (the common case, and much cheaper on software
// rasterisers) and with them.
#pragma once

#include <string>
#include <vector>

#include "app/window/DynamicGeometry.h"
#include "app/window/GlCommon.h"
#include "app/window/GlProgram.h"
#include "engine/render/Material.h"

namespace dl {
class RenderSystem;
class MeshRenderer;
}  // namespace dl

namespace dl::window {

class GpuCache;
struct MeshGpu;

class MeshPass {
 public:
  static constexpr int kMaxPointLights = 8;
  static constexpr float kAmbientShare = 0.3f;
  static constexpr const char* kMainTexST = "_MainTex_ST";
  static constexpr const char* kWorldUV = "_WorldUV";

  struct TextureMapping {
    Vector4 scaleOffset{1, 1, 0, 0};
    bool worldSpace = false;
  };
  static TextureMapping MappingOf(const Material& m);

  bool Init(std::string& error);
  void Shutdown();
  /// Into the bound target and viewport; index gives the lights.
  void DrawMeshes(RenderSystem& rs, const SceneIndex& index, const Camera& cam, const Matrix4x4& viewProj,
                  GpuCache& cache, RenderStats& stats);
  void DrawDynamic(const SceneIndex& index, const Camera& cam, const Matrix4x4& viewProj, RenderStats& stats);

 private:
  struct Uniforms {
    int model, viewProj, normalMat, vertexColor, color, tex, hasTex, texST, worldUV, lit, ambient, sunDir, sunColor, pointCount,
        pointPosRange, pointDirCos, pointColor, camPos, fogMode, fogColor, fogParams;
  };
  struct Shader {
    GlProgram program;
    Uniforms u{};
  };
  struct Draw {
    MeshRenderer* renderer;
    const Material* material;
    MeshGpu* mesh;
    float distance;
  };

  void CollectPointLights(const SceneIndex& index);
  /// Program, camera, lighting and fog uniforms for one camera's pass (uniforms live per program).
  void Begin(bool pointLights, const SceneIndex& index, const Matrix4x4& viewProj, const Vector3& camPos);
  void SetLighting(const SceneIndex& index);
  void DrawOne(const Draw& d, GpuCache& cache, RenderStats& stats);

  Shader plain_, point_;
  Uniforms u_{};  // the uniforms of the program in use
  float pointPosRange_[kMaxPointLights * 4] = {}, pointDirCos_[kMaxPointLights * 4] = {};
  float pointColors_[kMaxPointLights * 3] = {};
  int pointCount_ = 0;
  unsigned dynVao_ = 0, dynVbo_ = 0;
  size_t dynCapacity_ = 0;
  std::vector<Draw> opaque_, transparent_;
  const Material defaultMaterial_{"Standard"};
  DynamicGeometry dynamic_;
};

}  // namespace dl::window
