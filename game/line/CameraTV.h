// CameraTV: an in-world surveillance monitor, an IInter use point. Something near it calls OpenButton to
// offer its use button; the button calls ClickButton, which freezes the body, switches the player's view
// off, shows world camera 0 on the monitor's own panel and disables the game HUD. The panel's buttons
// switch cameras (ButtonCam) and close it (CloseButton), which puts everything back, even for a monitor
// that was never opened. A camera number outside objCam is refused with a log line and changes nothing.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/Contracts.h"

namespace dl {

class AudioSource;
class Canvas;
class SceneObject;
class ThirdPersonController;

class CameraTV : public Behaviour, public IInter {
 public:
  Ref<SceneObject> btnReadyBox;  // the use button
  Ref<ThirdPersonController> Player;
  Ref<SceneObject> objCanvas;  // the monitor panel
  Ref<Canvas> canvasUI;        // the game HUD
  Ref<SceneObject> objPlayerCam;
  std::vector<Ref<SceneObject>> objCam;  // the world cameras
  int numCam = 0;
  bool isTimer = false;  // viewing
  Ref<AudioSource> sound;
  AudioClipRef clipCam;
  AudioClipRef clipOnCam;

  void OpenButton() override;
  void ClickButton() override;
  void CloseButton() override;
  void ButtonCam(int num);

 private:
  void PlayOneShot(const AudioClipRef& clip);
  void AllCamerasOff();
};

}  // namespace dl
