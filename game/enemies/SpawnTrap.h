// SpawnTrap: puts a fresh copy of its trap back 3 s after the scene resets the trap (ResetTrap, bound to
// the trap's own event). Every call makes one more copy, at the spawner's pose, at the top of the scene.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Template.h"

namespace dl {

class SpawnTrap : public Behaviour {
 public:
  static constexpr float kDelay = 3.0f;

  TemplateRef trap;

  void ResetTrap();
  Routine InstTrap();
};

}  // namespace dl
