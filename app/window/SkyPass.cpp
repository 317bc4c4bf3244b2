/*
 * Draws the sky by reducing the material to as little shader work as it needs. Draw() settles a
 * texture and tint for each side, fills in what is missing, moves the visible side into first
 * place when the blend is at an end, and only then picks one of the programs Init() built. Init()
 * must have succeeded before Draw() is called.
 */
#include "app/window/SkyPass.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/window/GlApi.h"
#include "app/window/GpuCache.h"
#include "app/window/ShaderSources.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace dl::window {

namespace {

// has tells Draw() whether the white it got was really set by the material or merely stands for no
// tint.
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
  // k is a bit mask of kPanorama and kTwoSides, and Draw() indexes programs_ the same way: 3 has
  // both defines.
  for (int k = 0; k < 4; ++k) {
    const std::string defines = std::string((k & kPanorama) ? "#define PANORAMA 1\n" : "") +
                                ((k & kTwoSides) ? "#define TWO_SIDES 1\n" : "");
    Program& p = programs_[k];
    if (!p.program.Build(shaders::kSkyVs, defines + shaders::kSkyFs, error)) return false;
    const GlProgram& s = p.program;
    p.invViewProj = s.Location("uInvViewProj");
    p.tex1 = s.Location("uTex1");
    // Builds without TWO_SIDES have no such uniform. GL ignores writes to location -1, so Draw()
    // can set them all regardless of the build.
    p.tex2 = s.Location("uTex2");
    p.hasTex1 = s.Location("uHasTex1");
    p.hasTex2 = s.Location("uHasTex2");
    p.tint1 = s.Location("uTint1");
    p.tint2 = s.Location("uTint2");
    p.blend = s.Location("uBlend");
  }
  return true;
}

void SkyPass::Shutdown() {
  for (Program& p : programs_) p.program.Release();
}

void SkyPass::Draw(const Camera& cam, const Matrix4x4& viewProj, const Material& sky, GpuCache& cache,
                   RenderStats& stats) {
  // Drawn after the opaque meshes: the depth test keeps them and skips shading the sky behind them.
  glEnable(GL_DEPTH_TEST);
  // The triangle lies at depth 1, the usual cleared value, so GL_LESS would reject it on open
  // pixels.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  const Color bg = cam.backgroundColor;
  bool hasTint1 = false, hasTint2 = false;
  Color t1 = MaterialTint(sky, "_Tint", "_Color", hasTint1);
  Color t2 = MaterialTint(sky, "_Tint2", nullptr, hasTint2);
  std::shared_ptr<Texture> tex1 = sky.GetTexture("_Texture1"), tex2 = sky.GetTexture("_Texture2");
  GLuint id1 = cache.TextureFor(tex1, false);
  GLuint id2 = cache.TextureFor(tex2, false);
  // Side 1 is settled first because side 2 may copy its tint.
  if (!id1 && !hasTint1) t1 = bg;
  if (!id2 && !hasTint2) t2 = id1 || hasTint1 ? t1 : bg;  // one side given: both show it
  if (!id2 && !hasTint2 && id1) {
    id2 = id1;
    tex2 = tex1;
  }
  float blend = sky.GetFloat("_Blend");
  blend = std::isfinite(blend) ? std::clamp(blend, 0.0f, 1.0f) : 0.0f;
  const bool twoSides = blend > 0.0f && blend < 1.0f;
  if (!twoSides && blend >= 1.0f) {  // only side 2 shows: it goes in side 1's place
    std::swap(id1, id2);
    std::swap(tex1, tex2);
    std::swap(t1, t2);
  }
  auto wide = [](GLuint id, const std::shared_ptr<Texture>& t) { return id && t && t->width() > 1; };
  // Checked after the swap, so with one side showing it is that side's width that counts.
  const bool panorama = wide(id1, tex1) || (twoSides && wide(id2, tex2));
  const Program& p = programs_[(panorama ? kPanorama : 0) | (twoSides ? kTwoSides : 0)];

  glUseProgram(p.program.id());
  float inv[16];
  ToGl(viewProj.inverse(), inv);
  glUniformMatrix4fv(p.invViewProj, 1, GL_FALSE, inv);
  glActiveTexture(GL_TEXTURE0);
  // With no texture, white keeps the unit validly bound, and the uHasTex flag makes the shader
  // skip it.
  glBindTexture(GL_TEXTURE_2D, id1 ? id1 : cache.whiteTexture());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, id2 ? id2 : cache.whiteTexture());
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(p.tex1, 0);
  glUniform1i(p.tex2, 1);
  glUniform1i(p.hasTex1, id1 ? 1 : 0);
  glUniform1i(p.hasTex2, id2 ? 1 : 0);
  glUniform4f(p.tint1, t1.r, t1.g, t1.b, t1.a);
  glUniform4f(p.tint2, t2.r, t2.g, t2.b, t2.a);
  glUniform1f(p.blend, blend);
  glBindVertexArray(cache.emptyVao());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Depth writes must come back on, since clearing the depth buffer obeys this mask too.
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
}

}  // namespace dl::window
