/*
 * Steps the registered animators by the frame's delta time, then drops the references that were
 * emptied or whose animator is gone.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace dl {

AnimatorSystem& AnimatorSystem::Current() { return Engine::Current().System<AnimatorSystem>(); }

void AnimatorSystem::OnAfterRoutines() {
  const float dt = Time::deltaTime();
  // The count is taken up front, so an animator registered by an event handler during the loop
  // waits for the next frame.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Ref<Animator> a = animators_[i];
    if (a && a->isActiveAndEnabled()) a->Advance(dt);
  }
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

void AnimatorSystem::Register(Animator& a) {
  for (const auto& r : animators_)
    if (r.get() == &a) return;
  animators_.emplace_back(&a);
}

void AnimatorSystem::Unregister(Animator& a) {
  // Only cleared here: the step loop may be running.
  for (auto& r : animators_)
    if (r.get() == &a) r.reset();
}

}  // namespace dl
