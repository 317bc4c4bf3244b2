// A fresh engine per test with a captured log and helpers to build small scenes and step frames.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"

namespace dl::test {

class EngineTest : public ::testing::Test {
 protected:
  Engine engine;
  LogCapture log;

  Scene& scene() { return engine.scene(); }
  SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
    return scene().CreateObject(name, parent ? &parent->transform() : nullptr);
  }
  /// n frames of dt (default 60 fps).
  void Step(int n = 1, float dt = 1.0f / 60.0f) { engine.StepFrames(n, dt); }
  /// Frames of dt until at least seconds of game time have passed.
  void StepSeconds(float seconds, float dt = 1.0f / 60.0f) {
    int n = static_cast<int>(seconds / dt + 0.5f);
    engine.StepFrames(n, dt);
  }
  // Shut down here, while the derived fixture's members (traces, counters) still exist.
  void TearDown() override {
    engine.Shutdown();
    if (HasFailure()) {
      for (const auto& l : log.lines) std::fprintf(stderr, "  log[%s] %s\n", LogLevelName(l.level), l.text.c_str());
    }
  }
};

}  // namespace dl::test
