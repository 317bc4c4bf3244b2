// AnimatorSystem: steps every enabled Animator on an active object once a frame, after the routines
// resume and after the tweens (OnAfterRoutines, Order 10), by the frame's game time. Animators register
// themselves in OnEnable and leave in OnDisable; the list is only compacted between steps, so event
// handlers may switch animators (their own included) on and off freely.
#pragma once

#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"

namespace dl {

class Animator;

class AnimatorSystem : public EngineSystem {
 public:
  static AnimatorSystem& Current();
  int Order() const override { return 10; }
  void OnAfterRoutines() override;

  void Register(Animator& a);
  void Unregister(Animator& a);

 private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace dl
