// RGBShiftEffect: red and blue sampled apart by amount, swaying with speed.
#pragma once

#include "engine/render/EffectShaderNames.h"
#include "engine/render/Material.h"
#include "game/line/ImageEffect.h"

namespace dl {

class RGBShiftEffect : public ImageEffect {
 public:
  static constexpr const char* kShader = EffectShaderNames::kRGBShift;
  float amount = 0.05f;  // 0 to 0.1
  float speed = 5.0f;    // 0 to 10

  RGBShiftEffect() : ImageEffect(kShader) {}

 protected:
  void WriteSettings(Material& m) const override {
    m.SetFloat("_Amount", amount);
    m.SetFloat("_Speed", speed);
  }
};

}  // namespace dl
