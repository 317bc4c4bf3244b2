// AudioManager: starts the background music at the player's first activity, a key or mouse button going
// down, or the first finger touching the screen in this frame (a touch held from before, or a second finger,
// does not count). It then unmutes and plays the music source and destroys its own object, so the source
// must sit on another object. A music source that is gone (a duplicate holder that removed itself) is
// skipped.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class AudioSource;

class AudioManager : public Behaviour {
 public:
  Ref<AudioSource> audioSourceMusic;
  bool isFirstActivity = false;

  void OnUpdate() override;
};

}  // namespace dl
