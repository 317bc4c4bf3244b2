/*
 * Runs image-effect blits as full-screen draws, merging a whole chain into a single draw where it
 * can. RunChain checks that the records link up, resolves a stage for each and asks ProgramFor for
 * one composed program; failing that, Run takes the records one by one, with the copy as its
 * fallback. Both routes end in Draw, which sets the GL state and fills the uniforms from the
 * stages' materials. Programs, row textures and the set of names already warned about are kept
 * between calls until Shutdown.
 */
#include "app/window/EffectPass.h"

#include <algorithm>

#include "app/window/EffectShaders.h"
#include "app/window/GlApi.h"
#include "app/window/GpuCache.h"
#include "app/window/ShaderSources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/EffectShaderNames.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace dl::window {

namespace {
constexpr std::string_view kCopy = EffectShaderNames::kCopy;
}

bool EffectPass::Init(std::string& error) {
  GLint maxTex = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
  // If the query yields nothing, the member's default limit stays in force for BindRows.
  if (maxTex > 0) maxTextureSize_ = maxTex;
  const EffectShader* copy = FindEffectShader(kCopy);
  Program* p = copy ? ProgramFor({copy}) : nullptr;
  if (!p || !p->ok) {
    error = "the copy pass does not build";
    return false;
  }
  return true;
}

// Deletes GL textures, so the context must still be current. Clearing warned_ lets an unknown name
// be logged again after a restart.
void EffectPass::Shutdown() {
  for (unsigned& t : rowTextures_)
    if (t) glDeleteTextures(1, &t);
  rowTextures_.clear();
  programs_.clear();
  warned_.clear();
}

const EffectShader* EffectPass::StageFor(const BlitRecord& b) {
  // A material takes precedence even when its shader name is empty, in which case the record's own
  // name is not consulted and the copy runs without a warning.
  const std::string_view name = b.material ? std::string_view(b.material->shader()) : std::string_view(b.shader);
  if (name.empty()) return FindEffectShader(kCopy);
  if (const EffectShader* s = FindEffectShader(name)) return s;
  if (warned_.insert(std::string(name)).second)
    Log::Warning("Window: no image-effect shader named \"" + std::string(name) + "\"; its passes copy the image");
  return FindEffectShader(kCopy);
}

EffectPass::Program* EffectPass::ProgramFor(const std::vector<const EffectShader*>& stages) {
  std::string key;
  // The key is each stage name followed by a newline, so order and repeats count: A then B gives
  // "A\nB\n", distinct from B then A.
  for (const EffectShader* s : stages) key.append(s->name).push_back('\n');
  auto it = programs_.find(key);
  if (it != programs_.end()) return it->second.get();
  auto p = std::make_unique<Program>();
  std::string error;
  if (!p->program.Build(shaders::kFullScreenVs, ComposeEffectChain(stages), error)) {
    std::string what;
    for (const EffectShader* s : stages) what += (what.empty() ? "" : ", ") + std::string(s->name);
    Log::Error("Window: image-effect shader \"" + what + "\" does not build (" + error + ")");
  } else {
    p->ok = true;
    p->stages = stages;
    p->mainTex = p->program.Location("_MainTex");
    p->texelSize = p->program.Location("_MainTex_TexelSize");
    p->time = p->program.Location("_Time");
    for (const GlProgram::Uniform& u : p->program.uniforms()) {
      StageUniform su;
      // The split fails for uniforms shared by the chain, such as _MainTex, which Draw sets
      // through their own locations. "_Amount_s1" becomes property "_Amount" of stage 1.
      if (!SplitStageUniformName(u.name, su.property, su.stage)) continue;
      su.location = u.location;
      su.type = u.type;
      // The range checks come before the lookup, so Draw can index p.stages and call the rows
      // function without testing again.
      su.rows = su.property == kEffectRowsUniform && u.type == GL_SAMPLER_2D && su.stage >= 0 &&
                static_cast<size_t>(su.stage) < stages.size() && stages[static_cast<size_t>(su.stage)]->rows;
      p->uniforms.push_back(std::move(su));
    }
  }
  // Failed builds are cached too, with ok false, so a broken shader is compiled and logged once
  // rather than on every frame. The unique_ptr keeps the returned address stable as the map grows.
  return programs_.emplace(std::move(key), std::move(p)).first->second.get();
}

bool EffectPass::RunChain(std::span<const BlitRecord> blits, const RenderTexture* source,
                          const RenderTexture* result, const Output& out, GpuCache& cache, RenderStats& stats) {
  // One pass only when nothing between the camera's image and its result is read by anyone else.
  bool chained = !blits.empty() && blits.front().source == source && blits.back().destination == result;
  for (size_t i = 0; chained && i < blits.size(); ++i) {
    const BlitRecord& b = blits[i];
    if (!b.source || !b.destination || b.source == b.destination) chained = false;
    // Each record has to read what the previous one wrote: camera to T1, then T1 to T2 links up,
    // while camera to T1, then camera to T2 does not.
    if (i > 0 && b.source != blits[i - 1].destination) chained = false;
  }
  if (chained && out.target) {
    stages_.clear();
    materials_.clear();
    for (const BlitRecord& b : blits) {
      stages_.push_back(StageFor(b));
      // Kept in step with stages_, since the uniform suffix _s<k> later selects materials_[k]. The
      // pointers are borrowed from the blits and may be null.
      materials_.push_back(b.material.get());
    }
    Program* p = ProgramFor(stages_);
    if (p && p->ok) {
      Draw(*p, cache.TargetFor(*source), out, materials_, cache, stats);
      return true;
    }
  }
  for (const BlitRecord& b : blits) Run(b, cache, stats);
  return false;
}

void EffectPass::Run(const BlitRecord& b, GpuCache& cache, RenderStats& stats) {
  if (!b.source || !b.destination || b.source == b.destination) return;
  const EffectShader* stage = StageFor(b);
  Program* p = stage ? ProgramFor({stage}) : nullptr;
  // The stage exists but its program did not build, so the copy keeps the picture moving to the
  // destination.
  if (!p || !p->ok) p = ProgramFor({FindEffectShader(kCopy)});
  if (!p || !p->ok) return;
  RenderTarget& src = cache.TargetFor(*b.source);
  RenderTarget& dst = cache.TargetFor(*b.destination);
  if (&src == &dst) return;  // a pass into its own source cannot run; the image stays as it is
  const Material* m = b.material.get();
  Draw(*p, src, Output{&dst, 0, 0, dst.width, dst.height}, std::span<const Material* const>(&m, 1), cache, stats);
}

void EffectPass::Draw(Program& p, const RenderTarget& src, const Output& out,
                      std::span<const Material* const> materials, GpuCache& cache, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, out.target->fbo);
  // With blending, depth and scissor off, the pass overwrites the whole rectangle. This state is
  // not restored afterwards, so later drawing has to set what it needs.
  glViewport(out.x, out.y, out.width, out.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(p.program.id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, src.color);
  if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
  if (p.texelSize >= 0)
    glUniform4f(p.texelSize, 1.0f / static_cast<float>(src.width), 1.0f / static_cast<float>(src.height),
                static_cast<float>(src.width), static_cast<float>(src.height));
  const float t = Time::time();
  if (p.time >= 0) glUniform4f(p.time, t / 20.0f, t, 2 * t, 3 * t);
  // Unit 0 holds the source image, so stage samplers start at 1 and each takes the next free unit.
  int unit = 1;
  for (const StageUniform& u : p.uniforms) {
    const Material* m = u.stage >= 0 && static_cast<size_t>(u.stage) < materials.size() ? materials[static_cast<size_t>(u.stage)] : nullptr;
    if (u.rows) {
      BindRows(*p.stages[static_cast<size_t>(u.stage)], m, out.height, t, unit);
      glUniform1i(u.location, unit++);
    } else {
      SetStageUniform(u, m, cache, unit);
    }
  }
  glBindVertexArray(cache.emptyVao());
  // No vertex buffers are involved, but a core profile still requires a bound vertex array, hence
  // the empty one.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats.passes;
}

void EffectPass::BindRows(const EffectShader& stage, const Material* mat, int rows, float t, int unit) {
  // An output taller than the texture limit gets fewer rows than pixels, and a height of 0 still
  // gets one. Row() samples by normalised y, so the shader needs no change.
  rows = std::clamp(rows, 1, maxTextureSize_);
  rowValues_.assign(static_cast<size_t>(rows), 0.0f);
  stage.rows(mat, t, rowValues_);
  const size_t slot = static_cast<size_t>(unit);
  // The resize has to precede taking the reference below, which a reallocation would leave
  // dangling. New slots hold 0, meaning no texture has been created yet.
  if (rowTextures_.size() <= slot) rowTextures_.resize(slot + 1, 0);
  unsigned& tex = rowTextures_[slot];
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  if (!tex) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete. These settings stay with the texture object, so they are set once.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_2D, tex);
  // New storage each time: a pass still queued keeps reading the values it was drawn with.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, rows, 1, 0, GL_RED, GL_FLOAT, rowValues_.data());
  glActiveTexture(GL_TEXTURE0);
}

// Writes a value even when the property is missing or of another kind. Programs are shared between
// materials and keep their uniforms, so skipping the write would leave the previous draw's value
// in place.
void EffectPass::SetStageUniform(const StageUniform& u, const Material* mat, GpuCache& cache, int& unit) {
  const Material::Property* p = nullptr;
  if (mat) {
    auto it = mat->properties().find(u.property);
    if (it != mat->properties().end()) p = &it->second;
  }
  const bool number = p && (p->kind == Material::PropertyKind::Float || p->kind == Material::PropertyKind::Int);
  const bool isInt = number && p->kind == Material::PropertyKind::Int;
  const float f = number ? (isInt ? static_cast<float>(p->integer) : p->number) : 0.0f;
  const Vector4 v = p && p->kind == Material::PropertyKind::Vector ? p->vector : Vector4{};
  switch (u.type) {
    case GL_FLOAT: glUniform1f(u.location, f); break;
    case GL_INT:
    // An Int property passes through unchanged, while a Float goes through the clamped conversion,
    // since casting an out-of-range float to int is undefined.
    case GL_BOOL: glUniform1i(u.location, number ? (isInt ? p->integer : Mathf::ToIntClamped(f)) : 0); break;
    case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
    case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
    case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
    case GL_SAMPLER_2D: {
      const GLuint tex = p && p->kind == Material::PropertyKind::Texture ? cache.TextureFor(p->texture, false) : 0;
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      glBindTexture(GL_TEXTURE_2D, tex ? tex : cache.whiteTexture());
      // Only samplers advance the caller's unit, which keeps two textures in one pass from sharing
      // a binding.
      glUniform1i(u.location, unit++);
      glActiveTexture(GL_TEXTURE0);
      break;
    }
    default: break;
  }
}

}  // namespace dl::window
