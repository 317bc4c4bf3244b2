/*
 * Compares itself with the shared instance_ on creation, then claims it or leaves.
 */
#include "game/meta/MusicBackground.h"

#include "engine/scene/Scene.h"

namespace dl {

void MusicBackground::OnCreate() {
  if (instance_.alive() && instance_.get() != this) {
    scene().Destroy(&gameObject());
    return;
  }
  instance_ = this;
  scene().KeepAcrossLoads(gameObject());
}

}  // namespace dl
