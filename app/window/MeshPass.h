// MeshPass: a camera's mesh renderers and its dynamic geometry (particles, trails, lines).
//  - Meshes: enabled renderers on layers the camera draws, inside its frustum (of a mesh the cache keeps in
//    chunks, only the chunks inside it: GpuCache.h); opaque ones first, then
//    transparent ones (alpha < 1, or a transparent/particle/sprite/fade shader) back to front with depth
//    writes off. Unlit shaders ("Unlit/...", particles) skip lighting.
//  - Texture: "_MainTex" when it has pixels, at the coordinates uv * "_MainTex_ST".xy + .zw (missing or
//    not finite: scale 1, offset 0). A float "_WorldUV" of 1 takes the coordinates from the world
//    position instead, on the axis plane the surface faces (x/z for ground, z/y and x/y for walls), so a
//    ground plane of any size tiles the texture once per world unit before the scale.
//  - Lighting: ambient (RenderSettings) at kAmbientShare plus the sun (RenderSettings::sun(), else the
//    first enabled directional light) and up to kMaxPointLights point and spot lights; the sum above 0.8
//    rolls off towards 1 instead of clipping. Fog from RenderSettings. A point or spot light adds nothing
//    past its range, so each renderer is lit only by those whose range reaches its bounds.
//    The ambient colour is the sky's brightness, not a light of its own: a white sky at full share plus
//    the sun would blow every sunlit surface out to white, so it lights at a fixed share, as a bounce.
//  - Dynamic geometry: vertex-coloured, blended, depth-tested without depth writes; unlit but for lit
//    particle systems, shaded as a surface facing up.
// The mesh shader is built per combination of what a draw uses (texture and its mapping, lighting, point
// lights, fog mode, vertex colour), on first use: a software rasteriser runs both sides of every branch,
// so a shader that tests uniforms pays for every feature on every pixel.
// Opaque renderers draw front to back, so hidden pixels fail the depth test before they are shaded; the
// caller draws the sky between the opaque and the transparent ones (GlRenderer.h).
#pragma once

#include <string>
#include <vector>

#include "app/window/DynamicGeometry.h"
#include "app/window/GlCommon.h"
#include "app/window/GlProgram.h"
#include "engine/render/Camera.h"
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
  /// Starts a camera's pass: its visible renderers, its lights and fog (index gives the lights).
  void Begin(RenderSystem& rs, const SceneIndex& index, const Camera& cam, const Matrix4x4& viewProj,
             GpuCache& cache);
  /// The pass's opaque renderers into the bound target and viewport, writing depth.
  void DrawOpaque(RenderStats& stats);
  /// The pass's transparent renderers, blended, depth tested without depth writes.
  void DrawTransparent(RenderStats& stats);
  /// The pass's particles, trails and lines.
  void DrawDynamic(const SceneIndex& index, const Camera& cam, RenderStats& stats);

 private:
  /// What a draw's shader has compiled in.
  struct Variant {
    enum Texture : uint8_t { kNoTexture, kMeshUV, kWorldUV };
    Texture texture = kNoTexture;
    bool lit = false;
    uint8_t pointLights = 0;  // of a lit one, 0 to kMaxPointLights
    uint8_t fogMode = 0;      // 0 off, 1 linear, 2 exponential, 3 exponential squared
    bool vertexColor = false;
    static constexpr int kLightings = kMaxPointLights + 2;  // unlit, sun, sun and 1..max point lights
    static constexpr int kCount = 3 * kLightings * 4 * 2;
    int Index() const {
      const int lighting = lit ? 1 + pointLights : 0;
      return ((texture * kLightings + lighting) * 4 + fogMode) * 2 + (vertexColor ? 1 : 0);
    }
    std::string Defines() const;
  };
  struct Uniforms {
    int model, viewProj, normalMat, color, tex, texST, ambient, sunDir, sunColor, pointPosRange, pointDirCos,
        pointColor, camPos, fogColor, fogParams;
  };
  struct Shader {
    GlProgram program;
    Uniforms u{};
    bool tried = false;   // built, or failed once (logged)
    int pass = -1;        // the pass whose uniforms it holds
    uint8_t lights = 0;   // which of the pass's point lights it holds (bit i: light i)
  };
  struct Draw {
    MeshRenderer* renderer;
    const Material* material;
    MeshGpu* mesh;
    unsigned texture;
    Variant variant;
    uint8_t lights;  // bit i: the pass's point light i reaches it
    float distance;
  };

  void CollectPointLights(const SceneIndex& index);
  /// The pass's point lights whose range reaches b.
  uint8_t LightsReaching(const Bounds& b) const;
  void SetPointLights(Shader& sh, uint8_t lights);
  void CollectLighting(const SceneIndex& index, const Matrix4x4& viewProj, const Vector3& camPos);
  /// The variant's program, built on first use, in use and holding this pass's uniforms; nullptr when
  /// it does not build.
  Shader* Use(const Variant& v);
  bool Build(Shader& sh, const Variant& v, std::string& error);
  void DrawOne(const Draw& d, RenderStats& stats);

  std::vector<Shader> shaders_ = std::vector<Shader>(Variant::kCount);
  const Shader* current_ = nullptr;
  int pass_ = 0;
  // This pass's uniforms, given to each program on its first use in the pass.
  float viewProj_[16] = {};
  Vector3 camPos_;
  Color ambient_;
  Vector3 sunDir_{0, -1, 0};
  Color sunColor_{0, 0, 0, 0};
  uint8_t fogMode_ = 0;
  Color fogColor_;
  Vector3 fogParams_;
  float pointPosRange_[kMaxPointLights * 4] = {}, pointDirCos_[kMaxPointLights * 4] = {};
  float pointColors_[kMaxPointLights * 3] = {};
  float drawPosRange_[kMaxPointLights * 4] = {}, drawDirCos_[kMaxPointLights * 4] = {};
  float drawColors_[kMaxPointLights * 3] = {};
  int pointCount_ = 0;
  unsigned dynVao_ = 0, dynVbo_ = 0;
  size_t dynCapacity_ = 0;
  std::vector<Draw> opaque_, transparent_;
  FrustumPlanes planes_;  // this pass's camera
  const Material defaultMaterial_{"Standard"};
  DynamicGeometry dynamic_;
};

}  // namespace dl::window
