// TweenSystem: the engine-wide list of playing tweens (see Tween.h for the contract). Each frame, after
// the routines resume (OnAfterRoutines), it steps every top-level tween by the frame's game time, in
// creation order; tweens inside sequences are stepped by their sequence. Tweens made while it steps join
// on the next frame. A tween whose target or link is gone is killed, without callback, before its step.
// When a scene unloads, tweens with neither a target nor a link are killed (they cannot tell whether
// what their setter or callback touches survives).
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Engine.h"

namespace dl {

namespace detail {
struct TweenCore;
}

class TweenSystem : public EngineSystem {
 public:
  /// The current engine's tween system (made on first use).
  static TweenSystem& Current();
  /// Kills what is left, so callbacks holding their own tween's handle are let go.
  ~TweenSystem() override;

  void Add(std::shared_ptr<detail::TweenCore> core);
  int Kill(const Object& target, bool complete);
  bool IsTweening(const Object& target) const;
  int KillAll();
  /// Top-level tweens not killed (kept completed ones included).
  int activeCount() const;

  void OnAfterRoutines() override;
  void OnSceneUnloading() override;

 private:
  void Compact();
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  bool stepping_ = false;  // a scene loaded from a callback must not compact the list under the loop
};

}  // namespace dl
