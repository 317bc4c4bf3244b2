// PlayerController: installs the camera rig's one global axis provider when created. While any finger
// touches the screen the look comes from TouchLook::TouchDist divided by touchSensitivity; otherwise from
// the engine's "Mouse X"/"Mouse Y" axes. The sensitivity is stored in prefs "Sen" and set from a slider.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Slider;

class PlayerController : public Behaviour {
 public:
  static constexpr float kDefaultSensitivity = 3.0f;
  /// Used when the slider is missing or its own minimum does not keep the divisor above 0.
  static constexpr float kMinSensitivity = 0.1f;

  float touchSensitivity = kDefaultSensitivity;  // divisor of the touch look: larger is slower
  Ref<Slider> sensitivitySlider;

  void OnCreate() override;
  void OnStart() override;
  /// Sets and stores the sensitivity; bound to the slider.
  void SetSen(float vol);
  float HandleAxisInputDelegate(const std::string& axisName);

 private:
  /// The sensitivity a non-positive (or not finite) value is clamped to: the slider's minimum.
  float MinimumSensitivity() const;
  float Sanitized(float value, const char* what) const;
};

}  // namespace dl
