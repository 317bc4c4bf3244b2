// A group of vanishing platforms: every 2 s all of them show and the next of the first eight hides, in
// order 0 to 7 and again (the wrap is at eight, whatever the array holds; platforms past the eighth never
// hide). An array shorter than eight is logged and the group stays as it is.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class InvisiblePlatform final : public Behaviour {
 public:
  static constexpr int kCycle = 8;
  static constexpr float kInterval = 2.0f;

  std::vector<Ref<SceneObject>> platform;
  int number = 0;  // the next platform to hide

  void OnStart() override;
  /// Shows every platform.
  void Platforms();
  /// Starts a further cycle beside any that runs (a scene binding).
  void RestartTimer();

 private:
  Routine Cycle();
};

}  // namespace dl
