// Tweens: our own small tween library. A tween drives one value (a transform's position, rotation or
// scale, or any float through a getter and setter) from its start to a target over a duration.
//
//   Tween bob = Tweens::LocalMoveY(head, y + 0.1f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
//   bob.Kill();
//
// Contract:
//  - Time: tweens advance once a frame after the routines resume (TweenSystem, OnAfterRoutines) by the
//    frame's game time (Time::deltaTime()), so time scale 0 freezes them. A tween made during a frame
//    takes its first step on the next frame, as a WaitSeconds started then would.
//  - The start value is captured when the tween actually starts (its first step past its delay), not when
//    it is made. Relative tweens (SetRelative) aim at start + value.
//  - Default ease: OutQuad (kDefaultEase) for every tween that sets none. Interpolation is unclamped, so
//    OutBack and the elastic eases overshoot; every tween ends exactly on its target.
//  - Rotations: RotateMode::Fast (default) turns the shortest way to the target; FastBeyond360 lerps the
//    Euler angles (more than a full turn possible); LocalAxisAdd turns by the given Euler angles about the
//    object's own axes (always relative: rotation = start * Euler(value * eased)).
//  - Loops: SetLoops(n, Restart|Yoyo|Incremental), -1 for endless. Yoyo plays the curve backwards on the
//    odd loops. An endless tween never completes: Complete() leaves it alone.
//  - Targets are held by Ref: when the tweened transform (or the object passed to SetLink) is destroyed,
//    the tween is killed at its next step, without its completion callback. Tweens are not tied to their
//    target's active state.
//  - Several tweens may drive one value; they step in creation order, so the last one made wins.
//  - Completion: OnComplete runs once when the tween completes; then it is killed unless
//    SetAutoKill(false) keeps it (Play() or Restart() plays a kept tween again from its start values).
//    Kill() never calls OnComplete; Kill(true) completes first (so it does).
//  - A tween with neither a target nor a link (Tweens::To without SetLink) dies with its scene.
//  - A tween placed in a sequence belongs to it: the sequence drives it, and Play/Pause/Kill/Restart/
//    Complete on it are refused with a warning (control the sequence).
//  - co_await tween.WaitForCompletion() resumes once the tween has completed or been killed (at once for
//    an empty handle).
//
// Sequences (Tweens::Sequence()) lay tweens out on a timeline: Append puts one after everything so far,
// Join at the start of the previous one, Insert at a time; AppendInterval leaves a gap and AppendCallback
// calls a function when the timeline passes it (going forwards). A sequence is made playing and starts on
// the next frame's step; it must be filled before that (later additions are refused with a warning).
// A sequence's own ease is not used (its timeline runs linearly); its Incremental loops play as Restart.
// A sequence is killed, without its callback, when the target of any tween in it is destroyed.
// Handles (Tween, Sequence) are cheap shared handles; a default-made one is empty and every call on it does
// nothing.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/tween/Ease.h"

namespace dl {

class Transform;

enum class LoopType { Restart, Yoyo, Incremental };
enum class RotateMode { Fast, FastBeyond360, LocalAxisAdd };

namespace detail {
struct TweenCore;
}

/// The calls shared by Tween and Sequence; each returns the handle so calls chain.
template <class Self>
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  Self SetEase(Ease ease);
  /// Back eases: the overshoot; elastic eases: the amplitude.
  Self SetEase(Ease ease, float overshootOrAmplitude);
  /// Elastic eases: amplitude and period (a fraction of the duration).
  Self SetEase(Ease ease, float amplitude, float period);
  /// loops: 1 plays once, -1 loops forever (0 and other negatives count as 1 and -1).
  Self SetLoops(int loops, LoopType type = LoopType::Restart);
  Self SetDelay(float seconds);
  Self SetRelative(bool relative = true);
  Self SetAutoKill(bool autoKill = true);
  Self OnComplete(std::function<void()> fn);
  /// Ties the tween to an object: it is killed when that object is destroyed.
  Self SetLink(const Object& owner);
  Self Pause();
  /// Continues a paused tween; a completed, kept tween plays again from its start.
  Self Play();
  Self PlayForward() { return Play(); }
  /// Back to the start values (delay included) and playing.
  void Restart();
  /// Jumps to the end and completes (OnComplete runs); nothing for endless loops.
  void Complete();
  /// Stops for good; complete = true completes first.
  void Kill(bool complete = false);

  /// Not killed (a completed tween kept by SetAutoKill(false) is still active).
  bool IsActive() const;
  /// Active, not paused and not completed.
  bool IsPlaying() const;
  bool IsComplete() const;
  /// Seconds since the tween began playing, delay included.
  float Elapsed() const;
  /// For co_await in a routine: resumes when the tween completes or is killed.
  WaitUntil WaitForCompletion() const;
  explicit operator bool() const { return static_cast<bool>(core_); }
  bool operator==(const TweenHandle& o) const { return core_ == o.core_; }

  const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

 protected:
  Self Me() const { return Self(core_); }
  std::shared_ptr<detail::TweenCore> core_;
};

class Tween : public TweenHandle<Tween> {
 public:
  using TweenHandle<Tween>::TweenHandle;
};

class Sequence : public TweenHandle<Sequence> {
 public:
  using TweenHandle<Sequence>::TweenHandle;
  Sequence Append(const Tween& tween);
  Sequence Join(const Tween& tween);
  Sequence Insert(float atSeconds, const Tween& tween);
  Sequence AppendInterval(float seconds);
  Sequence AppendCallback(std::function<void()> fn);
  /// Length of one pass of the timeline.
  float Duration() const;
  operator Tween() const { return Tween(core_); }
};

extern template class TweenHandle<Tween>;
extern template class TweenHandle<Sequence>;

namespace Tweens {
// World position.
Tween Move(Transform& target, const Vector3& to, float duration);
Tween MoveX(Transform& target, float to, float duration);
Tween MoveY(Transform& target, float to, float duration);
Tween MoveZ(Transform& target, float to, float duration);
// Local position; the single-axis forms leave the other axes as they are at each step.
Tween LocalMove(Transform& target, const Vector3& to, float duration);
Tween LocalMoveX(Transform& target, float to, float duration);
Tween LocalMoveY(Transform& target, float to, float duration);
Tween LocalMoveZ(Transform& target, float to, float duration);
// World / local rotation to Euler angles (degrees).
Tween Rotate(Transform& target, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& target, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
// Local scale.
Tween Scale(Transform& target, const Vector3& to, float duration);
Tween Scale(Transform& target, float uniform, float duration);
/// Any float: getter read at the start, setter called each step.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
/// An empty sequence, playing.
dl::Sequence Sequence();

/// Kills every tween on target (a transform, the object owning tweened transforms, or a SetLink owner),
/// sequences holding one included. complete = true completes each first. Returns how many were killed.
int Kill(const Object& target, bool complete = false);
/// Some tween on target is active and not completed.
bool IsTweening(const Object& target);
/// Kills every tween (no callbacks).
int KillAll();
}  // namespace Tweens

}  // namespace dl
