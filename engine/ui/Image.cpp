#include "engine/ui/Image.h"

#include <cmath>

namespace dl {

float Image::drawnFillAmount() const { return std::isnan(fillAmount) ? 0.0f : Mathf::Clamp01(fillAmount); }

}  // namespace dl
