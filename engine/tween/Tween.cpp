/*
 * Builds tweens and sequences and carries out the calls made on their handles. A factory fills a
 * core with its goal, registers it with the current TweenSystem and returns a handle that shares
 * it. Capture later fixes the start and end values, and Apply blends between them and writes the
 * result, so Capture has to come first. Joining a sequence sets the core's parent, after which the
 * playback calls on that tween are refused. Calls on an empty handle fall through without effect.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenSystem.h"

namespace dl {

using detail::SequenceCore;
using detail::TweenCore;

namespace {

// Reads c at once, so callers test core_ for null first. A true result has already been logged and
// means the caller must stop.
bool Nested(const TweenCore* c, const char* call) {
  if (!c->parent) return false;
  Log::Warning(std::string("Tween.") + call + ": this tween is driven by a sequence; control the sequence instead");
  return true;
}

// Negative, infinite and NaN times become 0 here, so they never reach a duration, a delay or a
// timeline: -2 gives 0 and a warning.
float Seconds(float s, const char* what) {
  if (std::isfinite(s) && s >= 0.0f) return s;
  Log::Warning(std::string("Tween: ") + what + " must be a finite number of seconds, 0 or more; using 0");
  return 0.0f;
}

// q^n for a unit quaternion: the same turn n times.
Quaternion Power(const Quaternion& qIn, int n) {
  Quaternion q = Quaternion::Normalize(qIn);
  // q and -q are the same turn; taking the one with w >= 0 keeps the half angle between 0 and 90
  // degrees.
  if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
  // Rounding can leave w just above 1, where acos would return NaN.
  const float half = std::acos(std::min(1.0f, q.w));
  const float s = std::sin(half);
  // With almost no turn there is no axis to divide out, and any number of such turns is treated as
  // none.
  if (s < 1e-6f) return Quaternion::identity();
  const Vector3 axis{q.x / s, q.y / s, q.z / s};
  // The half angle is doubled and scaled by n: a 90 degree turn has half = 45 degrees, and n = 3
  // gives 270 degrees about the same axis.
  return Quaternion::AngleAxis(2.0f * half * Mathf::Rad2Deg * static_cast<float>(n), axis);
}

// Records both the transform and its object, so that Tweens::Kill and IsTweening can be given
// either one. Float tweens never pass through here and have only what SetLink gives them.
void BindTarget(TweenCore& c, Transform& t) {
  c.targetCell = t.aliveCell();
  c.ownerCell = t.gameObject().aliveCell();
}

// ---- the tweened values --------------------------------------------------------------------

enum class VectorKind { Position, LocalPosition, LocalScale };

// Tweens a position or scale, whole or on one axis. Read and Write must handle the same kinds,
// because a single-axis step reads the value, changes one component and writes it back.
struct VectorCore final : TweenCore {
  Ref<Transform> target;
  VectorKind kind = VectorKind::Position;
  int axis = -1;  // -1: all three
  Vector3 to, start, end;

  Vector3 Read(const Transform& t) const {
    switch (kind) {
      case VectorKind::Position: return t.position();
      case VectorKind::LocalPosition: return t.localPosition();
      case VectorKind::LocalScale: return t.localScale();
    }
    return {};
  }
  void Write(Transform& t, const Vector3& v) const {
    switch (kind) {
      case VectorKind::Position: t.SetPosition(v); break;
      case VectorKind::LocalPosition: t.SetLocalPosition(v); break;
      case VectorKind::LocalScale: t.SetLocalScale(v); break;
    }
  }
  void Capture() override {
    Transform* t = target.get();
    if (!t) return;
    start = Read(*t);
    // With start 2 and to 3, a relative tween ends at 5 and an absolute one at 3.
    end = relative ? start + to : to;
  }
  void Apply(float e, int increment) override {
    Transform* t = target.get();
    if (!t) return;
    // The exact end is used on the last step because start + (end - start) can round to a
    // neighbouring value. Otherwise increment adds whole spans: from 0 to 2 with increment 3 and e
    // = 0.5, the value is 2 * 3.5 = 7.
    const Vector3 v = (e == 1.0f && increment == 0) ? end : start + (end - start) * (static_cast<float>(increment) + e);
    if (axis < 0) {
      Write(*t, v);
    } else {
      // The current value is read again at each step, so the other two axes keep whatever game
      // code or another tween gave them since.
      Vector3 cur = Read(*t);
      cur[axis] = v[axis];
      Write(*t, cur);
    }
  }
};

// Tweens a world or local rotation. The Euler angles are kept beside the quaternions because a
// quaternion cannot tell 720 degrees from 0, which FastBeyond360 needs.
struct RotationCore final : TweenCore {
  Ref<Transform> target;
  bool local = false;
  RotateMode mode = RotateMode::Fast;
  Vector3 to, startEuler, endEuler;
  Quaternion start, end;

  void Capture() override {
    Transform* t = target.get();
    if (!t) return;
    start = local ? t->localRotation() : t->rotation();
    startEuler = start.eulerAngles();
    switch (mode) {
      case RotateMode::Fast:
        endEuler = relative ? startEuler + to : to;
        end = Quaternion::Euler(endEuler);
        break;
      case RotateMode::FastBeyond360:
        endEuler = relative ? startEuler + to : to;
        end = Quaternion::Euler(endEuler);
        break;
      case RotateMode::LocalAxisAdd:
        // Multiplying on the right turns about the object's own axes. The relative flag plays no
        // part in this mode.
        end = start * Quaternion::Euler(to);
        break;
    }
  }
  void Apply(float e, int increment) override {
    Transform* t = target.get();
    if (!t) return;
    const bool atEnd = e == 1.0f && increment == 0;
    const float k = static_cast<float>(increment) + e;
    Quaternion q;
    switch (mode) {
      case RotateMode::Fast:
        q = atEnd ? end : Quaternion::SlerpUnclamped(start, end, e);
        // The slerp covers only the current pass; the full start-to-end turn is then applied
        // increment times on top. From 0 to 90 degrees about one axis, with increment 2 and e =
        // 0.5, that is 180 + 45 = 225 degrees.
        if (increment != 0) q = Power(end * Quaternion::Inverse(start), increment) * q;
        break;
      case RotateMode::FastBeyond360:
        // Lerping the angles themselves keeps full turns: from 0 to 720 degrees, k = 0.25 gives
        // 180.
        q = atEnd ? end : Quaternion::Euler(startEuler + (endEuler - startEuler) * k);
        break;
      case RotateMode::LocalAxisAdd:
        q = atEnd ? end : start * Quaternion::Euler(to * k);
        break;
    }
    if (local) t->SetLocalRotation(q);
    else t->SetRotation(q);
  }
};

// Tweens any float through two functions. It holds no reference to an object, so whatever the
// functions capture must outlive the tween or be tied to it with SetLink.
struct FloatCore final : TweenCore {
  std::function<float()> getter;
  std::function<void(float)> setter;
  float to = 0.0f, start = 0.0f, end = 0.0f;

  void Capture() override {
    start = getter ? getter() : 0.0f;
    end = relative ? start + to : to;
  }
  void Apply(float e, int increment) override {
    if (!setter) return;
    setter((e == 1.0f && increment == 0) ? end : start + (end - start) * (static_cast<float>(increment) + e));
  }
  // Clearing the functions destroys what they captured, even if a handle still keeps this core
  // alive.
  void Release() override {
    TweenCore::Release();
    getter = nullptr;
    setter = nullptr;
  }
};

template <class Core>
std::shared_ptr<Core> Make(float duration) {
  auto c = std::make_shared<Core>();
  c->duration = Seconds(duration, "duration");
  return c;
}

// Add must run before the move, which leaves c empty. The tween is registered before the caller
// chains its settings, which works because its first step comes on the next frame.
template <class Core>
Tween Start(std::shared_ptr<Core> c) {
  TweenSystem::Current().Add(c);
  return Tween(std::move(c));
}

Tween MakeVector(Transform& t, VectorKind kind, int axis, const Vector3& to, float duration) {
  auto c = Make<VectorCore>(duration);
  BindTarget(*c, t);
  c->target = &t;
  c->kind = kind;
  c->axis = axis;
  c->to = to;
  return Start(std::move(c));
}

Tween MakeRotation(Transform& t, bool local, const Vector3& euler, float duration, RotateMode mode) {
  auto c = Make<RotationCore>(duration);
  BindTarget(*c, t);
  c->target = &t;
  c->local = local;
  c->mode = mode;
  c->to = euler;
  return Start(std::move(c));
}

// The other components do not matter: the core gets the same axis, and Apply copies only that
// component.
Vector3 Axis(int axis, float v) {
  Vector3 r;
  r[axis] = v;
  return r;
}

// Refuses what cannot join a sequence's timeline, with the reason.
bool Adoptable(SequenceCore* seq, const std::shared_ptr<TweenCore>& t, const char* call) {
  auto refuse = [call](const char* why) {
    Log::Warning(std::string("Sequence.") + call + ": " + why + "; ignored");
    return false;
  };
  // An empty sequence handle arrives here as null and is ignored without a warning.
  if (!seq) return false;
  if (!seq->active) return refuse("the sequence was killed");
  if (seq->started || seq->position > 0.0) return refuse("the sequence has already started");
  if (!t) return refuse("the tween is empty");
  if (!t->active) return refuse("the tween was killed");
  if (t->parent) return refuse("the tween is already in a sequence");
  // Both tests are needed: a tween still waiting out its delay has moved its position but has not
  // started.
  if (t->started || t->position > 0.0) return refuse("the tween has already started");
  // Walks up from the sequence through its parents. If A is already inside B, appending B to A
  // meets B on the way up and is refused.
  for (const TweenCore* p = seq; p; p = p->parent)
    if (p == t.get()) return refuse("a sequence cannot hold itself");
  // The sequence's length is built from the lengths of its items, so an endless one is cut to a
  // single loop. This comes after all the refusals, so a refused tween keeps its loops.
  if (t->endless()) {
    Log::Warning(std::string("Sequence.") + call + ": endless loops inside a sequence play once");
    t->loops = 1;
  }
  return true;
}

// Call only after Adoptable has agreed. Items stay in the order they were added, not in order of
// time, since Insert may place a later one earlier.
void Adopt(SequenceCore* seq, const std::shared_ptr<TweenCore>& t, double at) {
  at = std::max(0.0, at);
  t->parent = seq;
  // Undoes an earlier Pause, because Play is refused once the parent is set.
  t->playing = true;
  seq->items.push_back(SequenceCore::Item{at, t, nullptr});
  seq->lastStart = at;
  // The length only grows: in a 2 second sequence, a 1 second tween inserted at 0.5 ends at 1.5
  // and leaves it at 2.
  seq->duration = static_cast<float>(std::max(static_cast<double>(seq->duration), at + t->FullDuration()));
}

}  // namespace

// ---- handle calls -------------------------------------------------------------------------

template <class Self> Self TweenHandle<Self>::SetEase(Ease ease) {
  // Overshoot and period keep the values from earlier calls.
  if (core_) core_->ease = ease;
  return Me();
}
template <class Self> Self TweenHandle<Self>::SetEase(Ease ease, float overshootOrAmplitude) {
  if (core_) {
    core_->ease = ease;
    core_->overshoot = overshootOrAmplitude;
  }
  return Me();
}
template <class Self> Self TweenHandle<Self>::SetEase(Ease ease, float amplitude, float period) {
  if (core_) {
    core_->ease = ease;
    core_->overshoot = amplitude;
    core_->period = period;
  }
  return Me();
}
template <class Self> Self TweenHandle<Self>::SetLoops(int loops, LoopType type) {
  if (!core_) return Me();
  // A sequence took this tween's length into its own when the tween joined and does not work it
  // out again, so loops and delay are fixed from then on.
  if (core_->parent || core_->started) {
    Log::Warning("Tween.SetLoops: the tween has started or is in a sequence; loops unchanged");
    return Me();
  }
  // 0 becomes 1, and -5 becomes -1.
  core_->loops = loops < 0 ? -1 : std::max(1, loops);
  core_->loopType = type;
  return Me();
}
template <class Self> Self TweenHandle<Self>::SetDelay(float seconds) {
  if (!core_) return Me();
  if (core_->parent || core_->started) {
    Log::Warning("Tween.SetDelay: the tween has started or is in a sequence; delay unchanged");
    return Me();
  }
  core_->delay = Seconds(seconds, "delay");
  return Me();
}
template <class Self> Self TweenHandle<Self>::SetRelative(bool relative) {
  // The flag is read in Capture, so changing it afterwards does not move an end already captured.
  if (core_) core_->relative = relative;
  return Me();
}
template <class Self> Self TweenHandle<Self>::SetAutoKill(bool autoKill) {
  if (core_) core_->autoKill = autoKill;
  return Me();
}
template <class Self> Self TweenHandle<Self>::OnComplete(std::function<void()> fn) {
  // Replaces any earlier callback; a killed tween does not take one.
  if (core_ && core_->active) core_->onComplete = std::move(fn);
  return Me();
}
template <class Self> Self TweenHandle<Self>::SetLink(const Object& owner) {
  if (core_) core_->linkCell = owner.aliveCell();
  return Me();
}
template <class Self> Self TweenHandle<Self>::Pause() {
  if (core_ && !Nested(core_.get(), "Pause")) core_->playing = false;
  return Me();
}
template <class Self> Self TweenHandle<Self>::Play() {
  if (!core_ || Nested(core_.get(), "Play") || !core_->active) return Me();
  // A completed tween has nothing left to play, so it has to be rewound first.
  if (core_->complete) Restart();
  else core_->playing = true;
  return Me();
}
template <class Self> void TweenHandle<Self>::Restart() {
  if (!core_ || Nested(core_.get(), "Restart") || !core_->active) return;
  core_->Rewind();
  core_->playing = true;
}
template <class Self> void TweenHandle<Self>::Complete() {
  if (!core_ || Nested(core_.get(), "Complete") || !core_->active || core_->endless()) return;
  auto c = core_;  // the callback may drop the caller's handle
  c->GotoGuarded(c->FullDuration());
  // The state is read again because the callback may have killed or restarted the tween, and a
  // restarted one must not be killed here.
  if (c->active && c->complete && c->autoKill) c->Kill();
}
template <class Self> void TweenHandle<Self>::Kill(bool complete) {
  if (!core_ || Nested(core_.get(), "Kill") || !core_->active) return;
  auto c = core_;
  // A kept tween that has already completed skips this, so its callback does not run a second
  // time.
  if (complete && !c->endless() && !c->complete) c->GotoGuarded(c->FullDuration());
  c->Kill();
}
template <class Self> bool TweenHandle<Self>::IsActive() const { return core_ && core_->active; }
template <class Self> bool TweenHandle<Self>::IsPlaying() const {
  return core_ && core_->active && core_->playing && !core_->complete;
}
template <class Self> bool TweenHandle<Self>::IsComplete() const { return core_ && core_->complete; }
template <class Self> float TweenHandle<Self>::Elapsed() const {
  return core_ ? static_cast<float>(core_->position) : 0.0f;
}
template <class Self> WaitUntil TweenHandle<Self>::WaitForCompletion() const {
  // The condition holds its own share of the core, so it can still be tested after the handle is
  // gone. A null core counts as done.
  std::shared_ptr<TweenCore> c = core_;
  return WaitUntil([c] { return !c || !c->active || c->complete; });
}

// The member templates are defined in this file, so a new handle type needs its own line here and
// a matching extern declaration in the header.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

// ---- sequences ------------------------------------------------------------------------------

Sequence Sequence::Append(const Tween& tween) {
  auto* seq = dynamic_cast<SequenceCore*>(core_.get());
  // Adoptable rejects a null seq before seq->duration is read. Starting empty, appending 1 and
  // then 2 seconds puts the second tween at 1 and the length at 3; joining 3 seconds then starts
  // at 1 and makes the length 4.
  if (Adoptable(seq, tween.core(), "Append")) Adopt(seq, tween.core(), seq->duration);
  return *this;
}
Sequence Sequence::Join(const Tween& tween) {
  auto* seq = dynamic_cast<SequenceCore*>(core_.get());
  if (Adoptable(seq, tween.core(), "Join")) Adopt(seq, tween.core(), seq->lastStart);
  return *this;
}
Sequence Sequence::Insert(float atSeconds, const Tween& tween) {
  auto* seq = dynamic_cast<SequenceCore*>(core_.get());
  if (Adoptable(seq, tween.core(), "Insert")) Adopt(seq, tween.core(), Seconds(atSeconds, "insert time"));
  return *this;
}
Sequence Sequence::AppendInterval(float seconds) {
  auto* seq = dynamic_cast<SequenceCore*>(core_.get());
  if (!seq) return *this;
  if (seq->started || !seq->active) {
    Log::Warning("Sequence.AppendInterval: the sequence has started or was killed; ignored");
    return *this;
  }
  // Taken before the length grows, so a Join after the gap starts where the gap starts. With
  // length 2 and an interval of 1, Join starts at 2 and Append at 3.
  seq->lastStart = seq->duration;
  seq->duration += Seconds(seconds, "interval");
  return *this;
}
Sequence Sequence::AppendCallback(std::function<void()> fn) {
  auto* seq = dynamic_cast<SequenceCore*>(core_.get());
  if (!seq) return *this;
  if (seq->started || !seq->active) {
    Log::Warning("Sequence.AppendCallback: the sequence has started or was killed; ignored");
    return *this;
  }
  seq->lastStart = seq->duration;
  // A callback takes no time: the length stays the same, and the next Append starts at this same
  // moment.
  seq->items.push_back(SequenceCore::Item{seq->duration, nullptr, std::move(fn)});
  return *this;
}
float Sequence::Duration() const { return core_ ? core_->duration : 0.0f; }

// ---- factories ------------------------------------------------------------------------------

namespace Tweens {

Tween Move(Transform& t, const Vector3& to, float d) { return MakeVector(t, VectorKind::Position, -1, to, d); }
Tween MoveX(Transform& t, float to, float d) { return MakeVector(t, VectorKind::Position, 0, Axis(0, to), d); }
Tween MoveY(Transform& t, float to, float d) { return MakeVector(t, VectorKind::Position, 1, Axis(1, to), d); }
Tween MoveZ(Transform& t, float to, float d) { return MakeVector(t, VectorKind::Position, 2, Axis(2, to), d); }
Tween LocalMove(Transform& t, const Vector3& to, float d) {
  return MakeVector(t, VectorKind::LocalPosition, -1, to, d);
}
Tween LocalMoveX(Transform& t, float to, float d) {
  return MakeVector(t, VectorKind::LocalPosition, 0, Axis(0, to), d);
}
Tween LocalMoveY(Transform& t, float to, float d) {
  return MakeVector(t, VectorKind::LocalPosition, 1, Axis(1, to), d);
}
Tween LocalMoveZ(Transform& t, float to, float d) {
  return MakeVector(t, VectorKind::LocalPosition, 2, Axis(2, to), d);
}
Tween Rotate(Transform& t, const Vector3& euler, float d, RotateMode mode) {
  return MakeRotation(t, false, euler, d, mode);
}
Tween LocalRotate(Transform& t, const Vector3& euler, float d, RotateMode mode) {
  return MakeRotation(t, true, euler, d, mode);
}
Tween Scale(Transform& t, const Vector3& to, float d) { return MakeVector(t, VectorKind::LocalScale, -1, to, d); }
Tween Scale(Transform& t, float uniform, float d) {
  return MakeVector(t, VectorKind::LocalScale, -1, Vector3{uniform, uniform, uniform}, d);
}

Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float d) {
  if (!getter || !setter) Log::Warning("Tweens::To: a getter and a setter are both needed; the tween changes nothing");
  auto c = Make<FloatCore>(d);
  c->getter = std::move(getter);
  c->setter = std::move(setter);
  c->to = to;
  return Start(std::move(c));
}

// Starts with no items and no target; its length comes from what is added. The class is written
// dl::Sequence because this function hides its name inside Tweens.
dl::Sequence Sequence() {
  auto c = std::make_shared<SequenceCore>();
  TweenSystem::Current().Add(c);
  return dl::Sequence(std::move(c));
}

// Unlike the factories, this looks the system up in a way that may find none, so calling it with
// no engine or tween system returns 0.
int Kill(const Object& target, bool complete) {
  Engine* e = Engine::TryCurrent();
  TweenSystem* s = e ? e->FindSystem<TweenSystem>() : nullptr;
  return s ? s->Kill(target, complete) : 0;
}

bool IsTweening(const Object& target) {
  Engine* e = Engine::TryCurrent();
  TweenSystem* s = e ? e->FindSystem<TweenSystem>() : nullptr;
  return s && s->IsTweening(target);
}

int KillAll() {
  Engine* e = Engine::TryCurrent();
  TweenSystem* s = e ? e->FindSystem<TweenSystem>() : nullptr;
  return s ? s->KillAll() : 0;
}

}  // namespace Tweens
}  // namespace dl
