#include "app/window/EffectShaders.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "engine/render/EffectShaderNames.h"
#include "engine/render/Material.h"

namespace dl::window {

namespace {

namespace names = EffectShaderNames;

// A number property as the stage's float uniform would read it, but 0 when it is not finite.
float Number(const Material* m, std::string_view property) {
  const float v = m ? m->GetFloat(property) : 0.0f;
  return std::isfinite(v) ? v : 0.0f;
}

// The failing television's sideways shift of each row: two incommensurate broad waves, so the sum never
// flattens across the whole frame at once, and a narrow fast one, all rolling down the picture with time.
void BadTVRows(const Material* m, float t, std::span<float> out) {
  const float thickK = Number(m, "_ThickDistort") * 0.004f, fineK = Number(m, "_FineDistort") * 0.003f;
  const float n = static_cast<float>(out.size());
  for (size_t r = 0; r < out.size(); ++r) {
    const float y = (static_cast<float>(r) + 0.5f) / n;
    const float thick = std::sin(y * 7.0f + t * 2.3f) + 0.6f * std::sin(y * 3.1f - t * 1.7f + 1.3f);
    const float fine = std::sin(y * 310.0f + t * 41.0f) * (0.6f + 0.4f * std::sin(y * 23.0f - t * 9.0f));
    out[r] = thick * thickK + fine * fineK;
  }
}

// Each stage reads only its own properties; a missing one reads 0, so every division is guarded and a
// material with nothing set shows a sane picture.
constexpr EffectShader kShaders[] = {
    // The plain copy, also what a blit without a material runs.
    {names::kCopy, R"(
vec4 Effect(vec2 uv) { return Src(uv); }
)"},
    // Grey scale by luminance, blended by _Amount (0 leaves the image as it is).
    {names::kGrayscale, R"(
uniform float _Amount;
vec4 Effect(vec2 uv) {
  vec4 c = Src(uv);
  float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  return vec4(mix(c.rgb, vec3(y), clamp(_Amount, 0.0, 1.0)), c.a);
}
)"},
    // A failing television: every row slides sideways by a broad, slow wave (_ThickDistort) and a narrow,
    // fast one (_FineDistort), both rolling down the picture with time (BadTVRows). Rows pushed past an
    // edge wrap.
    {names::kBadTV, R"(
vec4 Effect(vec2 uv) { return Src(vec2(fract(uv.x + Row(uv.y)), uv.y)); }
)",
     BadTVRows},
    // Bleach bypass: the picture overlaid with its own luminance (multiply in the shadows, screen in the
    // highlights), mixed in by _Strength (0 leaves it, 1 full, above 1 pushes further).
    {names::kBleach, R"(
uniform float _Strength;
vec4 Effect(vec2 uv) {
  vec4 c = Src(uv);
  float lum = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
  vec3 l = vec3(lum);
  vec3 dark = 2.0 * c.rgb * l;
  vec3 bright = 1.0 - 2.0 * (1.0 - l) * (1.0 - c.rgb);
  vec3 bleached = mix(dark, bright, clamp(10.0 * (lum - 0.45), 0.0, 1.0));
  return vec4(clamp(mix(c.rgb, bleached, _Strength), 0.0, 1.0), c.a);
}
)"},
    // _Level steps a channel (rounded to the nearest step; fewer than 2 reads as 2).
    {names::kPosterize, R"(
uniform float _Level;
vec4 Effect(vec2 uv) {
  vec4 c = clamp(Src(uv), 0.0, 1.0);
  float steps = max(floor(_Level), 2.0) - 1.0;
  return vec4(floor(c.rgb * steps + 0.5) / steps, c.a);
}
)"},
    // Red and blue sampled _Amount of the width apart on either side of green; the gap breathes with
    // _Speed between a fifth and all of _Amount, never closing.
    {names::kRGBShift, R"(
uniform float _Amount;
uniform float _Speed;
vec4 Effect(vec2 uv) {
  float gap = _Amount * (0.6 + 0.4 * sin(_Time.y * _Speed));
  vec2 d = vec2(gap, gap * 0.25);
  vec4 c = Src(uv);
  return vec4(Src(clamp(uv + d, 0.0, 1.0)).r, c.g, Src(clamp(uv - d, 0.0, 1.0)).b, c.a);
}
)"},
    // _Amount dark lines over the frame's height scrolling with _Speed, darkened by _Strength, with film
    // grain of _Noise that changes every frame; grey when _Grayscale is 1.
    {names::kScanlines, R"(
uniform float _Amount;
uniform float _Strength;
uniform float _Noise;
uniform float _Speed;
uniform int _Grayscale;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
vec4 Effect(vec2 uv) {
  vec3 col = Src(uv).rgb;
  float lines = max(_Amount, 1.0);
  float scan = 0.5 + 0.5 * sin((uv.y * lines + _Time.y * _Speed) * 6.2831853);
  vec2 seed = vec2(fract(_Time.y * 7.13) * 97.0, fract(_Time.y * 3.71) * 61.0);
  float grain = Hash(uv * _MainTex_TexelSize.zw + seed) - 0.5;
  col += col * grain * _Noise;
  col *= 1.0 - clamp(_Strength, 0.0, 2.0) * 0.5 * (1.0 - scan);
  if (_Grayscale == 1) col = vec3(dot(col, vec3(0.299, 0.587, 0.114)));
  return vec4(clamp(col, 0.0, 1.0), 1.0);
}
)"},
};

constexpr std::string_view kPrelude = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Time;
vec4 Src(vec2 uv) { return texture(_MainTex, uv); }
)";

// Ahead of a stage with rows: one texel a row, read nearest and clamped to the edge rows (cheaper than
// working out the texel's index for texelFetch).
constexpr std::string_view kRowsPrelude = R"(
uniform sampler2D _Rows;
float Row(float y) { return texture(_Rows, vec2(y, 0.5)).r; }
)";

bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The names a stage declares at the top level: its uniforms and its functions (Effect included).
std::vector<std::string> DeclaredNames(std::string_view src) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < src.size()) {
    size_t end = src.find('\n', pos);
    if (end == std::string_view::npos) end = src.size();
    const std::string_view line = src.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || !std::isalpha(static_cast<unsigned char>(line[0]))) continue;  // indented: not top level
    if (line.rfind("uniform ", 0) == 0) {
      const size_t semi = line.find(';');
      size_t e = semi == std::string_view::npos ? line.size() : semi;
      size_t b = e;
      while (b > 0 && IdentChar(line[b - 1])) --b;
      if (b < e) out.emplace_back(line.substr(b, e - b));
    } else if (const size_t paren = line.find('('); paren != std::string_view::npos) {
      size_t b = paren;
      while (b > 0 && line[b - 1] == ' ') --b;
      size_t e = b;
      while (b > 0 && IdentChar(line[b - 1])) --b;
      if (b < e) out.emplace_back(line.substr(b, e - b));
    }
  }
  return out;
}

// src with every whole-word occurrence of from[i] replaced by to[i].
std::string Rename(std::string_view src, const std::vector<std::string>& from, const std::vector<std::string>& to) {
  std::string out;
  out.reserve(src.size() + 64);
  size_t i = 0;
  while (i < src.size()) {
    if (IdentChar(src[i]) && (i == 0 || !IdentChar(src[i - 1]))) {
      size_t e = i;
      while (e < src.size() && IdentChar(src[e])) ++e;
      const std::string_view word = src.substr(i, e - i);
      bool done = false;
      for (size_t k = 0; k < from.size() && !done; ++k)
        if (word == from[k]) {
          out += to[k];
          done = true;
        }
      if (!done) out += word;
      i = e;
    } else {
      out += src[i++];
    }
  }
  return out;
}

}  // namespace

std::span<const EffectShader> EffectShaders() { return kShaders; }

const EffectShader* FindEffectShader(std::string_view name) {
  for (const EffectShader& s : kShaders)
    if (s.name == name) return &s;
  return nullptr;
}

std::string StageUniformName(std::string_view name, int stage) {
  return std::string(name) + "_s" + std::to_string(stage);
}

bool SplitStageUniformName(std::string_view composed, std::string& name, int& stage) {
  const size_t at = composed.rfind("_s");
  if (at == std::string_view::npos || at == 0 || at + 2 >= composed.size()) return false;
  int k = 0;
  for (size_t i = at + 2; i < composed.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(composed[i]))) return false;
    k = k * 10 + (composed[i] - '0');
    if (k > 1000) return false;
  }
  name = std::string(composed.substr(0, at));
  stage = k;
  return true;
}

std::string ComposeEffectChain(std::span<const EffectShader* const> stages) {
  std::string out(kPrelude);
  for (size_t k = 0; k < stages.size(); ++k) {
    std::string source(stages[k]->rows ? kRowsPrelude : "");
    source += stages[k]->source;
    std::vector<std::string> from = DeclaredNames(source), to;
    for (const std::string& n : from) to.push_back(StageUniformName(n, static_cast<int>(k)));
    from.push_back("Src");
    to.push_back(k == 0 ? "Src" : StageUniformName("Effect", static_cast<int>(k) - 1));
    out += Rename(source, from, to);
  }
  out += "void main() { fragColor = " + StageUniformName("Effect", static_cast<int>(stages.size()) - 1) + "(vUv); }\n";
  return out;
}

}  // namespace dl::window
