// ScanlinesEffect: `amount` dark lines across the picture with animated noise, optionally in grey.
// "_Grayscale" and "_Amount" are written as ints, the rest as floats.
#pragma once

#include "engine/render/EffectShaderNames.h"
#include "engine/render/Material.h"
#include "game/line/ImageEffect.h"

namespace dl {

class ScanlinesEffect : public ImageEffect {
 public:
  static constexpr const char* kShader = EffectShaderNames::kScanlines;
  int grayscale = 0;      // 0 or 1
  int amount = 800;       // 100 to 1000
  float strength = 0.9f;  // 0 to 2
  float noise = 0.4f;     // 0 to 2
  float speed = 5.0f;     // 0 to 10

  ScanlinesEffect() : ImageEffect(kShader) {}

 protected:
  void WriteSettings(Material& m) const override {
    m.SetInt("_Grayscale", grayscale);
    m.SetInt("_Amount", amount);
    m.SetFloat("_Strength", strength);
    m.SetFloat("_Noise", noise);
    m.SetFloat("_Speed", speed);
  }
};

}  // namespace dl
