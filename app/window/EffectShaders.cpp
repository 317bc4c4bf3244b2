#include "app/window/EffectShaders.h"

namespace dl::window {

namespace {

constexpr EffectShader kShaders[] = {
    // The plain copy, also what a blit without a material runs.
    {"Hidden/Copy", R"(
void main() { fragColor = texture(_MainTex, vUv); }
)"},
    // Grey scale by luminance, blended by _Amount (0 leaves the image as it is).
    {"Hidden/Grayscale", R"(
uniform float _Amount;
void main() {
  vec4 c = texture(_MainTex, vUv);
  float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(mix(c.rgb, vec3(y), clamp(_Amount, 0.0, 1.0)), c.a);
}
)"},
};

}  // namespace

std::span<const EffectShader> EffectShaders() { return kShaders; }

}  // namespace dl::window
