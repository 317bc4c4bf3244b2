/*
 * Reads the main camera's aspect and hands one weight to both targets, skipping either if unset.
 */
#include "game/meta/ChangeScreen.h"

#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "game/meta/CameraWH.h"

namespace dl {

std::optional<float> ChangeScreen::WeightFor(double aspect) {
  // 1280 by 720 is about 1.78 and gives 1; 720 by 1280 gives 0.
  if (aspect >= kWideAspect) return 1.0f;
  if (aspect < kWideAspect) return 0.0f;
  return std::nullopt;  // not a number
}

void ChangeScreen::OnUpdate() {
  const Camera* main = Camera::main();
  if (!main) return;
  const std::optional<float> weight = WeightFor(main->aspect());
  if (!weight) return;
  if (CameraWH) CameraWH->WidthOrHeight = *weight;
  if (CanvasScaler) CanvasScaler->matchWidthOrHeight = *weight;
}

}  // namespace dl
