/*
 * Passes each blit on to the current engine's render system, which keeps the list that blits()
 * hands back.
 */
#include "engine/render/Graphics.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"

namespace dl {

void Graphics::Blit(RenderTexture& source, RenderTexture& destination) { Blit(source, destination, nullptr, -1); }

void Graphics::Blit(RenderTexture& source, RenderTexture& destination, Material* material, int pass) {
  Engine* e = Engine::TryCurrent();
  if (!e) {
    Log::Warning("Graphics::Blit: no engine is running; the blit is dropped");
    return;
  }
  e->System<RenderSystem>().RecordBlit(source, destination, material, pass);
}

std::span<const BlitRecord> Graphics::blits() {
  Engine* e = Engine::TryCurrent();
  // A missing engine and a missing render system are treated alike here: either gives an empty
  // span, and nothing is logged.
  RenderSystem* rs = e ? e->FindSystem<RenderSystem>() : nullptr;
  return rs ? rs->blits() : std::span<const BlitRecord>{};
}

}  // namespace dl
