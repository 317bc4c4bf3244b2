// Game time, read the way game code expects (Time::deltaTime() ...). The engine's frame loop is the
// only writer. During a fixed step deltaTime() is the fixed step. Real time advances by the unscaled frame
// length, so headless runs stay deterministic.
#pragma once

namespace dl {

struct TimeState {
  double time = 0;           // scaled, since start (not reset per scene)
  double unscaledTime = 0;
  double realtime = 0;
  double fixedTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  int frameCount = 0;
  bool inFixedTimeStep = false;
};

class Time {
 public:
  static float time() { return static_cast<float>(s_.time); }
  static double timeAsDouble() { return s_.time; }
  static float deltaTime() { return s_.inFixedTimeStep ? s_.fixedDeltaTime : s_.deltaTime; }
  static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
  static float unscaledTime() { return static_cast<float>(s_.unscaledTime); }
  static float realtimeSinceStartup() { return static_cast<float>(s_.realtime); }
  static double realtimeAsDouble() { return s_.realtime; }
  static float fixedTime() { return static_cast<float>(s_.fixedTime); }
  static float fixedDeltaTime() { return s_.fixedDeltaTime; }
  static void SetFixedDeltaTime(float v) { if (v > 0) s_.fixedDeltaTime = v; }
  static float timeScale() { return s_.timeScale; }
  static void SetTimeScale(float v) { s_.timeScale = v < 0 ? 0 : v; }
  static int frameCount() { return s_.frameCount; }
  static bool inFixedTimeStep() { return s_.inFixedTimeStep; }
  /// Engine side: the single writer.
  static TimeState& State() { return s_; }
  static void Reset() { s_ = TimeState{}; }

 private:
  static inline TimeState s_{};
};

}  // namespace dl
