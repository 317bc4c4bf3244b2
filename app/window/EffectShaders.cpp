#include "app/window/EffectShaders.h"

#include "engine/render/EffectShaderNames.h"

namespace dl::window {

namespace {

namespace names = EffectShaderNames;

// Each pass reads only its own properties; a missing one reads 0, so every division is guarded and a
// material with nothing set shows a sane picture.
constexpr EffectShader kShaders[] = {
    // The plain copy, also what a blit without a material runs.
    {names::kCopy, R"(
void main() { fragColor = texture(_MainTex, vUv); }
)"},
    // Grey scale by luminance, blended by _Amount (0 leaves the image as it is).
    {names::kGrayscale, R"(
uniform float _Amount;
void main() {
  vec4 c = texture(_MainTex, vUv);
  float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(mix(c.rgb, vec3(y), clamp(_Amount, 0.0, 1.0)), c.a);
}
)"},
    // A failing television: every row slides sideways by a broad, slow wave (_ThickDistort) and a narrow,
    // fast one (_FineDistort), both rolling down the picture with time. Rows pushed past an edge wrap.
    {names::kBadTV, R"(
uniform float _ThickDistort;
uniform float _FineDistort;
void main() {
  float t = _Time.y;
  float y = vUv.y;
  // Two incommensurate broad waves, so the sum never flattens across the whole frame at once.
  float thick = sin(y * 7.0 + t * 2.3) + 0.6 * sin(y * 3.1 - t * 1.7 + 1.3);
  float fine = sin(y * 310.0 + t * 41.0) * (0.6 + 0.4 * sin(y * 23.0 - t * 9.0));
  float dx = thick * _ThickDistort * 0.004 + fine * _FineDistort * 0.003;
  vec4 c = texture(_MainTex, vec2(fract(vUv.x + dx), vUv.y));
  fragColor = c;
}
)"},
    // Bleach bypass: the picture overlaid with its own luminance (multiply in the shadows, screen in the
    // highlights), mixed in by _Strength (0 leaves it, 1 full, above 1 pushes further).
    {names::kBleach, R"(
uniform float _Strength;
void main() {
  vec4 c = texture(_MainTex, vUv);
  float lum = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
  vec3 l = vec3(lum);
  vec3 dark = 2.0 * c.rgb * l;
  vec3 bright = 1.0 - 2.0 * (1.0 - l) * (1.0 - c.rgb);
  vec3 bleached = mix(dark, bright, clamp(10.0 * (lum - 0.45), 0.0, 1.0));
  fragColor = vec4(clamp(mix(c.rgb, bleached, _Strength), 0.0, 1.0), c.a);
}
)"},
    // _Level steps a channel (rounded to the nearest step; fewer than 2 reads as 2).
    {names::kPosterize, R"(
uniform float _Level;
void main() {
  vec4 c = texture(_MainTex, vUv);
  float steps = max(floor(_Level), 2.0) - 1.0;
  fragColor = vec4(floor(c.rgb * steps + 0.5) / steps, c.a);
}
)"},
    // Red and blue sampled _Amount of the width apart on either side of green; the gap breathes with
    // _Speed between a fifth and all of _Amount, never closing.
    {names::kRGBShift, R"(
uniform float _Amount;
uniform float _Speed;
void main() {
  float gap = _Amount * (0.6 + 0.4 * sin(_Time.y * _Speed));
  vec2 d = vec2(gap, gap * 0.25);
  vec4 c = texture(_MainTex, vUv);
  float r = texture(_MainTex, vUv + d).r;
  float b = texture(_MainTex, vUv - d).b;
  fragColor = vec4(r, c.g, b, c.a);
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
void main() {
  vec4 c = texture(_MainTex, vUv);
  vec3 col = c.rgb;
  float lines = max(_Amount, 1.0);
  float scan = 0.5 + 0.5 * sin((vUv.y * lines + _Time.y * _Speed) * 6.2831853);
  float grain = Hash(vUv * _MainTex_TexelSize.zw + vec2(fract(_Time.y * 7.13) * 97.0, fract(_Time.y * 3.71) * 61.0)) - 0.5;
  col += col * grain * _Noise;
  col *= 1.0 - clamp(_Strength, 0.0, 2.0) * 0.5 * (1.0 - scan);
  if (_Grayscale == 1) col = vec3(dot(col, vec3(0.299, 0.587, 0.114)));
  fragColor = vec4(clamp(col, 0.0, 1.0), c.a);
}
)"},
};

}  // namespace

std::span<const EffectShader> EffectShaders() { return kShaders; }

}  // namespace dl::window
