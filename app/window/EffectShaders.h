// The image-effect shaders the window knows, by the shader name an effect's material carries
// (engine/render/EffectShaderNames.h). Graphics::Blit records name a shader; the window runs it as a
// full-screen pass from the source target into the destination. A shader name missing here (or one that
// fails to compile) runs as a plain copy, with one warning per name.
//
// An entry is a stage, not a whole shader: it declares its own uniforms and defines
//   vec4 Effect(vec2 uv)
// reading its input image only through Src(vec2 uv). Top-level declarations (uniforms, helper
// functions, Effect) start at the beginning of a line. ComposeEffectChain() turns one stage, or several
// in a row (each reading the one before), into one fragment shader: each stage's uniforms and helpers get
// the suffix "_s<k>" (k its place in the chain), Src of stage k is stage k-1's Effect, and stage 0 reads
// the source image. What every stage may use besides its own:
//   uniform sampler2D _MainTex;       // the source image of the chain
//   uniform vec4 _MainTex_TexelSize;  // (1/width, 1/height, width, height)
//   uniform vec4 _Time;               // game time t as (t/20, t, 2t, 3t)
// A stage's uniforms are filled by name from its own material: float and int properties to float/int/bool
// uniforms, colours and vectors to vec2/vec3/vec4, textures to sampler2D (the texture's pixels; a texture
// without pixels binds white); a property the material lacks reads 0.
//
// A stage with work that depends only on the picture's row (a wave down the rows) gives it as rows: the
// window fills one value per row of the pass's output on the CPU each frame, and the stage reads them
// through
//   float Row(float y)                // the value of the row holding y (rows at y = (r + 0.5) / count)
// instead of working it out again on every pixel (a software rasteriser pays for each sine per pixel).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace dl {
class Material;
}

namespace dl::window {

/// Fills out[r] for the row at y = (r + 0.5) / out.size(), from the stage's material (may be null) at
/// game time t.
using EffectRows = void (*)(const Material* material, float t, std::span<float> out);

struct EffectShader {
  std::string_view name;
  std::string_view source;
  EffectRows rows = nullptr;
};

std::span<const EffectShader> EffectShaders();
/// The entry named name, or nullptr.
const EffectShader* FindEffectShader(std::string_view name);

/// The fragment shader running stages in order (at least one), without the #version line.
std::string ComposeEffectChain(std::span<const EffectShader* const> stages);
/// The uniform name a stage's own uniform gets in a composed chain ("_Amount", 2 -> "_Amount_s2").
std::string StageUniformName(std::string_view name, int stage);
/// The sampler a stage with rows reads them from (before the stage suffix).
inline constexpr std::string_view kEffectRowsUniform = "_Rows";
/// The inverse: false for a uniform that belongs to no stage (_MainTex, _Time ...).
bool SplitStageUniformName(std::string_view composed, std::string& name, int& stage);

}  // namespace dl::window
