// ImageEffect: the core the five old-television looks share. When its camera's image is finished, an
// effect that is `on` writes its settings into its own material (every frame, in its listed order) and
// draws the image through it in one full-screen pass; an effect that is off copies the image unchanged
// and leaves the material untouched. Settings are not clamped: their ranges are only what the scene is
// meant to use. The material's shader name picks the pass the window runs.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace dl {

class Material;

class ImageEffect : public Behaviour {
 public:
  bool on = false;
  std::shared_ptr<Material> material;  // its own, made with the effect's shader

  void OnRenderImage(RenderTexture& src, RenderTexture& dst) override;

 protected:
  explicit ImageEffect(std::string shaderName);
  /// Writes the settings into the material.
  virtual void WriteSettings(Material& m) const = 0;

 private:
  bool warnedNoMaterial_ = false;
};

}  // namespace dl
