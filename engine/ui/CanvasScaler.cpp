/*
 * Derives the canvas scale afresh from the screen size on each call, so nothing has to be updated
 * when the screen changes.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/SceneObject.h"

namespace dl {

float CanvasScaler::scaleFactor() const {
  return ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
  float refW = referenceResolution.x, refH = referenceResolution.y;
  bool good = std::isfinite(refW) && std::isfinite(refH) && refW > 0.0f && refH > 0.0f && screenWidth > 0.0f &&
              screenHeight > 0.0f && std::isfinite(screenWidth) && std::isfinite(screenHeight);
  if (!good) {
    if (!warned_) {
      warned_ = true;
      Log::Warning("CanvasScaler on " + gameObject().Path() +
                   ": the reference resolution and the screen size must be above 0; using a scale of 1");
    }
    return 1.0f;
  }
  float match = std::isfinite(matchWidthOrHeight) ? Mathf::Clamp01(matchWidthOrHeight) : 0.0f;
  // Logs make opposite ratios cancel out: for a 1440x640 screen against 720x1280, logW is 1 and
  // logH is -1, so match 0.5 gives 2^0 = 1, where a plain average would give 1.25.
  float logW = std::log2(screenWidth / refW);
  float logH = std::log2(screenHeight / refH);
  return std::exp2(Mathf::LerpUnclamped(logW, logH, match));
}

}  // namespace dl
