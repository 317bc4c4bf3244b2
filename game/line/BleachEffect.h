// BleachEffect: the bleach-bypass look, by strength.
#pragma once

#include "engine/render/EffectShaderNames.h"
#include "engine/render/Material.h"
#include "game/line/ImageEffect.h"

namespace dl {

// Supplies a shader name and one number to ImageEffect, which calls WriteSettings just before its
// full-screen pass, so a changed strength shows in the next image drawn.
class BleachEffect : public ImageEffect {
 public:
  static constexpr const char* kShader = EffectShaderNames::kBleach;
  float strength = 1.0f;  // 0 to 2

  BleachEffect() : ImageEffect(kShader) {}

 protected:
  void WriteSettings(Material& m) const override { m.SetFloat("_Strength", strength); }
};

}  // namespace dl
