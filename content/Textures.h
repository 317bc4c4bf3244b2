// The game's generated textures, made on first use and shared (textures in use are not changed):
//   Sand     a pale, tileable sand: soft dunes of noise, wind ripples and grains
//   Gravel   the track bed's ballast: coarse stones of mixed greys, tileable
// Each is a near-white detail texture around 0.85: the material's colour gives the hue, the texture the
// grain, so one texture serves the ordinary and the finale's ground.
#pragma once

#include <memory>

#include "engine/core/Math.h"

namespace dl {
class Texture;
class MeshRenderer;

namespace content {

std::shared_ptr<Texture> SandTexture();
std::shared_ptr<Texture> GravelTexture();

/// Puts texture on the renderer's own material as "_MainTex", repeated `tiles` times over the mesh's
/// texture coordinates ("_MainTex_ST": x and y repeats, no offset).
void SetTiledTexture(MeshRenderer& renderer, std::shared_ptr<Texture> texture, Vector2 tiles);

}  // namespace content
}  // namespace dl
