// EffectPass: runs the frame's blit records (Graphics::Blit from a camera's OnRenderImage chain) as
// full-screen passes from the source target into the destination, through the fragment shader that
// EffectShaders() names after the material's shader (else the record's shader name; none: the copy).
// Programs are built on first use; a name with no shader, or one that fails to build, runs as the copy
// with one log line per name. A record whose source is its destination is skipped (the image stays).
// Uniforms: _MainTex, _MainTex_TexelSize and _Time from the pass, every other one by name from the
// material (see EffectShaders.h); a uniform the material lacks reads 0 (a sampler: white).
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "app/window/GlCommon.h"
#include "app/window/GlProgram.h"

namespace dl {
class Material;
struct BlitRecord;
}  // namespace dl

namespace dl::window {

class GpuCache;

class EffectPass {
 public:
  /// Builds the copy pass, which must exist: every unknown effect falls back to it.
  bool Init(std::string& error);
  void Shutdown();
  void Run(const BlitRecord& blit, GpuCache& cache, RenderStats& stats);

 private:
  struct Effect {
    GlProgram program;
    int mainTex = -1, texelSize = -1, time = -1;
    bool ok = false;
  };
  Effect& EffectFor(std::string_view shader);
  void SetMaterialUniforms(const Effect& e, const Material& mat, GpuCache& cache);

  std::map<std::string, Effect, std::less<>> effects_;
  std::set<std::string, std::less<>> warned_;
};

}  // namespace dl::window
