// Routines: timed behaviour written as C++20 coroutines.
//
//   Routine Fire() { co_await WaitSeconds(1.5f); Shoot(); co_await NextFrame(); ... }
//   RoutineHandle h = StartRoutine(Fire());
//
// StartRoutine runs the body at once up to its first wait. The scene resumes waiting routines once a frame,
// after OnUpdate, and never in the frame the wait began. A routine belongs to the behaviour that started it:
// it keeps running while that behaviour is disabled, and ends for good (its frame destroyed, never resumed)
// when the behaviour's object is switched off or destroyed, or on StopRoutine.
//
// Waits: WaitSeconds (game time; resumes on the first frame whose elapsed time reaches it), WaitRealSeconds,
// NextFrame, WaitUntil(pred), WaitWhile(pred), and a RoutineHandle (until that routine ends). Other layers build
// their waits on WaitUntil (tween completion, scene load, web request).
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace dl {

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
};
struct WaitRealSeconds {
  explicit WaitRealSeconds(float s) : seconds(s) {}
  float seconds;
};
struct NextFrame {};
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
};
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
};

class Routine {
 public:
  struct WaitState {
    enum class Kind { None, NextFrame, Seconds, RealSeconds, Until, While, Routine };
    Kind kind = Kind::None;
    double target = 0;
    int frame = 0;
    uint64_t routineId = 0;
    std::function<bool()> pred;
  };
  struct Awaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };
  struct promise_type {
    WaitState wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    Awaiter await_transform(WaitSeconds w);
    Awaiter await_transform(WaitRealSeconds w);
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(WaitUntil w);
    Awaiter await_transform(WaitWhile w);
    Awaiter await_transform(RoutineHandle h);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

}  // namespace dl
