/*
 * Starts a separate delayed routine per call; the spawner's pose is read after the wait.
 */
#include "game/enemies/SpawnTrap.h"

#include "engine/scene/Scene.h"

namespace dl {

void SpawnTrap::ResetTrap() { StartRoutine(InstTrap()); }

Routine SpawnTrap::InstTrap() {
  co_await WaitSeconds(kDelay);
  scene().Instantiate(trap, transform().position(), transform().rotation());
}

}  // namespace dl
