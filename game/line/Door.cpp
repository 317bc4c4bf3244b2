/*
 * Shows or hides the door's use button and toggles the door. isDoor holds the state; the animator
 * and the sound only follow it.
 */
#include "game/line/Door.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace dl {

void Door::OnStart() { animID = Animator::StringToHash("IsDoor"); }

void Door::OpenButton() {
  if (btnDoor) btnDoor->SetActive(true);
  else Log::Warning("Door: btnDoor is not set on '" + gameObject().name() + "'; there is no button to show");
}

void Door::CloseButton() {
  if (btnDoor) btnDoor->SetActive(false);
}

void Door::DoorOpenAndClosed() {
  isDoor = !isDoor;
  // Zero marks a hash not taken yet.
  if (animID == 0) animID = Animator::StringToHash("IsDoor");  // used before its first frame
  if (_anim) _anim->SetBool(animID, isDoor);
  else Log::Warning("Door: _anim is not set on '" + gameObject().name() + "'; the door does not move");
  // One clip serves both directions, and it plays even when no animator is set.
  if (sound && clipDoor) sound->PlayOneShot(clipDoor);
}

}  // namespace dl
