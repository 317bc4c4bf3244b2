// Tfps: a frame-rate counter. Smooths the real frame time (a tenth of each new frame's difference) and
// writes "FPS: n" with n the ceiling of one over it; the first frames read high while the average warms up.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Text;

class Tfps : public Behaviour {
 public:
  static constexpr float kSmoothing = 0.1f;
  static constexpr float kRateTolerance = 1e-5f;

  Ref<Text> fpsText;
  float smoothedFrameTime = 0.0f;  // seconds

  void OnUpdate() override;
};

}  // namespace dl
