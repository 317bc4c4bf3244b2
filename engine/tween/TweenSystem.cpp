/*
 * Owns the running tweens and moves them on by the frame's delta through each core's GotoGuarded.
 * Killing only marks a core inactive; entries leave the list in Compact, which waits while
 * stepping_ is set. So callbacks may add and kill tweens, or unload a scene, while the index loop
 * runs. Cores with a parent are skipped throughout, because their sequence steps them.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/tween/TweenCore.h"

namespace dl {

TweenSystem& TweenSystem::Current() { return Engine::Current().System<TweenSystem>(); }

TweenSystem::~TweenSystem() {
  for (auto& c : tweens_)
    if (c->active && !c->parent) c->Kill();
}

void TweenSystem::Add(std::shared_ptr<detail::TweenCore> core) {
  core->createdFrame = Time::frameCount();
  tweens_.push_back(std::move(core));
}

void TweenSystem::OnAfterRoutines() {
  const double dt = Time::deltaTime();
  const int frame = Time::frameCount();
  // By index: callbacks may add tweens (they wait for the next frame) but never remove entries here.
  const size_t n = tweens_.size();
  stepping_ = true;
  for (size_t i = 0; i < n; ++i) {
    // The copied shared_ptr keeps the core alive and reachable even if a callback's Add makes
    // tweens_ reallocate.
    std::shared_ptr<detail::TweenCore> c = tweens_[i];
    if (!c->active || c->parent) continue;
    if (!c->TargetsAlive()) {
      c->Kill();
      continue;
    }
    // The frame test also holds back tweens added earlier in this same frame, before stepping
    // began.
    if (!c->playing || c->complete || c->createdFrame == frame) continue;
    c->GotoGuarded(c->position + dt);
    if (c->active && c->complete && c->autoKill) c->Kill();
  }
  stepping_ = false;
  Compact();
}

void TweenSystem::Compact() {
  if (stepping_) return;
  // Dropping a core that gained a parent does not destroy it, since the sequence's items share
  // ownership.
  std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenCore>& c) { return !c->active || c->parent; });
}

void TweenSystem::OnSceneUnloading() {
  for (auto& c : tweens_)
    if (c->active && !c->parent && !c->Anchored()) c->Kill();
  Compact();
}

int TweenSystem::Kill(const Object& target, bool complete) {
  int killed = 0;
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<detail::TweenCore> c = tweens_[i];
    if (!c->active || c->parent || !c->Targets(target)) continue;
    // An endless tween has an infinite FullDuration and so no end to jump to; it is killed where
    // it stands.
    if (complete && !c->endless()) c->GotoGuarded(c->FullDuration());
    c->Kill();
    ++killed;
  }
  return killed;
}

bool TweenSystem::IsTweening(const Object& target) const {
  for (const auto& c : tweens_)
    if (c->active && !c->parent && !c->complete && c->Targets(target)) return true;
  return false;
}

int TweenSystem::KillAll() {
  int killed = 0;
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<detail::TweenCore> c = tweens_[i];
    if (!c->active || c->parent) continue;
    c->Kill();
    ++killed;
  }
  return killed;
}

int TweenSystem::activeCount() const {
  int count = 0;
  for (const auto& c : tweens_)
    if (c->active && !c->parent) ++count;
  return count;
}

}  // namespace dl
