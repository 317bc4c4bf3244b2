#include "app/window/EffectPass.h"

#include "app/window/EffectShaders.h"
#include "app/window/GlApi.h"
#include "app/window/GpuCache.h"
#include "app/window/ShaderSources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/EffectShaderNames.h"

namespace dl::window {

namespace {
constexpr std::string_view kCopy = EffectShaderNames::kCopy;
}

bool EffectPass::Init(std::string& error) {
  if (!EffectFor(kCopy).ok) {
    error = "the copy pass does not build";
    return false;
  }
  return true;
}

void EffectPass::Shutdown() {
  effects_.clear();
  warned_.clear();
}

EffectPass::Effect& EffectPass::EffectFor(std::string_view shader) {
  const std::string_view name = shader.empty() ? kCopy : shader;
  auto it = effects_.find(name);
  if (it != effects_.end()) {
    if (it->second.ok) return it->second;
    return effects_.find(kCopy)->second;
  }
  Effect e;
  std::string_view body;
  for (const EffectShader& s : EffectShaders())
    if (s.name == name) body = s.fragment;
  std::string error;
  if (body.empty()) {
    if (warned_.insert(std::string(name)).second)
      Log::Warning("Window: no image-effect shader named \"" + std::string(name) + "\"; its passes copy the image");
  } else if (!e.program.Build(shaders::kFullScreenVs, std::string(shaders::kEffectPrelude) + std::string(body),
                              error)) {
    Log::Error("Window: image-effect shader \"" + std::string(name) + "\" does not build (" + error +
               "); its passes copy the image");
  } else {
    e.ok = true;
    e.mainTex = e.program.Location("_MainTex");
    e.texelSize = e.program.Location("_MainTex_TexelSize");
    e.time = e.program.Location("_Time");
  }
  auto [pos, _] = effects_.emplace(std::string(name), std::move(e));
  if (pos->second.ok) return pos->second;
  if (name == kCopy) return pos->second;  // Init reports it
  return EffectFor(kCopy);
}

void EffectPass::Run(const BlitRecord& b, GpuCache& cache, RenderStats& stats) {
  if (!b.source || !b.destination) return;
  RenderTarget& src = cache.TargetFor(*b.source);
  RenderTarget& dst = cache.TargetFor(*b.destination);
  if (&src == &dst) return;  // a pass into its own source cannot run; the image stays as it is
  const Effect& e = EffectFor(b.material ? b.material->shader() : b.shader);
  glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
  glViewport(0, 0, dst.width, dst.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(e.program.id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, src.color);
  if (e.mainTex >= 0) glUniform1i(e.mainTex, 0);
  if (e.texelSize >= 0)
    glUniform4f(e.texelSize, 1.0f / static_cast<float>(src.width), 1.0f / static_cast<float>(src.height),
                static_cast<float>(src.width), static_cast<float>(src.height));
  if (e.time >= 0) {
    const float t = Time::time();
    glUniform4f(e.time, t / 20.0f, t, 2 * t, 3 * t);
  }
  if (b.material) SetMaterialUniforms(e, *b.material, cache);
  glBindVertexArray(cache.emptyVao());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats.passes;
}

void EffectPass::SetMaterialUniforms(const Effect& e, const Material& mat, GpuCache& cache) {
  GLint unit = 1;
  for (const GlProgram::Uniform& u : e.program.uniforms()) {
    if (u.location == e.mainTex || u.location == e.texelSize || u.location == e.time) continue;
    auto it = mat.properties().find(u.name);
    const bool has = it != mat.properties().end();
    const Material::Property* p = has ? &it->second : nullptr;
    const bool number = p && (p->kind == Material::PropertyKind::Float || p->kind == Material::PropertyKind::Int);
    const float f = number ? (p->kind == Material::PropertyKind::Int ? static_cast<float>(p->integer) : p->number) : 0.0f;
    const Vector4 v = p && p->kind == Material::PropertyKind::Vector ? p->vector : Vector4{};
    switch (u.type) {
      case GL_FLOAT: glUniform1f(u.location, f); break;
      case GL_INT:
      case GL_BOOL:
        glUniform1i(u.location, number ? (p->kind == Material::PropertyKind::Int ? p->integer : Mathf::ToIntClamped(f)) : 0);
        break;
      case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
      case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
      case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
      case GL_SAMPLER_2D: {
        GLuint tex = p && p->kind == Material::PropertyKind::Texture ? cache.TextureFor(p->texture, false) : 0;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, tex ? tex : cache.whiteTexture());
        glUniform1i(u.location, unit++);
        glActiveTexture(GL_TEXTURE0);
        break;
      }
      default: break;
    }
  }
}

}  // namespace dl::window
