/*
 * Turns each co_await of a supported wait into plain data that a scheduler can poll. An
 * await_transform overload overwrites the promise's wait state and returns an Awaiter that always
 * suspends, so nothing here decides when a routine resumes. Exceptions that leave a routine body
 * are logged and end that routine.
 */
#include "engine/scene/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace dl {

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    // Rethrowing the exception in flight recovers its type, so what() can be logged where there is
    // one.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine ended by an unknown exception");
  }
}

Routine::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
  wait = {};
  wait.kind = WaitState::Kind::Seconds;
  // An absolute deadline: at game time 10.0, WaitSeconds(1.5f) stores 11.5.
  wait.target = Time::timeAsDouble() + static_cast<double>(w.seconds);
  // Records the frame the wait began in, so a scheduler can avoid resuming in that same frame.
  wait.frame = Time::frameCount();
  return {};
}
Routine::Awaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
  wait = {};
  wait.kind = WaitState::Kind::RealSeconds;
  wait.target = Time::realtimeAsDouble() + static_cast<double>(w.seconds);
  wait.frame = Time::frameCount();
  return {};
}
Routine::Awaiter Routine::promise_type::await_transform(NextFrame) {
  wait = {};
  wait.kind = WaitState::Kind::NextFrame;
  wait.frame = Time::frameCount();
  return {};
}
Routine::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
  wait = {};
  wait.kind = WaitState::Kind::Until;
  wait.pred = std::move(w.pred);
  wait.frame = Time::frameCount();
  return {};
}
Routine::Awaiter Routine::promise_type::await_transform(WaitWhile w) {
  wait = {};
  wait.kind = WaitState::Kind::While;
  wait.pred = std::move(w.pred);
  wait.frame = Time::frameCount();
  return {};
}
Routine::Awaiter Routine::promise_type::await_transform(RoutineHandle h) {
  wait = {};
  wait.kind = WaitState::Kind::Routine;
  wait.routineId = h.id;
  wait.frame = Time::frameCount();
  return {};
}

}  // namespace dl
