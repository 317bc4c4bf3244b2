// SkyPass: RenderSettings' skybox behind everything, drawn as one full-screen triangle on the far plane
// after the opaque meshes, depth tested without depth writes (only the pixels left open are shaded).
// The material blends two sides by "_Blend" (0 shows the first, 1 the second). Side 1 is texture
// "_Texture1" times colour "_Tint" (or "_Color"), side 2 "_Texture2" times "_Tint2"; a texture is read as
// an equirectangular panorama (u along the yaw, v from straight down at the bottom row to straight up at
// the top), so a one-pixel-wide texture is a vertical gradient and a 1x1 texture a plain colour. A side
// with neither texture nor tint shows the camera's background colour; one side given shows on both.
#pragma once

#include <string>

#include "app/window/GlCommon.h"
#include "app/window/GlProgram.h"

namespace dl {
class Material;
}

namespace dl::window {

class GpuCache;

// Four builds of the shader: with the yaw only when a texture is wider than one texel, and the second
// side only while the blend lies between the two (a software rasteriser pays for every texture read and
// arc tangent on every sky pixel).
class SkyPass {
 public:
  bool Init(std::string& error);
  void Shutdown();
  /// Into the bound target and viewport, over its depth.
  void Draw(const Camera& cam, const Matrix4x4& viewProj, const Material& sky, GpuCache& cache, RenderStats& stats);

 private:
  struct Program {
    GlProgram program;
    int invViewProj = -1, tex1 = -1, tex2 = -1, hasTex1 = -1, hasTex2 = -1, tint1 = -1, tint2 = -1, blend = -1;
  };
  static constexpr int kPanorama = 1, kTwoSides = 2;
  Program programs_[4];
};

}  // namespace dl::window
