// Animator: plays an AnimatorController's states on game time and calls named entry points at the
// states' timed events. There is no skeleton: what the game sees is the current state, the parameters
// and the events.
//
// Contract:
//  - Animators step once a frame after the routines resume (AnimatorSystem, OnAfterRoutines), by the
//    frame's game time times `speed`, only while enabled on an active object: switching one off freezes
//    it where it is. Parameters can be written at any time, enabled or not.
//  - `runtimeAnimatorController` may be replaced at any time; the next step (or Play) enters the new
//    controller's default state and adds its declared parameters that are not set yet.
//  - Events: when a step passes an event's time (after the previous step's time, up to and including the
//    new one) the animator calls every entry point bound under the event's function name, in bind order.
//    Events at time 0 fire on the first step in a newly entered state. A looping state fires each event
//    once per pass, however long the step. Entry points are bound by name on the animator:
//        animator.BindEvent("EndRespawn", [this] { EndRespawn(); }, this);
//    With an owner given, the binding is skipped once that owner is destroyed. An event nobody bound is
//    logged once per name. If an entry point changes the state (Play, a trigger...) or switches the
//    animator off, the rest of that step's events are dropped.
//  - Unknown parameters: writing one creates it (logged once per name when the controller does not
//    declare it); reading one gives 0/false (logged once). A write of the wrong type is logged once and
//    ignored. Parameters are keyed by StringToHash(name), so the hash overloads reach the same values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace dl {

/// A named rig an animator drives; a tag only (there are no skeletons).
struct Avatar {
  std::string name;
};

class Animator : public Behaviour {
 public:
  std::shared_ptr<AnimatorController> runtimeAnimatorController;
  std::shared_ptr<Avatar> avatar;
  float speed = 1.0f;
  /// Raised each time the animator starts stepping: switched on, or its object switched on.
  Event<> onEnabled;

  /// Stable 32-bit hash of a parameter or state name (FNV-1a).
  static int StringToHash(std::string_view name);

  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name);
  float GetFloat(int id);
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name);
  bool GetBool(int id);
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name);
  int GetInteger(int id);
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);

  /// Enters the state from its start (its time-0 events fire on the next step). Unknown: a warning.
  void Play(std::string_view stateName);
  void Play(int stateHash);

  /// The state playing, or "" with no controller.
  const std::string& currentStateName() const;
  bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }
  /// Seconds into the current pass of the current state.
  float stateTime() const { return static_cast<float>(time_); }
  /// Passes completed plus the share of the current one (a finished non-looping state gives 1).
  float normalizedTime() const;

  /// Binds an entry point for the event function name; owner (optional) guards against a dead receiver.
  void BindEvent(std::string functionName, std::function<void()> fn, const Object* owner = nullptr);
  /// Drops every binding made with that owner.
  void UnbindEvents(const Object* owner);

  void OnEnable() override;
  void OnDisable() override;

  /// One step of seconds of game time (AnimatorSystem calls it with Time::deltaTime()).
  void Advance(float seconds);

 private:
  struct Param {
    int hash = 0;
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct Binding {
    std::string name;
    std::function<void()> fn;
    std::shared_ptr<Object*> ownerCell;
  };

  void Sync();
  void Enter(int state);
  Param* FindParam(int hash);
  Param* Write(int hash, std::string_view name, AnimatorControllerParameterType type);
  const Param* Read(int hash, std::string_view name, AnimatorControllerParameterType type);
  void WarnOnce(int key, const std::string& text);
  bool TakeParameterTransition();
  bool TakeTransition(const AnimatorTransition& t);
  /// Fires the events in (from, to]; false when a callback changed the state or switched the animator off.
  bool FireEvents(const AnimatorState& s, double from, double to, int serial);
  void CallEvent(const std::string& functionName);
  std::string Where() const;

  std::shared_ptr<AnimatorController> active_;
  int state_ = -1;
  double time_ = 0.0;
  int passes_ = 0;
  bool entered_ = false;  // time-0 events still to fire
  int serial_ = 0;        // bumped on every state change
  std::vector<Param> params_;
  std::vector<Binding> bindings_;
  std::vector<int> warned_;
};

}  // namespace dl
