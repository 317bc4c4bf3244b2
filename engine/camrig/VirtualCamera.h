// VirtualCamera: a camera pose description the CameraBrain copies onto the real camera while this one is
// live (highest priority; see CameraRig.h).
//  - Position: the follow target's world position plus followOffset (a world-space offset); without a
//    follow target, this object's own position.
//  - Aim: Pov turns by two look axes (horizontal = world yaw, vertical = pitch, both in degrees; positive
//    pitch looks down); LookAtTarget faces the lookAt target (keeps this object's rotation when there is
//    none or it sits on the camera); Fixed keeps this object's rotation.
//  - A look axis with an input name reads CameraRig::GetInputAxis(name) into inputAxisValue every update;
//    with an empty name inputAxisValue is whatever code wrote. Each update the angle moves by
//    inputAxisValue * maxSpeed * deltaTime (degrees; negated when invert is set), then wraps into
//    [minValue, maxValue) when wrap is set, else clamps into [minValue, maxValue]. Game time: a paused
//    game does not turn. A value that is not finite is ignored with a warning.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Transform;

struct AxisState {
  std::string inputAxisName;
  float inputAxisValue = 0.0f;
  float maxSpeed = 300.0f;  // degrees per second at input 1
  float value = 0.0f;       // the angle, degrees
  float minValue = -180.0f;
  float maxValue = 180.0f;
  bool wrap = true;
  bool invert = false;

  /// Reads the input (when named) and moves the value by dt.
  void Update(float dt);
  /// Puts v in range (wrap or clamp). Non-finite v leaves the value unchanged.
  void SetValue(float v);

 private:
  bool warned_ = false;
};

struct LensSettings {
  float fieldOfView = 60.0f;  // vertical, degrees
};

class VirtualCamera final : public Behaviour {
 public:
  enum class Aim { Pov, LookAtTarget, Fixed };

  VirtualCamera();

  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  Vector3 followOffset{0, 0, 0};
  LensSettings lens;
  Aim aim = Aim::Pov;
  AxisState horizontalAxis;  // "Mouse X": yaw, wraps in [-180, 180)
  AxisState verticalAxis;    // "Mouse Y": pitch, clamped to [-70, 70], inverted (pushing up looks up)

  /// Sets the horizontal look angle (world yaw in degrees, any range: it is wrapped).
  void SetHorizontalAngle(float degrees) { horizontalAxis.SetValue(degrees); }
  void SetVerticalAngle(float degrees) { verticalAxis.SetValue(degrees); }

  /// Reads the look axes and recomputes the pose; at most once per frame (later calls in the same frame
  /// only recompute the pose).
  void UpdateCamera(float deltaTime);
  Vector3 statePosition() const { return statePosition_; }
  Quaternion stateRotation() const { return stateRotation_; }
  /// True while this is the live camera.
  bool isLive() const;
  /// Order of the last enable (ties in priority go to the highest).
  uint64_t enableSerial() const { return enableSerial_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend class CameraRig;
  void ComputePose();
  Vector3 statePosition_;
  Quaternion stateRotation_;
  uint64_t enableSerial_ = 0;
  int axesFrame_ = -1;
};

}  // namespace dl
