/*
 * Paints two 128 x 128 RGBA textures on the CPU. For each texel Make asks a shade function for one
 * brightness, multiplies it by the tint and stores the bytes. The shade functions layer smooth
 * tiled noise with per-texel grain, both drawn from the same hash, so the result is the same on
 * every run.
 */
#include "content/Textures.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace dl::content {

namespace {

constexpr int kSize = 128;

// A private hash so making textures never moves the game's shared random sequence.
float Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Only the low 24 bits are kept: a float holds such integers exactly, and the largest, 16777215,
  // gives exactly 1.
  return static_cast<float>(h & 0xFFFFFFu) / 16777215.0f;  // [0, 1]
}

// Value noise with `cells` cells across the texture, wrapping at its edges so the texture tiles.
float TiledNoise(float u, float v, int cells, uint32_t seed) {
  const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // The smoothing curve is flat at 0 and 1, so neighbouring cells meet without visible creases.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  // Corner indices wrap: with 4 cells, the last cell's right corner 4 becomes 0, the same value
  // the left edge uses. Adding cells before the second modulo keeps negative indices in range too.
  auto at = [&](int i, int j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

std::shared_ptr<Texture> Make(const char* name, float (*shade)(float u, float v, int x, int y), Color tint) {
  auto t = std::make_shared<Texture>(name, kSize, kSize);
  std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / kSize, v = (static_cast<float>(y) + 0.5f) / kSize;
      // Shades can pass 1: the sand's terms add up to 1.006 at most and the gravel's to 1.05. The
      // clamp cuts that off before the tint is applied.
      const float s = Mathf::Clamp01(shade(u, v, x, y));
      uint8_t* p = &px[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
      p[0] = static_cast<uint8_t>(Mathf::Clamp01(s * tint.r) * 255.0f);
      p[1] = static_cast<uint8_t>(Mathf::Clamp01(s * tint.g) * 255.0f);
      p[2] = static_cast<uint8_t>(Mathf::Clamp01(s * tint.b) * 255.0f);
      p[3] = 255;
    }
  t->SetPixels(std::move(px));
  return t;
}

float SandShade(float u, float v, int x, int y) {
  const float dunes = TiledNoise(u, v, 4, 11u) * 0.5f + TiledNoise(u, v, 8, 12u) * 0.3f;
  // Ripples run across the wind, bent a little by a slow noise; a whole number of them fits the tile.
  const float bend = TiledNoise(u, v, 2, 13u) * 2.0f;
  // Going from v 0 to 1 adds 12 full sine periods and bend itself wraps, so the ripples meet at
  // the tile's edge. Bend shifts them by up to two periods.
  const float ripple = 0.5f + 0.5f * std::sin((v * 12.0f + bend) * 6.2831853f);
  const float grain = Hash(x, y, 14u);
  return 0.74f + 0.12f * dunes + 0.07f * ripple + 0.10f * grain;
}

float GravelShade(float u, float v, int x, int y) {
  const float stones = TiledNoise(u, v, 32, 21u);
  // Folding the noise around 0.5 gives 0 where it crosses the middle and 1 at both extremes, which
  // draws thin dark lines between the stones.
  const float edges = std::fabs(TiledNoise(u, v, 16, 22u) - 0.5f) * 2.0f;
  const float grain = Hash(x, y, 23u);
  return 0.55f + 0.3f * stones + 0.12f * edges + 0.08f * grain;
}

}  // namespace

std::shared_ptr<Texture> SandTexture() {
  // The static is filled on the first call and keeps its own reference, so the texture outlives
  // the renderers that use it.
  static const std::shared_ptr<Texture> sand = Make("Sand", SandShade, Color(1.0f, 0.97f, 0.92f));
  return sand;
}

std::shared_ptr<Texture> GravelTexture() {
  static const std::shared_ptr<Texture> gravel = Make("Gravel", GravelShade, Color(1.0f, 1.0f, 1.0f));
  return gravel;
}

void SetTiledTexture(MeshRenderer& renderer, std::shared_ptr<Texture> texture, Vector2 tiles) {
  std::shared_ptr<Material> m = renderer.material();
  m->SetMainTexture(std::move(texture));
  // The repeat count is stored in the material, not the texture, so renderers sharing one texture
  // can tile it differently.
  m->SetVector("_MainTex_ST", Vector4(tiles.x, tiles.y, 0, 0));
}

}  // namespace dl::content
