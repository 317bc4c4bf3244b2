/*
 * Polls input each frame until the first activity, then sets its latch, starts the music and
 * destroys its holder.
 */
#include "game/meta/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace dl {

void AudioManager::OnUpdate() {
  if (isFirstActivity) return;
  const bool freshTouch = Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began;
  if (!Input::anyKeyDown() && !freshTouch) return;
  isFirstActivity = true;
  if (audioSourceMusic) {
    audioSourceMusic->mute = false;
    // An inactive or disabled source is left unmuted but not started.
    if (audioSourceMusic->isActiveAndEnabled()) audioSourceMusic->Play();
  }
  scene().Destroy(&gameObject());
}

}  // namespace dl
