// AudioListener: marks the ears of the scene (usually on the main camera). The window's mixer takes the
// first enabled listener on an active object (AudioSystem::listener()) as the point spatial sounds are
// heard from; with none, spatial sounds play as 2D sounds.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class AudioListener : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace dl
