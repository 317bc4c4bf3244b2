/*
 * Turns a tween's progress into its eased share with closed formulas. Evaluate first settles the
 * ends and unusable input, so the formulas see only t strictly between 0 and 1 and a finite s. The
 * bounce and elastic cases share the two helpers, and InBounce is OutBounce mirrored in both axes.
 * Nothing is stored between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace dl::Eases {

namespace {
constexpr float kHalfPi = Mathf::PI * 0.5f;
constexpr float kTwoPi = Mathf::PI * 2.0f;

// Four parabolas that meet at 1, since 7.5625 is 2.75 squared. At t = 2 / 2.75 the third gives
// 0.0625 + 0.9375 = 1.
float OutBounce(float t) {
  if (t < 1.0f / 2.75f) return 7.5625f * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// Amplitude and phase shift of the elastic curves.
void ElasticShape(float& a, float& p, float& s) {
  if (!(p > 0.0f)) p = 0.3f;
  // The negated tests send NaN to the defaults too. Below 1, asin(1 / a) would have no result.
  if (!(a >= 1.0f)) {
    a = 1.0f;
    s = p / 4.0f;
  } else {
    // This shift makes OutElastic start at 0: a * sin(-asin(1 / a)) + 1 = 0.
    s = p / kTwoPi * std::asin(1.0f / a);
  }
}
}  // namespace

float Evaluate(Ease ease, float t, float s, float period) {
  if (!(t > 0.0f)) return 0.0f;  // NaN too
  // The formula alone can miss the target: OutElastic with amplitude 1 and period 0.3 would end
  // near 1.0005.
  if (t >= 1.0f) return 1.0f;
  if (!std::isfinite(s)) s = kDefaultOvershoot;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(Mathf::PI * t) - 1.0f);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2.0f * t * t;
      const float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * 0.5f;
    }
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = -2.0f * t + 2.0f;
      return 1.0f - u * u * u * 0.5f;
    }
    case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
      const float k = s * 1.525f;
      const float u = t * 2.0f;
      if (u < 1.0f) return 0.5f * (u * u * ((k + 1.0f) * u - k));
      const float v = u - 2.0f;
      return 0.5f * (v * v * ((k + 1.0f) * v + k) + 2.0f);
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InElastic: {
      float a = s, p = period, shift = 0.0f;
      ElasticShape(a, p, shift);
      const float u = t - 1.0f;
      return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - shift) * kTwoPi / p));
    }
    case Ease::OutElastic: {
      float a = s, p = period, shift = 0.0f;
      ElasticShape(a, p, shift);
      return a * std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * kTwoPi / p) + 1.0f;
    }
  }
  return t;
}

}  // namespace dl::Eases
