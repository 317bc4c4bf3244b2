// The image-effect shaders the window knows, by the shader name an effect's material carries.
// Graphics::Blit records name a shader; the window runs the matching fragment shader as a full-screen
// pass from the source target into the destination. A shader name missing here (or one that fails to
// compile) runs as a plain copy, with one warning per name.
//
// Every fragment source gets this prelude (shaders::kEffectPrelude), so an entry declares only its own uniforms:
//   in vec2 vUv;                      // 0..1 over the target, (0, 0) bottom left
//   out vec4 fragColor;
//   uniform sampler2D _MainTex;       // the source image
//   uniform vec4 _MainTex_TexelSize;  // (1/width, 1/height, width, height)
//   uniform vec4 _Time;               // game time t as (t/20, t, 2t, 3t)
// Other uniforms are filled by name from the material: float and int properties to float/int/bool
// uniforms, colours and vectors to vec2/vec3/vec4, textures to sampler2D (the texture's pixels; a texture
// without pixels binds white).
#pragma once

#include <span>
#include <string_view>

namespace dl::window {

struct EffectShader {
  std::string_view name;
  std::string_view fragment;
};

std::span<const EffectShader> EffectShaders();

}  // namespace dl::window
