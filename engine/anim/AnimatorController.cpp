/*
 * Builds the tables an animator reads and keeps the map from names to shared controllers. Content
 * adds states, chains events and transitions onto the returned references, then registers the
 * controller for loading by name. Bad times, lengths and defaults are corrected as they come in,
 * so the stored values are finite. States are found by name through a linear search, and the index
 * found is what state() takes.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"

namespace dl {

AnimatorState& AnimatorState::AddEvent(float time, std::string functionName) {
  float t = std::isfinite(time) ? time : 0.0f;
  // A non-finite time has already become 0 in t, which passes the range test, so time itself is
  // tested again to get the warning logged.
  if (t < 0.0f || t > length || !std::isfinite(time)) {
    Log::Warning("AnimatorState '" + name + "': event '" + functionName + "' lies outside the state; moved into it");
    t = std::clamp(t, 0.0f, length);
  }
  events.push_back(AnimationEvent{t, std::move(functionName)});
  // The sort is stable, so events at the same time keep the order they were added: 0.5, 0.2, 0.5
  // becomes 0.2, then the first 0.5, then the second.
  std::stable_sort(events.begin(), events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return *this;
}

AnimatorState& AnimatorState::AddTransition(std::string parameter, std::string target, bool value) {
  transitions.push_back(AnimatorTransition{std::move(parameter), value, std::move(target)});
  return *this;
}

AnimatorState& AnimatorState::AddExitTransition(std::string target) {
  // The empty parameter name is what marks an exit transition.
  transitions.push_back(AnimatorTransition{{}, true, std::move(target)});
  return *this;
}

AnimatorState& AnimatorController::AddState(std::string name, float length, bool loop) {
  for (AnimatorState& s : states_) {
    if (s.name == name) {
      Log::Warning("AnimatorController '" + name_ + "': state '" + name + "' already exists");
      // The existing state keeps its own length and loop flag; the ones passed in are dropped.
      return s;
    }
  }
  if (!std::isfinite(length) || length < 0.0f) {
    Log::Warning("AnimatorController '" + name_ + "': state '" + name + "' has a bad length; using 0");
    length = 0.0f;
  }
  AnimatorState s;
  s.name = std::move(name);
  s.length = length;
  // A state of length 0 has no pass to repeat, so it is stored as non-looping even when loop was
  // asked for.
  s.loop = loop && length > 0.0f;
  states_.push_back(std::move(s));
  return states_.back();
}

void AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type, float defaultValue) {
  if (!std::isfinite(defaultValue)) defaultValue = 0.0f;
  AnimatorControllerParameter p;
  p.name = std::move(name);
  p.type = type;
  p.defaultFloat = defaultValue;
  // Clamped before the cast, because converting a float outside int's range is undefined. The cast
  // cuts towards zero, so 2.7 gives 2.
  p.defaultInt = static_cast<int>(std::clamp(defaultValue, -2.0e9f, 2.0e9f));
  // A trigger starts unset whatever default it was given.
  p.defaultBool = defaultValue != 0.0f && type == AnimatorControllerParameterType::Bool;
  for (auto& q : parameters_) {
    if (q.name == p.name) {
      // Declaring a name again replaces the entry in place, type included, so names stay unique.
      q = std::move(p);
      return;
    }
  }
  parameters_.push_back(std::move(p));
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

const AnimatorState* AnimatorController::GetState(std::string_view name) const {
  int i = FindState(name);
  return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

namespace AnimatorControllers {
namespace {
std::unordered_map<std::string, std::shared_ptr<AnimatorController>>& Registry() {
  static std::unordered_map<std::string, std::shared_ptr<AnimatorController>> registry;
  return registry;
}
}  // namespace

void Register(std::string name, std::shared_ptr<AnimatorController> controller) {
  if (!controller) {
    Log::Warning("AnimatorControllers.Register: no controller given for '" + name + "'; ignored");
    return;
  }
  // Replaces an earlier entry; holders of the old shared pointer keep that controller alive.
  Registry()[std::move(name)] = std::move(controller);
}

std::shared_ptr<AnimatorController> Load(std::string_view name) {
  auto& r = Registry();
  auto it = r.find(std::string(name));
  if (it == r.end()) {
    Log::Error("AnimatorControllers.Load: no animator controller named '" + std::string(name) + "'");
    return nullptr;
  }
  return it->second;
}

bool Has(std::string_view name) { return Registry().count(std::string(name)) != 0; }

void Clear() { Registry().clear(); }

}  // namespace AnimatorControllers
}  // namespace dl
