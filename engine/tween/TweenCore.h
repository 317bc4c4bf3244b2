// Internal to engine/tween: the state behind a Tween handle and the timeline logic shared by single
// tweens and sequences. Game code uses Tween.h only.
//
// Time model: `position` is the time since the tween began playing, delay included. Goto(t) puts the
// tween in the state of time t: nothing before its delay (or its start values again after a rewind);
// captures the start values on the first step past the delay; then per loop the eased value, and at the
// end the exact target plus one completion callback. Sequences drive their children by calling Goto with
// times on their own timeline.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

namespace dl::detail {

struct TweenCore {
  virtual ~TweenCore() = default;

  // ---- settings ----
  float delay = 0.0f;
  float duration = 0.0f;  // one loop
  int loops = 1;          // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  float overshoot = kDefaultOvershoot;
  float period = 0.0f;
  bool autoKill = true;
  bool relative = false;
  std::function<void()> onComplete;
  std::shared_ptr<Object*> targetCell;  // the tweened transform
  std::shared_ptr<Object*> ownerCell;   // the object owning the tweened transform
  std::shared_ptr<Object*> linkCell;    // SetLink

  // ---- state ----
  bool active = true;    // not killed
  bool playing = true;   // not paused
  bool started = false;  // start values captured
  bool complete = false;
  bool atStart = false;  // start values applied after a rewind, nothing moved since
  double position = 0.0;
  int createdFrame = 0;
  TweenCore* parent = nullptr;  // the sequence driving it
  int busy = 0;                 // inside Goto: a Kill only marks, the release waits
  bool warnedZeroLoop = false;

  bool endless() const { return loops < 0; }
  /// Delay plus every loop (infinity for endless loops).
  double FullDuration() const;
  float Eased(float t) const { return Eases::Evaluate(ease, t, overshoot, period); }

  /// Puts the tween in its state at time t (see the header comment).
  virtual void Goto(double t);
  /// Back to the start values (if it ever started), position 0, not complete.
  virtual void Rewind();
  /// Target, owner and link still exist (children's too for a sequence).
  virtual bool TargetsAlive() const;
  /// Tweens o, belongs to it, or is linked to it.
  virtual bool Targets(const Object& o) const;
  /// Has a target or a link (some child has, for a sequence): it can tell when to die.
  virtual bool Anchored() const { return targetCell || linkCell; }
  /// Killed: drops callbacks (and children) so captured handles and pointers are let go.
  virtual void Release();

  /// Goto wrapped so a Kill from inside a callback is safe.
  void GotoGuarded(double t);
  void Kill();
  void FireComplete();

 protected:
  /// Start values from the target (first step past the delay).
  virtual void Capture() {}
  /// Writes the value for an eased share e in loop `increment` (Incremental loops add whole steps).
  virtual void Apply(float /*e*/, int /*increment*/) {}
  void ApplyLoop(int loop, float frac);
};

struct SequenceCore final : TweenCore {
  struct Item {
    double at = 0.0;
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
  };
  std::vector<Item> items;
  double lastStart = 0.0;  // where Join puts the next tween
  int currentLoop = 0;
  double previousTime = -1.0;  // timeline time of the last forward drive in this pass

  SequenceCore() { ease = Ease::Linear; }
  void Goto(double t) override;
  void Rewind() override;
  bool TargetsAlive() const override;
  bool Targets(const Object& o) const override;
  bool Anchored() const override;
  void Release() override;

 private:
  void BeginLoop(int loop);
  void Drive(int loop, double s);
};

}  // namespace dl::detail
