#include "game/player/PlayerController.h"

#include <cmath>

#include "engine/camrig/CameraRig.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Slider.h"
#include "game/meta/PrefsKeys.h"
#include "game/player/TouchLook.h"

namespace dl {

void PlayerController::OnCreate() {
  // The rig may ask after this component is gone (until the scene unloads): fall back to the mouse then.
  Ref<PlayerController> self(this);
  CameraRig::SetAxisProvider([self](const std::string& axisName) {
    if (PlayerController* pc = self.get()) return pc->HandleAxisInputDelegate(axisName);
    return CameraRig::DefaultAxis(axisName);
  });
}

void PlayerController::OnStart() {
  const float stored = Prefs::GetFloat(PrefsKeys::Sen, kDefaultSensitivity);
  touchSensitivity = Sanitized(stored, "stored \"Sen\"");
  if (!(touchSensitivity == stored) && Prefs::HasKey(PrefsKeys::Sen)) Prefs::SetFloat(PrefsKeys::Sen, touchSensitivity);
  // Setting the slider may fire its change event, which stores the same value again.
  if (Slider* s = sensitivitySlider.get()) s->SetValue(touchSensitivity);
}

void PlayerController::SetSen(float vol) {
  touchSensitivity = Sanitized(vol, "slider");
  Prefs::SetFloat(PrefsKeys::Sen, touchSensitivity);
}

float PlayerController::HandleAxisInputDelegate(const std::string& axisName) {
  if (axisName == "Mouse X") {
    if (Input::touchCount() > 0) return TouchLook::TouchDist.x / touchSensitivity;
    return Input::GetAxis("Mouse X");
  }
  if (axisName == "Mouse Y") {
    if (Input::touchCount() > 0) return TouchLook::TouchDist.y / touchSensitivity;
    return Input::GetAxis("Mouse Y");
  }
  Log::Error("Input <" + axisName + "> not recognyzed.");
  return 0.0f;
}

float PlayerController::MinimumSensitivity() const {
  const Slider* s = sensitivitySlider.get();
  return (s && s->minValue() > 0.0f) ? s->minValue() : kMinSensitivity;
}

// The sensitivity divides the touch look: 0, a negative value or NaN would break the camera.
float PlayerController::Sanitized(float value, const char* what) const {
  if (std::isfinite(value) && value > 0.0f) return value;
  const float min = MinimumSensitivity();
  Log::Warning(Format("PlayerController: {0} sensitivity {1} is not above 0; using {2}", what, value, min));
  return min;
}

}  // namespace dl
