// Door: an in-world use point. Something near the door (a proximity zone in the scene) calls OpenButton to
// offer its use button and CloseButton to take it away; the button calls DoorOpenAndClosed, which flips the
// open state into the animator's bool "IsDoor" (starting with true) and plays the door's clip.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/Contracts.h"

namespace dl {

class Animator;
class AudioSource;
class SceneObject;

class Door : public Behaviour, public IInter {
 public:
  Ref<SceneObject> btnDoor;  // the use button
  Ref<Animator> _anim;
  int animID = 0;  // the hash of "IsDoor", taken on the first frame
  bool isDoor = false;
  Ref<AudioSource> sound;  // optional
  AudioClipRef clipDoor;

  void OpenButton() override;
  void ClickButton() override {}
  void CloseButton() override;
  void DoorOpenAndClosed();

  void OnStart() override;
};

}  // namespace dl
