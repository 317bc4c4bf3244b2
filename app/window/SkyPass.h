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

class SkyPass {
 public:
  bool Init(std::string& error);
  void Shutdown();
  /// Into the bound target and viewport, over its depth.
  void Draw(const Camera& cam, const Matrix4x4& viewProj, const Material& sky, GpuCache& cache, RenderStats& stats);

 private:
  GlProgram program_;
  int invViewProj_ = -1, tex1_ = -1, tex2_ = -1, hasTex1_ = -1, hasTex2_ = -1, tint1_ = -1, tint2_ = -1,
      blend_ = -1;
};

}  // namespace dl::window
