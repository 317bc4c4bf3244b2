/*
 * Turns look input into angles, and angles, targets or the object's own transform into a pose that
 * is stored for the brain to read. UpdateCamera moves the axes first and then calls ComputePose,
 * so the pose shows the new angles. OnCreate adds the camera to the rig's list, and each enable
 * takes a new serial that settles ties in priority.
 */
#include "engine/camrig/VirtualCamera.h"

#include <cmath>

#include "engine/camrig/CameraRig.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

void AxisState::SetValue(float v) {
  if (!std::isfinite(v)) {
    Log::Warning("VirtualCamera: look angle " + std::to_string(v) + " is not finite; ignored");
    return;
  }
  const float range = maxValue - minValue;
  if (wrap && range > 0.0f) {
    // With limits -180 and 180, an angle of 190 becomes -180 + Repeat(370, 360) = -170.
    v = minValue + Mathf::Repeat(v - minValue, range);
    if (v >= maxValue) v = minValue;  // float rounding in Repeat
  } else {
    // Min and Max keep the clamp valid when the limits are swapped.
    v = Mathf::Clamp(v, Mathf::Min(minValue, maxValue), Mathf::Max(minValue, maxValue));
  }
  value = v;
}

void AxisState::Update(float dt) {
  if (!inputAxisName.empty()) inputAxisValue = CameraRig::GetInputAxis(inputAxisName);
  if (!std::isfinite(inputAxisValue)) {
    // Warns once per axis, not every frame.
    if (!warned_) {
      Log::Warning("VirtualCamera: input axis \"" + inputAxisName + "\" gave a value that is not finite; ignored");
      warned_ = true;
    }
    return;
  }
  const float delta = inputAxisValue * maxSpeed * dt * (invert ? -1.0f : 1.0f);
  if (delta != 0.0f) SetValue(value + delta);
}

VirtualCamera::VirtualCamera() {
  horizontalAxis.inputAxisName = "Mouse X";
  verticalAxis.inputAxisName = "Mouse Y";
  horizontalAxis.minValue = -180.0f;
  horizontalAxis.maxValue = 180.0f;
  horizontalAxis.wrap = true;
  verticalAxis.minValue = -70.0f;
  verticalAxis.maxValue = 70.0f;
  verticalAxis.wrap = false;
  verticalAxis.invert = true;
}

bool VirtualCamera::isLive() const { return CameraRig::LiveCamera() == this; }

void VirtualCamera::UpdateCamera(float deltaTime) {
  const int frame = Time::frameCount();
  // With two brains, the second call in a frame skips the axes, which would otherwise turn twice.
  if (aim == Aim::Pov && axesFrame_ != frame) {
    axesFrame_ = frame;
    horizontalAxis.Update(deltaTime);
    verticalAxis.Update(deltaTime);
  }
  ComputePose();
}

void VirtualCamera::ComputePose() {
  const Transform& self = transform();
  statePosition_ = follow ? follow->position() + followOffset : self.position();
  switch (aim) {
    case Aim::Pov:
      stateRotation_ = Quaternion::Euler(verticalAxis.value, horizontalAxis.value, 0.0f);
      break;
    case Aim::LookAtTarget: {
      Vector3 d = lookAt ? lookAt->position() - statePosition_ : Vector3::zero();
      // A target closer than about 1e-6 units gives no usable direction.
      stateRotation_ = d.sqrMagnitude() > 1e-12f ? Quaternion::LookRotation(d) : self.rotation();
      break;
    }
    case Aim::Fixed:
      stateRotation_ = self.rotation();
      break;
  }
}

void VirtualCamera::OnCreate() {
  CameraRig::Register(*this);
  // Gives the pose a value before the first brain update.
  ComputePose();
}
void VirtualCamera::OnEnable() { CameraRig::NoteEnabled(*this); }
void VirtualCamera::OnDestroy() { CameraRig::Unregister(*this); }

}  // namespace dl
