/*
 * Flips a flag, mirrors it into isPost as 1 or 0, and lets LoadPost redraw the tick from isPost
 * without changing either.
 */
#include "game/player/PostCam.h"

#include "engine/core/Log.h"

namespace dl {

void PostCam::ButtonEffectCamera() {
  isPostEffect = !isPostEffect;
  isPost = isPostEffect ? 1 : 0;
  ShowTick(isPostEffect);
}

void PostCam::LoadPost() { ShowTick(isPost == 1); }

void PostCam::ShowTick(bool on) {
  if (!imgYes) {
    Log::Warning("PostCam on '" + gameObject().name() + "': no tick image (imgYes) is set");
    return;
  }
  imgYes->SetActive(on);
}

}  // namespace dl
