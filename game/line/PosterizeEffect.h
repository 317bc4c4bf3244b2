// PosterizeEffect: each colour channel cut to `level` steps. The material reads the level as a float.
#pragma once

#include "engine/render/EffectShaderNames.h"
#include "engine/render/Material.h"
#include "game/line/ImageEffect.h"

namespace dl {

class PosterizeEffect : public ImageEffect {
 public:
  static constexpr const char* kShader = EffectShaderNames::kPosterize;
  int level = 4;  // 2 to 255

  PosterizeEffect() : ImageEffect(kShader) {}

 protected:
  void WriteSettings(Material& m) const override { m.SetFloat("_Level", static_cast<float>(level)); }
};

}  // namespace dl
