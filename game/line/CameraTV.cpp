/*
 * Hands the screen over from the player's view to the monitor's cameras and back. ClickButton and
 * CloseButton act on the same set of objects in opposite directions, and both the opening picture
 * and later choices go through ButtonCam, which leaves at most one listed camera on.
 */
#include "game/line/CameraTV.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "game/player/ThirdPersonController.h"

namespace dl {

void CameraTV::OpenButton() {
  if (btnReadyBox) btnReadyBox->SetActive(true);
  else Log::Warning("CameraTV: btnReadyBox is not set on '" + gameObject().name() + "'; there is no button to show");
}

void CameraTV::ClickButton() {
  if (Player) Player->isInter = true;
  if (objPlayerCam) objPlayerCam->SetActive(false);
  // Uses the same path as the panel's buttons, so opening with a camera 0 in the list plays
  // clipCam here as well as clipOnCam below.
  ButtonCam(0);
  if (objCanvas) objCanvas->SetActive(true);
  if (canvasUI) canvasUI->SetEnabled(false);
  isTimer = true;
  PlayOneShot(clipOnCam);
}

void CameraTV::ButtonCam(int num) {
  if (num < 0 || static_cast<size_t>(num) >= objCam.size()) {
    Log::Warning("CameraTV: no camera " + std::to_string(num) + " on '" + gameObject().name() + "' (it has " +
                 std::to_string(objCam.size()) + "); the cameras stay as they were");
    return;
  }
  numCam = num;
  // Switching all off first means the previous camera need not be known.
  AllCamerasOff();
  if (objCam[static_cast<size_t>(num)]) objCam[static_cast<size_t>(num)]->SetActive(true);
  PlayOneShot(clipCam);
}

void CameraTV::CloseButton() {
  if (canvasUI) canvasUI->SetEnabled(true);
  isTimer = false;
  if (btnReadyBox) btnReadyBox->SetActive(false);
  if (Player) Player->isInter = false;
  if (objCanvas) objCanvas->SetActive(false);
  // The monitor's cameras go off before the player's view returns, so the two are not on together.
  AllCamerasOff();
  if (objPlayerCam) objPlayerCam->SetActive(true);
}

void CameraTV::AllCamerasOff() {
  for (const Ref<SceneObject>& cam : objCam)
    if (cam) cam->SetActive(false);
}

void CameraTV::PlayOneShot(const AudioClipRef& clip) {
  if (sound && sound->enabled() && clip) sound->PlayOneShot(clip);
}

}  // namespace dl
