/*
 * Derives the drawn fill and colour without changing the stored ones; NaN is caught before it
 * reaches Clamp01.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace dl {

float Image::drawnFillAmount() const { return std::isnan(fillAmount) ? 0.0f : Mathf::Clamp01(fillAmount); }

Color Image::drawnColor() const {
  if (!sprite) return color;
  const Color& s = sprite->color;
  return {color.r * s.r, color.g * s.g, color.b * s.b, color.a * s.a};
}

}  // namespace dl
