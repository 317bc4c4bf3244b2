// CameraWH: fits its camera to the screen's shape against a design resolution. Weight 0 keeps the design's
// horizontal view (the width) whatever the aspect; weight 1 keeps the camera's own vertical view (the
// height); values between blend the two. Works on orthographic size or vertical field of view, whichever
// the camera uses; the camera's own settings are taken on the first frame.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Camera;

class CameraWH : public Behaviour {
 public:
  Vector2 DefaultResolution{720.0f, 1280.0f};
  float WidthOrHeight = 0.0f;

  /// 2 * atan(tan(hFov / 2) / aspect), in degrees.
  static float CalcVerticalFov(float hFovInDeg, float aspectRatio);

  void OnStart() override;
  void OnUpdate() override;

 private:
  Ref<Camera> componentCamera_;
  float initialSize_ = 5.0f;
  float targetAspect_ = 0.5625f;
  float initialFov_ = 60.0f;
  float horizontalFov_ = 60.0f;
};

}  // namespace dl
