/*
 * Turns a 64-bit state into random numbers and shapes. Each draw starts at Rng::NextUInt, which
 * advances the state; value scales its top bits, float Range stretches that, and the shape methods
 * redraw points until one fits. The functions in Random forward to one shared Rng, so every draw
 * from it moves the sequence for all its users, and adding or reordering draws changes what a seed
 * replays.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace dl {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
// Fixed stream so one seed means one sequence everywhere.
constexpr std::uint64_t kStream = 0x5851F42D4C957F2DULL;
constexpr float kInv24 = 1.0f / 16777215.0f;  // 2^24 - 1 steps: 0 and 1 both reachable
}  // namespace

Rng::Rng(std::uint64_t seed) : Rng(seed, kStream) {}

// The low bit is forced to 1 because the state step needs an odd increment to visit all 2^64
// states.
Rng::Rng(std::uint64_t seed, std::uint64_t stream) : state_(0), inc_((stream << 1u) | 1u) {
  // From state 0 this step only loads inc_ into the state; the seed is then added and a second
  // step mixes it in.
  NextUInt();
  state_ += seed;
  NextUInt();
}

std::uint32_t Rng::NextUInt() {
  std::uint64_t old = state_;
  state_ = old * kMultiplier + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask handles rot = 0, where 32 - rot would be an undefined shift by 32.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Rng::value() { return static_cast<float>(NextUInt() >> 8) * kInv24; }

float Rng::Range(float min, float max) {
  // In double so a span such as (-FLT_MAX, FLT_MAX) does not overflow; clamped against rounding.
  double t = static_cast<double>(value());
  double v = static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * t;
  float r = static_cast<float>(v);
  float lo = std::min(min, max), hi = std::max(min, max);
  return r < lo ? lo : (r > hi ? hi : r);
}

int Rng::Range(int min, int max) {
  if (max <= min) return min;
  // Widened to 64 bits because max - min can overflow int; the largest span, 2^32 - 1, still fits.
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
  // Reject the low values that would make some results more likely than others.
  std::uint32_t threshold = (0u - span) % span;
  // For span 10 the threshold is 2^32 mod 10 = 6: draws 0 to 5 are thrown away, leaving a multiple
  // of 10.
  std::uint32_t r = NextUInt();
  while (r < threshold) r = NextUInt();
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

Vector2 Rng::insideUnitCircle() {
  for (;;) {
    // Braces fix the evaluation order, x before y; plain call arguments would not, and replay
    // could differ.
    Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Rng::insideUnitSphere() {
  for (;;) {
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Rng::onUnitSphere() {
  for (;;) {
    Vector3 p = insideUnitSphere();
    float sq = p.sqrMagnitude();
    // Very short vectors are redrawn, since dividing by a near-zero length loses accuracy.
    if (sq > 1e-4f) return p / std::sqrt(sq);
  }
}

Quaternion Rng::rotation() {
  // A point drawn uniformly in the 4-ball and pushed to its surface is a uniform rotation.
  for (;;) {
    Quaternion q{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    float sq = Quaternion::Dot(q, q);
    if (sq > 1e-4f && sq <= 1.0f) {
      float m = std::sqrt(sq);
      return {q.x / m, q.y / m, q.z / m, q.w / m};
    }
  }
}

namespace Random {
namespace {
std::uint64_t UnpredictableSeed() {
  std::random_device device;
  std::uint64_t s = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  s ^= static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  return s;
}
// The documented shared source.
Rng& Shared() {
  // Built on the first call, so even InitState seeds it unpredictably before replacing it.
  static Rng rng(UnpredictableSeed());
  return rng;
}
}  // namespace

void InitState(std::uint64_t seed) { Shared() = Rng(seed); }
void SeedUnpredictably() { Shared() = Rng(UnpredictableSeed()); }
Rng NewGenerator() {
  // Separate statements fix which draw becomes the high half. Both advance the shared sequence.
  std::uint64_t hi = Shared().NextUInt();
  std::uint64_t lo = Shared().NextUInt();
  return Rng((hi << 32) | lo);
}

std::uint32_t NextUInt() { return Shared().NextUInt(); }
float value() { return Shared().value(); }
float Range(float min, float max) { return Shared().Range(min, max); }
int Range(int min, int max) { return Shared().Range(min, max); }
Vector2 insideUnitCircle() { return Shared().insideUnitCircle(); }
Vector3 insideUnitSphere() { return Shared().insideUnitSphere(); }
Vector3 onUnitSphere() { return Shared().onUnitSphere(); }
Quaternion rotation() { return Shared().rotation(); }
}  // namespace Random

}  // namespace dl
