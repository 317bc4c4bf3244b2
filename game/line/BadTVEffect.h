// BadTVEffect: rows displaced by thick and fine waves rolling with time. The panel-only camera switcher
// turns both up to 10 for half a second after each switch.
#pragma once

#include "engine/render/EffectShaderNames.h"
#include "engine/render/Material.h"
#include "game/line/ImageEffect.h"

namespace dl {

class BadTVEffect : public ImageEffect {
 public:
  static constexpr const char* kShader = EffectShaderNames::kBadTV;
  float thickDistort = 3.0f;  // 0.1 to 10
  float fineDistort = 1.0f;   // 0.1 to 10

  BadTVEffect() : ImageEffect(kShader) {}

 protected:
  void WriteSettings(Material& m) const override {
    m.SetFloat("_ThickDistort", thickDistort);
    m.SetFloat("_FineDistort", fineDistort);
  }
};

}  // namespace dl
