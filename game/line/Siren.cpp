/*
 * One routine waits, lights blue, waits again and lights red without end, and both swaps go
 * through Show, which keeps the two lights opposite to each other.
 */
#include "game/line/Siren.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace dl {

void Siren::OnStart() {
  if (!redLight || !blueLight) Log::Warning("Siren: '" + gameObject().name() + "' lacks a light; only the other flashes");
  StartRoutine(Flash());
}

Routine Siren::Flash() {
  for (;;) {
    co_await WaitSeconds(waitTime);
    Show(false);
    co_await WaitSeconds(waitTime);
    Show(true);
  }
}

void Siren::Show(bool red) {
  if (redLight) redLight->SetActive(red);
  if (blueLight) blueLight->SetActive(!red);
}

}  // namespace dl
