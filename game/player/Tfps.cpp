#include "game/player/Tfps.h"

#include "engine/core/Format.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace dl {

void Tfps::OnUpdate() {
  smoothedFrameTime += (Time::unscaledDeltaTime() - smoothedFrameTime) * kSmoothing;
  // A run that starts with zero-length frames has no rate yet: keep the old text rather than divide by zero.
  if (!(smoothedFrameTime > 0)) return;
  // Float smoothing settles a few units in the last place off a steady frame time, so a steady 60 fps would
  // read 61 under a strict ceiling: readings within kRateTolerance above a whole number count as that number.
  const float rate = 1.0f / smoothedFrameTime;
  if (Text* t = fpsText.get()) t->text = Format("FPS: {0}", Mathf::CeilToInt(rate * (1.0f - kRateTolerance)));
}

}  // namespace dl
