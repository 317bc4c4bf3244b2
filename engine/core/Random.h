// Random numbers that are the same on every machine and library version: our own PCG32 (XSH-RR, 64-bit
// state) and our own mappings to ranges and shapes, using only exactly rounded float operations (no std
// distributions, no sin/cos), so a seed replays bit for bit.
//  - `Rng` is a generator a component owns.
//  - `Random::` is the shared source game code draws from. It seeds itself unpredictably on first use;
//    `Random::InitState(seed)` (tests, --seed) makes every later draw reproducible, including the draws
//    of generators made by `Random::NewGenerator()`.
// Float Range is closed [min, max]; int Range is half-open [min, max) and gives min for an empty range.
// Not thread-safe: the game draws from the main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace dl {

class Rng {
 public:
  explicit Rng(std::uint64_t seed);
  /// Seed and stream as PCG32's reference seeding takes them (different streams never overlap).
  Rng(std::uint64_t seed, std::uint64_t stream);

  /// Next raw 32 bits.
  std::uint32_t NextUInt();
  /// Uniform in [0, 1], both ends included (24-bit steps).
  float value();
  /// Uniform in [min, max] (or [max, min] when min > max).
  float Range(float min, float max);
  /// Uniform in [min, max); returns min when max <= min.
  int Range(int min, int max);
  /// Uniform inside the unit disc / ball (boundary included).
  Vector2 insideUnitCircle();
  Vector3 insideUnitSphere();
  /// Uniform on the unit sphere's surface.
  Vector3 onUnitSphere();
  /// Uniformly distributed rotation.
  Quaternion rotation();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

namespace Random {
/// Reseeds the shared source; every draw after it is reproducible.
void InitState(std::uint64_t seed);
/// Reseeds from std::random_device and the clock (what happens on first use).
void SeedUnpredictably();
/// A generator seeded from the shared source: reproducible whenever the shared seed is.
Rng NewGenerator();

std::uint32_t NextUInt();
float value();
float Range(float min, float max);
int Range(int min, int max);
Vector2 insideUnitCircle();
Vector3 insideUnitSphere();
Vector3 onUnitSphere();
Quaternion rotation();
}  // namespace Random

}  // namespace dl
