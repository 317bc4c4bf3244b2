#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace dl::detail {

namespace {
constexpr double kEndSlack = 1e-6;  // frame-time sums land a hair short of a tween's end

// Where a playhead (time past the delay) falls among the loops of one pass of `duration`: the pass, the time
// within it (the whole pass once ended) and whether the last pass is done. Tweens and sequences share it.
struct LoopPosition {
  int loop = 0;
  double within = 0;
  bool end = false;
};
LoopPosition Locate(double local, float duration, int loops, bool endless, bool& warnedZeroLoop,
                    const char* zeroLoopWarning) {
  LoopPosition p;
  if (duration <= 0.0f) {
    if (endless && !warnedZeroLoop) {
      Log::Warning(zeroLoopWarning);
      warnedZeroLoop = true;
    }
    p.loop = endless ? 0 : loops - 1;
    p.end = true;
  } else if (!endless && local + kEndSlack >= static_cast<double>(duration) * loops) {
    p.loop = loops - 1;
    p.within = duration;
    p.end = true;
  } else {
    const double n = std::min(std::floor(local / duration), 1e9);
    p.loop = static_cast<int>(n);
    p.within = std::clamp(local - n * duration, 0.0, static_cast<double>(duration));
  }
  return p;
}
constexpr int kMaxLoopsPerStep = 1000;

bool Alive(const std::shared_ptr<Object*>& cell) { return !cell || *cell; }
bool Is(const std::shared_ptr<Object*>& cell, const Object& o) { return cell && *cell == &o; }
}  // namespace

double TweenCore::FullDuration() const {
  if (endless()) return std::numeric_limits<double>::infinity();
  return static_cast<double>(delay) + static_cast<double>(duration) * loops;
}

void TweenCore::ApplyLoop(int loop, float frac) {
  const bool backward = loopType == LoopType::Yoyo && loop % 2 == 1;
  const int increment = loopType == LoopType::Incremental ? loop : 0;
  Apply(Eased(backward ? 1.0f - frac : frac), increment);
}

void TweenCore::Goto(double t) {
  position = t;
  if (t < delay) {
    if (started && !atStart) {
      ApplyLoop(0, 0.0f);
      atStart = true;
    }
    complete = false;
    return;
  }
  if (!started) {
    started = true;
    Capture();
  }
  atStart = false;
  const LoopPosition at = Locate(t - delay, duration, loops, endless(), warnedZeroLoop,
                                "Tween: endless loops of a tween with no duration; it plays once");
  const int loop = at.loop;
  const bool end = at.end;
  const float frac = end ? 1.0f : std::clamp(static_cast<float>(at.within / duration), 0.0f, 1.0f);
  // Already showing its end: a finished tween in a sequence must not overwrite the tweens after it.
  if (end && complete) return;
  ApplyLoop(loop, frac);
  if (end) {
    if (!complete) FireComplete();
  } else {
    complete = false;
  }
}

void TweenCore::Rewind() {
  if (started && !atStart) {
    ApplyLoop(0, 0.0f);
    atStart = true;
  }
  position = 0.0;
  complete = false;
}

bool TweenCore::TargetsAlive() const { return Alive(targetCell) && Alive(ownerCell) && Alive(linkCell); }

bool TweenCore::Targets(const Object& o) const { return Is(targetCell, o) || Is(ownerCell, o) || Is(linkCell, o); }

void TweenCore::Release() { onComplete = nullptr; }

void TweenCore::GotoGuarded(double t) {
  ++busy;
  Goto(t);
  --busy;
  if (!active && busy == 0) Release();
}

void TweenCore::Kill() {
  if (!active) return;
  active = false;
  playing = false;
  if (busy == 0) Release();
}

void TweenCore::FireComplete() {
  complete = true;
  if (onComplete) {
    auto fn = onComplete;  // the callback may kill this tween, which drops onComplete
    fn();
  }
}

// ---- sequences ---------------------------------------------------------------------------

void SequenceCore::Goto(double t) {
  position = t;
  if (t < delay) {
    complete = false;
    return;
  }
  started = true;
  atStart = false;
  const LoopPosition at = Locate(t - delay, duration, loops, endless(), warnedZeroLoop,
                                "Sequence: endless loops of an empty timeline; it plays once");
  const int loop = at.loop;
  const bool end = at.end;
  const double s = at.within;
  if (end && complete) return;
  int passes = 0;
  while (currentLoop < loop) {
    Drive(currentLoop, duration);  // finish the pass under way
    if (!active) return;
    ++currentLoop;
    if (++passes >= kMaxLoopsPerStep) currentLoop = loop;  // a huge step: skip the passes in between
    BeginLoop(currentLoop);
  }
  Drive(loop, s);
  if (!active) return;
  if (end) {
    if (!complete) FireComplete();
  } else {
    complete = false;
  }
}

void SequenceCore::BeginLoop(int loop) {
  if (loopType == LoopType::Yoyo) {
    // Children stay where the last pass left them and are driven back (or forth) from there.
    if (loop % 2 == 0) previousTime = -1.0;
    return;
  }
  for (size_t i = items.size(); i-- > 0;)
    if (items[i].tween) items[i].tween->Rewind();
  previousTime = -1.0;
}

void SequenceCore::Drive(int loop, double s) {
  const bool backward = loopType == LoopType::Yoyo && loop % 2 == 1;
  if (backward) {
    const double p = duration - s;
    for (size_t i = items.size(); i-- > 0 && active;)
      if (items[i].tween) items[i].tween->Goto(p - items[i].at);
    return;
  }
  for (size_t i = 0; i < items.size() && active; ++i) {
    Item& it = items[i];
    if (it.tween) {
      it.tween->Goto(s - it.at);
    } else if (it.callback && previousTime < it.at && it.at <= s) {
      auto fn = it.callback;  // it may be released by a Kill inside the call
      fn();
    }
  }
  previousTime = s;
}

void SequenceCore::Rewind() {
  for (size_t i = items.size(); i-- > 0;)
    if (items[i].tween) items[i].tween->Rewind();
  currentLoop = 0;
  previousTime = -1.0;
  position = 0.0;
  complete = false;
}

bool SequenceCore::TargetsAlive() const {
  if (!TweenCore::TargetsAlive()) return false;
  for (const Item& it : items)
    if (it.tween && !it.tween->TargetsAlive()) return false;
  return true;
}

bool SequenceCore::Targets(const Object& o) const {
  if (TweenCore::Targets(o)) return true;
  for (const Item& it : items)
    if (it.tween && it.tween->Targets(o)) return true;
  return false;
}

bool SequenceCore::Anchored() const {
  if (TweenCore::Anchored()) return true;
  for (const Item& it : items)
    if (it.tween && it.tween->Anchored()) return true;
  return false;
}

void SequenceCore::Release() {
  TweenCore::Release();
  for (Item& it : items) {
    if (it.tween) {
      it.tween->active = false;
      it.tween->playing = false;
      it.tween->Release();
    }
  }
  items.clear();
}

}  // namespace dl::detail
