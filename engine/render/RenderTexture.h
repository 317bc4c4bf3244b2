// RenderTexture: a named draw target (width, height) that image effects read from and write to.
// Headless it holds no pixels: Graphics::Blit records which target was drawn from which. The render
// system owns the targets of each camera's effect chain; game code may make its own (std::make_shared).
#pragma once

#include <string>
#include <utility>

#include "engine/render/Texture.h"

namespace dl {

class RenderTexture : public Texture {
 public:
  RenderTexture() : Texture("RenderTexture", 1, 1) {}
  RenderTexture(int width, int height, std::string name = "RenderTexture")
      : Texture(std::move(name), width, height) {}
};

}  // namespace dl
