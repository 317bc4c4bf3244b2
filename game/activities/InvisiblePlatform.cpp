/*
 * Each tick of an endless routine shows the whole group before it hides one member, so a hidden
 * platform returns at the moment its successor goes.
 */
#include "game/activities/InvisiblePlatform.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace dl {

void InvisiblePlatform::OnStart() { RestartTimer(); }

void InvisiblePlatform::RestartTimer() {
  // The size is tested here alone, so the array must keep its eight entries while Cycle indexes
  // it.
  if (static_cast<int>(platform.size()) < kCycle) {
    Log::Error(Format("InvisiblePlatform '{0}': {1} platforms, at least {2} needed; none will vanish",
                      gameObject().name(), static_cast<int>(platform.size()), kCycle));
    return;
  }
  StartRoutine(Cycle());
}

void InvisiblePlatform::Platforms() {
  for (const Ref<SceneObject>& p : platform)
    if (p) p->SetActive(true);
}

Routine InvisiblePlatform::Cycle() {
  for (;;) {
    co_await WaitSeconds(kInterval);
    Platforms();
    // number is a public field, so it is checked on each tick before it is used as an index.
    if (number < 0 || number >= kCycle) {
      Log::Error(Format("InvisiblePlatform '{0}': number {1} is outside 0-7; starting again at 0", gameObject().name(), number));
      number = 0;
    }
    // An empty slot hides nothing but still takes its turn.
    if (SceneObject* p = platform[static_cast<size_t>(number)].get()) p->SetActive(false);
    number = (number + 1) % kCycle;
  }
}

}  // namespace dl
