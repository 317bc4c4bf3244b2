// The scene's routine and delayed-call records, shared by Scene.cpp and SceneRoutines.cpp. Internal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/Scene.h"

namespace dl {

namespace scene_detail {
// Waits compare accumulated time; a little slack keeps 6 x (1/60) from missing 0.1 s.
inline constexpr double kTimeSlack = 1e-6;
}  // namespace scene_detail

struct Scene::RoutineEntry {
  uint64_t id = 0;
  Behaviour* owner = nullptr;
  Routine::Handle h{};
  bool dead = false;
  bool running = false;
};

struct Scene::InvokeEntry {
  Behaviour* owner = nullptr;
  std::string name;
  double due = 0;
  float repeat = 0;
  int frame = 0;
  std::function<void()> fn;
  bool dead = false;
};

}  // namespace dl
