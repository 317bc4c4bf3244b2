// EffectPass: runs a camera's blit records (Graphics::Blit from its OnRenderImage chain) as full-screen
// passes, each through the stage EffectShaders() names after the material's shader (else the record's
// shader name; none: the copy). A name with no stage, or a chain that fails to build, runs as the copy with
// one log line per name. A record whose source is its destination is skipped (the image stays).
// A whole chain (every record reading the one before, from the camera's image to its result) is drawn as
// one pass of the stages composed in order (EffectShaders.h) straight into the frame: one fragment
// shader, no intermediate images, no copy of the result. Software rasterisers stall at every
// render-target switch, so five effects cost about one.
// Programs are built on first use, one per distinct sequence of stages. A stage with rows gets them
// worked out for each row of the pass's output before it draws (EffectShaders.h).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/window/GlCommon.h"
#include "app/window/GlProgram.h"

namespace dl {
class Material;
class RenderTexture;
struct BlitRecord;
}  // namespace dl

namespace dl::window {

class GpuCache;
struct EffectShader;
struct RenderTarget;

class EffectPass {
 public:
  /// Builds the copy pass, which must exist: every unknown effect falls back to it.
  bool Init(std::string& error);
  void Shutdown();
  /// Where a whole chain's picture goes: a target and the pixel rectangle in it.
  struct Output {
    const RenderTarget* target = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
  };
  /// Runs blits. When they chain from source to result they run as one pass into out and true comes
  /// back; otherwise each runs on its own, the picture is left in result and the caller copies it.
  bool RunChain(std::span<const BlitRecord> blits, const RenderTexture* source, const RenderTexture* result,
                const Output& out, GpuCache& cache, RenderStats& stats);
  /// One record as its own pass.
  void Run(const BlitRecord& blit, GpuCache& cache, RenderStats& stats);

 private:
  struct StageUniform {
    int location = -1;
    unsigned type = 0;
    int stage = 0;
    std::string property;
    bool rows = false;  // the stage's rows, not a material property
  };
  struct Program {
    GlProgram program;
    int mainTex = -1, texelSize = -1, time = -1;
    std::vector<StageUniform> uniforms;
    std::vector<const EffectShader*> stages;
    bool ok = false;
  };
  const EffectShader* StageFor(const BlitRecord& blit);
  Program* ProgramFor(const std::vector<const EffectShader*>& stages);
  void Draw(Program& p, const RenderTarget& src, const Output& out, std::span<const Material* const> materials,
            GpuCache& cache, RenderStats& stats);
  void SetStageUniform(const StageUniform& u, const Material* mat, GpuCache& cache, int& unit);
  /// Works out the stage's rows for an output rows high and binds them to the unit.
  void BindRows(const EffectShader& stage, const Material* mat, int rows, float t, int unit);

  std::map<std::string, std::unique_ptr<Program>, std::less<>> programs_;
  std::set<std::string, std::less<>> warned_;
  std::vector<const EffectShader*> stages_;
  std::vector<const Material*> materials_;
  std::vector<unsigned> rowTextures_;  // one per unit a stage's rows may take
  std::vector<float> rowValues_;
  int maxTextureSize_ = 2048;
};

}  // namespace dl::window
