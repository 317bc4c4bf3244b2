// ChangeScreen: every frame picks the fitting weight from the main camera's aspect: at least 1.7 (wide
// screens) keeps the height, narrower keeps the width. The same choice drives a camera fitter and a UI
// canvas scaler's width-or-height match. An aspect that is not a number changes nothing.
#pragma once

#include <optional>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class CameraWH;
class CanvasScaler;

class ChangeScreen : public Behaviour {
 public:
  static constexpr double kWideAspect = 1.7;

  Ref<dl::CameraWH> CameraWH;
  Ref<dl::CanvasScaler> CanvasScaler;

  /// 1 for an aspect of at least 1.7, 0 below, nothing for an aspect that compares neither way.
  static std::optional<float> WeightFor(double aspect);

  void OnUpdate() override;
};

}  // namespace dl
