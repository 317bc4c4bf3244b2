#include "app/window/SkyPass.h"

#include <cmath>

#include "app/window/GlApi.h"
#include "app/window/GpuCache.h"
#include "app/window/ShaderSources.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace dl::window {

namespace {

Color MaterialTint(const Material& m, const char* name, const char* fallback, bool& has) {
  if (m.HasProperty(name)) {
    has = true;
    return m.GetColor(name);
  }
  if (fallback && m.HasProperty(fallback)) {
    has = true;
    return m.GetColor(fallback);
  }
  has = false;
  return Color::white();
}

}  // namespace

bool SkyPass::Init(std::string& error) {
  if (!program_.Build(shaders::kSkyVs, shaders::kSkyFs, error)) return false;
  const GlProgram& s = program_;
  invViewProj_ = s.Location("uInvViewProj");
  tex1_ = s.Location("uTex1");
  tex2_ = s.Location("uTex2");
  hasTex1_ = s.Location("uHasTex1");
  hasTex2_ = s.Location("uHasTex2");
  tint1_ = s.Location("uTint1");
  tint2_ = s.Location("uTint2");
  blend_ = s.Location("uBlend");
  return true;
}

void SkyPass::Shutdown() { program_.Release(); }

void SkyPass::Draw(const Camera& cam, const Matrix4x4& viewProj, const Material& sky, GpuCache& cache,
                   RenderStats& stats) {
  // Drawn after the opaque meshes: the depth test keeps them and skips shading the sky behind them.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(program_.id());
  float inv[16];
  ToGl(viewProj.inverse(), inv);
  glUniformMatrix4fv(invViewProj_, 1, GL_FALSE, inv);
  const Color bg = cam.backgroundColor;
  bool hasTint1 = false, hasTint2 = false;
  Color t1 = MaterialTint(sky, "_Tint", "_Color", hasTint1);
  Color t2 = MaterialTint(sky, "_Tint2", nullptr, hasTint2);
  GLuint tex1 = cache.TextureFor(sky.GetTexture("_Texture1"), false);
  GLuint tex2 = cache.TextureFor(sky.GetTexture("_Texture2"), false);
  if (!tex1 && !hasTint1) t1 = bg;
  if (!tex2 && !hasTint2) t2 = tex1 || hasTint1 ? t1 : bg;  // one side given: both show it
  if (!tex2 && !hasTint2 && tex1) tex2 = tex1;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex1 ? tex1 : cache.whiteTexture());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, tex2 ? tex2 : cache.whiteTexture());
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(tex1_, 0);
  glUniform1i(tex2_, 1);
  glUniform1i(hasTex1_, tex1 ? 1 : 0);
  glUniform1i(hasTex2_, tex2 ? 1 : 0);
  glUniform4f(tint1_, t1.r, t1.g, t1.b, t1.a);
  glUniform4f(tint2_, t2.r, t2.g, t2.b, t2.a);
  const float blend = sky.GetFloat("_Blend");
  glUniform1f(blend_, std::isfinite(blend) ? blend : 0.0f);
  glBindVertexArray(cache.emptyVao());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
}

}  // namespace dl::window
