// CanvasScaler: scales the canvas on its object with the screen size against a reference resolution.
// scale = 2 ^ lerp(log2(W / refW), log2(H / refH), matchWidthOrHeight), so match 0 keeps the reference
// width filling the screen width, 1 keeps the reference height, values between blend in log space.
// The factor is computed on demand from Screen; a bad reference resolution logs a warning once and gives
// a factor of 1; matchWidthOrHeight is clamped to 0..1 (not a number counts as 0).
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dl {

class CanvasScaler final : public Behaviour {
 public:
  Vector2 referenceResolution{720.0f, 1280.0f};
  float matchWidthOrHeight = 0.0f;

  /// The factor for the current screen size.
  float scaleFactor() const;
  /// The factor for a given screen size in pixels.
  float ScaleFor(float screenWidth, float screenHeight) const;

 private:
  mutable bool warned_ = false;
};

}  // namespace dl
