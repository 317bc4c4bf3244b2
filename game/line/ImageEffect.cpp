/*
 * Runs a camera image effect. Each path blits src to dst exactly once, so dst is filled whether
 * the effect is on, off or without a material.
 */
#include "game/line/ImageEffect.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneObject.h"

namespace dl {

ImageEffect::ImageEffect(std::string shaderName) : material(Material::Create(std::move(shaderName))) {}

void ImageEffect::OnRenderImage(RenderTexture& src, RenderTexture& dst) {
  if (on && material) {
    WriteSettings(*material);
    Graphics::Blit(src, dst, material.get());
    return;
  }
  // An effect that is off gets here too, so the flag is tested again to keep it from warning.
  if (on && !warnedNoMaterial_) {
    Log::Warning(TypeName() + " on '" + gameObject().name() + "' has no material; the image is copied");
    warnedNoMaterial_ = true;
  }
  Graphics::Blit(src, dst);
}

}  // namespace dl
