// AnimatorController: the data an Animator plays. Named states, each with a length in seconds, a loop
// flag, timed events {time, functionName} and simple transitions; and the parameters with their types
// and defaults. The first state added is the default state an animator enters.
//
// Transitions are checked in the order they were added, at most one per animator step:
//  - on a bool parameter: taken while the bool equals `value`;
//  - on a trigger parameter: taken when the trigger is set, which consumes it;
//  - with no parameter: taken when a non-looping state reaches its end.
//
// Controllers are shared data assets: content makes them, registers them by name and animators load them
// (AnimatorControllers::Load). States live in a deque, so references returned by AddState stay valid.
// The registry is a documented process-wide service (controllers are immutable assets, like the content's
// clips); Clear() exists for tests.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimationEvent {
  float time = 0.0f;  // seconds into the state
  std::string functionName;
};

struct AnimatorTransition {
  std::string parameter;  // empty: when the (non-looping) state ends
  bool value = true;      // for a bool parameter
  std::string target;
};

struct AnimatorState {
  std::string name;
  float length = 1.0f;  // seconds at speed 1
  bool loop = true;     // a looping state of length 0 plays as non-looping
  std::vector<AnimationEvent> events;
  std::vector<AnimatorTransition> transitions;

  /// An event at time seconds (clamped into the state, with a warning when outside it).
  AnimatorState& AddEvent(float time, std::string functionName);
  /// Taken while the bool parameter equals value, or when the trigger parameter is set.
  AnimatorState& AddTransition(std::string parameter, std::string target, bool value = true);
  /// Taken when this non-looping state has played to its end.
  AnimatorState& AddExitTransition(std::string target);
};

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  /// Adds a state; a bad length is logged and taken as 0; an existing name is logged and returned as is.
  AnimatorState& AddState(std::string name, float length, bool loop = true);
  /// Declares a parameter; defaultValue is read as the type's value (non-zero is true for bools).
  void AddParameter(std::string name, AnimatorControllerParameterType type, float defaultValue = 0.0f);

  /// Index of the state, or -1.
  int FindState(std::string_view name) const;
  const AnimatorState* GetState(std::string_view name) const;
  const AnimatorState& state(int index) const { return states_[static_cast<size_t>(index)]; }
  int stateCount() const { return static_cast<int>(states_.size()); }
  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }

 private:
  std::string name_;
  std::deque<AnimatorState> states_;
  std::vector<AnimatorControllerParameter> parameters_;
};

namespace AnimatorControllers {
/// Registers (or replaces) a controller under name.
void Register(std::string name, std::shared_ptr<AnimatorController> controller);
/// The controller registered under name; null and an error line when there is none.
std::shared_ptr<AnimatorController> Load(std::string_view name);
bool Has(std::string_view name);
void Clear();
}  // namespace AnimatorControllers

}  // namespace dl
