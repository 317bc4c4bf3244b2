// Scene: routines and delayed calls.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneEntries.h"

namespace dl {

using scene_detail::kTimeSlack;

// ---- routines ----------------------------------------------------------------------

RoutineHandle Scene::StartRoutine(Behaviour& owner, Routine r) {
  // Release hands the coroutine frame to this function, so each path from here must either store
  // the handle or destroy it.
  Routine::Handle h = r.Release();
  if (!h) return {};
  if (!*owner.cell_ || !owner.gameObject().activeInHierarchy_) {
    Log::Warning("StartRoutine: '" + owner.gameObject().name() + "' is inactive; the routine was not started");
    h.destroy();
    return {};
  }
  auto e = std::make_unique<RoutineEntry>();
  e->id = ++nextRoutineId_;
  e->owner = &owner;
  e->h = h;
  RoutineEntry* entry = e.get();
  // The entry is listed and counted before its first step, so a stop called from inside that step
  // finds it and the count stays balanced.
  routines_.push_back(std::move(e));
  ++owner.routineCount_;
  RoutineHandle handle{entry->id};
  // The first step runs at once, up to the first suspension. The raw entry pointer survives
  // routines started inside it: the vector may reallocate, but each entry has its own allocation.
  entry->running = true;
  entry->h.resume();
  entry->running = false;
  if (entry->h.done() || entry->dead) {
    entry->h.destroy();
    entry->h = {};
    // A stop during the step has already lowered the owner's count; only a routine that finished
    // by itself is counted off here.
    if (!entry->dead) --entry->owner->routineCount_;
    entry->dead = true;
  }
  return handle;
}

void Scene::KillRoutinesOf(Behaviour& b) {
  if (b.routineCount_ == 0) return;
  for (auto& e : routines_) {
    if (e->owner != &b || e->dead) continue;
    e->dead = true;
    --b.routineCount_;
    // A coroutine may be destroyed only while suspended. A running one is just marked dead, and
    // the code that resumed it destroys the handle once control returns.
    if (!e->running && e->h) {
      e->h.destroy();
      e->h = {};
    }
  }
}

void Scene::StopRoutine(Behaviour& owner, RoutineHandle h) {
  if (!h) return;
  for (auto& e : routines_) {
    if (e->id != h.id || e->dead) continue;
    if (e->owner != &owner) {
      Log::Warning("StopRoutine: the routine belongs to another component; stopped anyway");
    }
    e->dead = true;
    // The count belongs to the entry's real owner, which may differ from the caller.
    --e->owner->routineCount_;
    if (!e->running && e->h) {
      e->h.destroy();
      e->h = {};
    }
    return;
  }
}

void Scene::StopAllRoutines(Behaviour& owner) { KillRoutinesOf(owner); }

bool Scene::IsRoutineRunning(RoutineHandle h) const {
  if (!h) return false;
  // A dead entry and an id no longer listed both give false, so erasing dead entries does not
  // change the answer.
  for (auto& e : routines_)
    if (e->id == h.id) return !e->dead;
  return false;
}

int Scene::runningRoutineCount() const {
  int n = 0;
  for (auto& e : routines_)
    if (!e->dead) ++n;
  return n;
}

void Scene::ResumeRoutines() {
  const int frame = Time::frameCount();
  // The size is fixed up front: routines started during this pass have already run their first
  // step and wait for a later pass.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->dead || !e->h) continue;
    auto& w = e->h.promise().wait;
    // A wait is tested only after its stored frame has passed: one holding frame 10 is first
    // looked at in frame 11.
    if (frame <= w.frame) continue;
    bool ready = true;
    switch (w.kind) {
      case Routine::WaitState::Kind::None:
      case Routine::WaitState::Kind::NextFrame: ready = true; break;
      case Routine::WaitState::Kind::Seconds: ready = Time::timeAsDouble() + kTimeSlack >= w.target; break;
      case Routine::WaitState::Kind::RealSeconds: ready = Time::realtimeAsDouble() + kTimeSlack >= w.target; break;
      case Routine::WaitState::Kind::Until: ready = !w.pred || w.pred(); break;
      case Routine::WaitState::Kind::While: ready = !w.pred || !w.pred(); break;
      case Routine::WaitState::Kind::Routine: ready = !IsRoutineRunning(RoutineHandle{w.routineId}); break;
    }
    // The predicate can stop this same routine, so dead is tested again before resuming.
    if (!ready || e->dead) continue;
    e->running = true;
    e->h.resume();
    e->running = false;
    if (e->h.done() || e->dead) {
      e->h.destroy();
      e->h = {};
      if (!e->dead) --e->owner->routineCount_;
      e->dead = true;
    }
  }
  // Dead entries are dropped after the loop, so indexes stay valid while routines stop each other.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::unique_ptr<RoutineEntry>& e) { return e->dead && !e->running; }),
                  routines_.end());
}

// ---- delayed calls ---------------------------------------------------------------------

void Scene::AddInvoke(Behaviour& owner, std::string name, float delay, float repeat, std::function<void()> fn) {
  auto e = std::make_unique<InvokeEntry>();
  e->owner = &owner;
  e->name = std::move(name);
  // A negative delay counts as zero. Even then the call waits for a later frame, because
  // RunInvokes skips entries whose stored frame is the current one.
  e->due = Time::timeAsDouble() + std::max(0.0f, delay);
  e->repeat = repeat;
  e->frame = Time::frameCount();
  e->fn = std::move(fn);
  invokes_.push_back(std::move(e));
}

void Scene::CancelInvokes(Behaviour& owner, std::string_view name, bool all) {
  // Entries are only marked, since a delayed call may cancel others while RunInvokes is walking
  // the list.
  for (auto& e : invokes_)
    if (e->owner == &owner && (all || e->name == name)) e->dead = true;
}

bool Scene::HasInvoke(const Behaviour& owner, std::string_view name, bool any) const {
  for (auto& e : invokes_)
    if (!e->dead && e->owner == &owner && (any || e->name == name)) return true;
  return false;
}

void Scene::RunInvokes() {
  const int frame = Time::frameCount();
  const double now = Time::timeAsDouble();
  const size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    InvokeEntry* e = invokes_[i].get();
    if (e->dead || frame <= e->frame || now + kTimeSlack < e->due) continue;
    if (e->repeat > 0) {
      // The next time is counted from the due time, not from now, so small delays do not add up.
      // After a long gap missed calls collapse into one: due 1.0, repeat 0.5 and now 3.0 gives
      // 1.5, which is past, so due becomes 3.5.
      e->due += e->repeat;
      if (e->due + kTimeSlack < now) e->due = now + e->repeat;
    } else {
      // Marked before the call, so HasInvoke already returns false for a one-shot inside its own
      // function.
      e->dead = true;
    }
    auto fn = e->fn;  // the call may cancel or add delayed calls
    if (fn) fn();
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                [](const std::unique_ptr<InvokeEntry>& e) { return e->dead; }),
                 invokes_.end());
}

}  // namespace dl
