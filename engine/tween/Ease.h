// Ease curves for tweens: map a tween's progress t in [0, 1] to the share of the way it has gone.
// Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1, so a tween always ends on its target.
// Back and elastic curves leave [0, 1] in between (they overshoot); tweens interpolate unclamped, so
// the overshoot shows in the value.
//  - Back curves take an overshoot (1.70158 when not set).
//  - Elastic curves take an amplitude (values below 1 count as 1; 1.70158 when not set) and a period as
//    a fraction of the tween's duration (0.3 when 0 or not set).
// The default ease of every tween that sets none is OutQuad (kDefaultEase).
#pragma once

namespace dl {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InElastic,
  OutElastic,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kDefaultOvershoot = 1.70158f;

namespace Eases {
/// The eased share for progress t (clamped to [0, 1]; NaN counts as 0).
float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.0f);
}  // namespace Eases

}  // namespace dl
