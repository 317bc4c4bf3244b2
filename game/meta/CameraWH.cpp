/*
 * Notes the camera's starting view once, then works out the size or field of view from those
 * stored values every frame. Starting from the stored values keeps the result from drifting as
 * frames pass.
 */
#include "game/meta/CameraWH.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace dl {

float CameraWH::CalcVerticalFov(float hFovInDeg, float aspectRatio) {
  const float hFovInRads = hFovInDeg * Mathf::Deg2Rad;
  const float vFovInRads = 2.0f * std::atan(std::tan(hFovInRads / 2.0f) / aspectRatio);
  return vFovInRads * Mathf::Rad2Deg;
}

void CameraWH::OnStart() {
  componentCamera_ = GetComponent<Camera>();
  if (!componentCamera_) {
    Log::Error("CameraWH: no camera on " + gameObject().name() + "; nothing is fitted");
    return;
  }
  initialSize_ = componentCamera_->orthographicSize;
  targetAspect_ = DefaultResolution.x / DefaultResolution.y;
  initialFov_ = componentCamera_->fieldOfView;
  // Passing the inverted aspect turns the vertical angle into the horizontal one: 60 degrees at
  // 0.5625 gives about 36.
  horizontalFov_ = CalcVerticalFov(initialFov_, 1.0f / targetAspect_);
}

void CameraWH::OnUpdate() {
  if (!componentCamera_) return;
  const float w = Mathf::Clamp01(WidthOrHeight);
  const float aspect = componentCamera_->aspect();
  if (componentCamera_->orthographic) {
    // A narrower screen needs a larger size: 5 at a design aspect of 0.5625 becomes 10 at 0.28125.
    const float constantWidthSize = initialSize_ * (targetAspect_ / aspect);
    componentCamera_->orthographicSize = Mathf::Lerp(constantWidthSize, initialSize_, w);
  } else {
    const float constantWidthFov = CalcVerticalFov(horizontalFov_, aspect);
    componentCamera_->fieldOfView = Mathf::Lerp(constantWidthFov, initialFov_, w);
  }
}

}  // namespace dl
