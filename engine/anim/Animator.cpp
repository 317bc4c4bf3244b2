/*
 * Steps a state machine over a controller's states and calls bound functions as the clock passes
 * their event times. Play, Advance and the parameter calls first run Sync, which adopts a newly
 * assigned controller and enters its first state. Advance takes at most one parameter transition,
 * moves the time, fires events through CallEvent and, at the end of a state that does not loop,
 * follows a transition without a parameter. Enter and Sync raise serial_, which is how a running
 * step notices that an event receiver has changed the state under it.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace dl {

namespace {
using Type = AnimatorControllerParameterType;
// Caps the loop in Advance, so a huge time step on a short looping state cannot hang the frame.
constexpr int kMaxPassesPerStep = 1000;
// Keeps a missing event receiver from sharing a WarnOnce key with a parameter of the same name,
// where one warning would silence the other.
constexpr int kEventKeySalt = 0x5bd1e995;

// Bool and trigger both live in Param::b, so either kind of call may use the other's parameter.
// Float and int are not converted into each other.
bool Compatible(Type a, Type b) {
  auto boolish = [](Type t) { return t == Type::Bool || t == Type::Trigger; };
  return a == b || (boolish(a) && boolish(b));
}

const char* ParamTypeName(Type t) {
  switch (t) {
    case Type::Float: return "float";
    case Type::Int: return "int";
    case Type::Bool: return "bool";
    case Type::Trigger: return "trigger";
  }
  return "?";
}

// currentStateName returns a reference, so the empty answer needs an object that outlives the
// call.
const std::string kNoState;
}  // namespace

int Animator::StringToHash(std::string_view name) {
  // FNV-1a over the bytes. They are read as unsigned char, so characters above 127 hash alike
  // whether or not plain char is signed.
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

std::string Animator::Where() const { return "Animator on '" + gameObject().Path() + "'"; }

void Animator::WarnOnce(int key, const std::string& text) {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  Log::Warning(text);
}

// ---- controller and states --------------------------------------------------------------------

void Animator::Sync() {
  // The controller is a plain field that can be assigned at any time, so the change is picked up
  // here by comparison. params_ is not cleared: values set before the controller arrived, or under
  // the previous one, win over the new defaults.
  if (runtimeAnimatorController == active_) return;
  active_ = runtimeAnimatorController;
  state_ = -1;
  time_ = 0.0;
  passes_ = 0;
  entered_ = false;
  ++serial_;
  if (!active_) return;
  for (const auto& d : active_->parameters()) {
    const int h = StringToHash(d.name);
    if (FindParam(h)) continue;
    params_.push_back(Param{h, d.name, d.type, d.defaultFloat, d.defaultInt, d.defaultBool});
  }
  if (active_->stateCount() > 0) Enter(0);
}

// Entering the state that is already current restarts it and counts as a change too. entered_
// tells the next Advance to include events at time 0.
void Animator::Enter(int state) {
  state_ = state;
  time_ = 0.0;
  passes_ = 0;
  entered_ = true;
  ++serial_;
}

const std::string& Animator::currentStateName() const {
  const auto& c = runtimeAnimatorController;
  // A const method cannot run Sync, so for a controller not yet adopted it names state 0, the one
  // Sync will enter.
  if (c != active_) return c && c->stateCount() > 0 ? c->state(0).name : kNoState;
  return active_ && state_ >= 0 ? active_->state(state_).name : kNoState;
}

float Animator::normalizedTime() const {
  if (!active_ || state_ < 0) return 0.0f;
  const AnimatorState& s = active_->state(state_);
  if (s.length <= 0.0f) return 1.0f;
  // Whole passes plus the fraction of the current one: two finished loops and 0.5 s into a 2 s
  // state give 2.25.
  return static_cast<float>(passes_ + time_ / s.length);
}

void Animator::Play(std::string_view stateName) {
  Sync();
  if (!active_) {
    Log::Warning(Where() + ": Play(\"" + std::string(stateName) + "\") with no controller");
    return;
  }
  const int i = active_->FindState(stateName);
  if (i < 0) {
    Log::Warning(Where() + ": no state '" + std::string(stateName) + "' in controller '" + active_->name() + "'");
    return;
  }
  Enter(i);
}

void Animator::Play(int stateHash) {
  Sync();
  if (active_) {
    for (int i = 0; i < active_->stateCount(); ++i) {
      if (StringToHash(active_->state(i).name) == stateHash) {
        Enter(i);
        return;
      }
    }
  }
  Log::Warning(Where() + ": no state with hash " + std::to_string(stateHash));
}

// ---- parameters --------------------------------------------------------------------------------

namespace {
// Appends rather than `"#" + std::to_string(...)`: GCC 12 at -O3 reports a false -Wrestrict on the latter.
std::string ParamLabel(const std::string* stored, int hash, std::string_view name) {
  // The best label at hand for a warning: the caller's name, then the stored one, then the hash as
  // "#123".
  if (!name.empty()) return std::string(name);
  if (stored) return *stored;
  std::string label(1, '#');
  label += std::to_string(hash);
  return label;
}
}  // namespace

Animator::Param* Animator::FindParam(int hash) {
  for (Param& p : params_)
    if (p.hash == hash) return &p;
  return nullptr;
}

// Returns the parameter to write to, or nullptr on a type clash. An unknown one is created, with a
// warning only if a controller is active. The pointer is good only until params_ grows again, so
// callers use it at once.
Animator::Param* Animator::Write(int hash, std::string_view name, Type type) {
  Sync();
  Param* p = FindParam(hash);
  const std::string label = ParamLabel(p ? &p->name : nullptr, hash, name);
  if (!p) {
    if (active_) {
      WarnOnce(hash, Where() + ": parameter '" + label + "' does not exist in controller '" + active_->name() +
                         "'; kept on the animator");
    }
    params_.push_back(Param{hash, label, type});
    return &params_.back();
  }
  if (!Compatible(p->type, type)) {
    WarnOnce(hash, Where() + ": parameter '" + label + "' is a " + ParamTypeName(p->type) + ", not a " +
                       ParamTypeName(type) + "; write ignored");
    return nullptr;
  }
  return p;
}

// Unlike Write it creates nothing: an unknown or mismatched parameter warns once, and the getters
// then return 0 or false.
const Animator::Param* Animator::Read(int hash, std::string_view name, Type type) {
  Sync();
  const Param* p = FindParam(hash);
  const std::string label = ParamLabel(p ? &p->name : nullptr, hash, name);
  if (!p) {
    WarnOnce(hash, Where() + ": no parameter '" + label + "'");
    return nullptr;
  }
  if (!Compatible(p->type, type)) {
    WarnOnce(hash,
             Where() + ": parameter '" + label + "' is a " + ParamTypeName(p->type) + ", not a " + ParamTypeName(type));
    return nullptr;
  }
  return p;
}

void Animator::SetFloat(std::string_view name, float v) {
  if (Param* p = Write(StringToHash(name), name, Type::Float)) p->f = v;
}
void Animator::SetFloat(int id, float v) {
  if (Param* p = Write(id, {}, Type::Float)) p->f = v;
}
float Animator::GetFloat(std::string_view name) {
  const Param* p = Read(StringToHash(name), name, Type::Float);
  return p ? p->f : 0.0f;
}
float Animator::GetFloat(int id) {
  const Param* p = Read(id, {}, Type::Float);
  return p ? p->f : 0.0f;
}
void Animator::SetBool(std::string_view name, bool v) {
  if (Param* p = Write(StringToHash(name), name, Type::Bool)) p->b = v;
}
void Animator::SetBool(int id, bool v) {
  if (Param* p = Write(id, {}, Type::Bool)) p->b = v;
}
bool Animator::GetBool(std::string_view name) {
  const Param* p = Read(StringToHash(name), name, Type::Bool);
  return p && p->b;
}
bool Animator::GetBool(int id) {
  const Param* p = Read(id, {}, Type::Bool);
  return p && p->b;
}
void Animator::SetInteger(std::string_view name, int v) {
  if (Param* p = Write(StringToHash(name), name, Type::Int)) p->i = v;
}
void Animator::SetInteger(int id, int v) {
  if (Param* p = Write(id, {}, Type::Int)) p->i = v;
}
int Animator::GetInteger(std::string_view name) {
  const Param* p = Read(StringToHash(name), name, Type::Int);
  return p ? p->i : 0;
}
int Animator::GetInteger(int id) {
  const Param* p = Read(id, {}, Type::Int);
  return p ? p->i : 0;
}
void Animator::SetTrigger(std::string_view name) {
  if (Param* p = Write(StringToHash(name), name, Type::Trigger)) p->b = true;
}
void Animator::SetTrigger(int id) {
  if (Param* p = Write(id, {}, Type::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Param* p = Write(StringToHash(name), name, Type::Trigger)) p->b = false;
}
void Animator::ResetTrigger(int id) {
  if (Param* p = Write(id, {}, Type::Trigger)) p->b = false;
}

// ---- events ------------------------------------------------------------------------------------

void Animator::BindEvent(std::string functionName, std::function<void()> fn, const Object* owner) {
  // Bindings whose owner has died are dropped here, so the list does not grow as owners come and
  // go. A binding without an owner has no cell and stays.
  std::erase_if(bindings_, [](const Binding& b) { return b.ownerCell && !*b.ownerCell; });
  bindings_.push_back(Binding{std::move(functionName), std::move(fn), owner ? owner->aliveCell() : nullptr});
}

void Animator::UnbindEvents(const Object* owner) {
  if (!owner) return;
  std::erase_if(bindings_, [owner](const Binding& b) { return b.ownerCell && *b.ownerCell == owner; });
}

void Animator::CallEvent(const std::string& functionName) {
  bool received = false;
  // By index and by copy: a receiver may bind more entry points while it runs.
  for (size_t i = 0; i < bindings_.size(); ++i) {
    if (bindings_[i].name != functionName) continue;
    if (bindings_[i].ownerCell && !*bindings_[i].ownerCell) continue;
    received = true;
    auto fn = bindings_[i].fn;
    if (fn) fn();
  }
  if (!received) {
    WarnOnce(StringToHash(functionName) ^ kEventKeySalt,
             Where() + ": the animation event '" + functionName + "' has no receiver");
  }
}

bool Animator::FireEvents(const AnimatorState& s, double from, double to, int serial) {
  for (size_t i = 0; i < s.events.size(); ++i) {
    const double t = s.events[i].time;
    // The window excludes from and includes to, so an event on the border between two steps fires
    // once. A from of -1 lets an event at time 0 through.
    if (t <= from || t > to) continue;
    const std::string name = s.events[i].functionName;
    CallEvent(name);
    // The receiver may have changed state, restarted it or disabled the animator; the remaining
    // events then no longer apply and the caller must stop as well.
    if (serial_ != serial || !isActiveAndEnabled()) return false;
  }
  return true;
}

// ---- transitions and stepping --------------------------------------------------------------------

bool Animator::TakeTransition(const AnimatorTransition& t) {
  const int i = active_->FindState(t.target);
  if (i < 0) {
    WarnOnce(StringToHash(t.target), Where() + ": transition to unknown state '" + t.target + "' in controller '" +
                                         active_->name() + "'");
    return false;
  }
  Enter(i);
  return true;
}

bool Animator::TakeParameterTransition() {
  const AnimatorState& s = active_->state(state_);
  // Transitions are tried in their listed order and the first that succeeds wins. A trigger is
  // cleared only when its transition is really taken, so one set too early waits for a state that
  // uses it.
  for (const AnimatorTransition& t : s.transitions) {
    if (t.parameter.empty()) continue;
    const int h = StringToHash(t.parameter);
    Param* p = FindParam(h);
    if (!p) {
      WarnOnce(h, Where() + ": transition parameter '" + t.parameter + "' does not exist");
      continue;
    }
    if (p->type == Type::Trigger) {
      if (p->b && TakeTransition(t)) {
        p->b = false;
        return true;
      }
    } else if (p->type == Type::Bool) {
      if (p->b == t.value && TakeTransition(t)) return true;
    } else {
      WarnOnce(h, Where() + ": transitions need a bool or trigger parameter; '" + t.parameter + "' is a " +
                      ParamTypeName(p->type));
    }
  }
  return false;
}

void Animator::Advance(float seconds) {
  Sync();
  if (!active_ || state_ < 0) return;
  const auto controller = active_;  // an entry point may swap the controller
  double d = static_cast<double>(seconds) * speed;
  // A negative or non-finite step counts as 0. Such a step still checks transitions and fires the
  // time 0 events of a state just entered.
  if (!std::isfinite(d) || d < 0.0) d = 0.0;
  TakeParameterTransition();

  // The state and the serial are read after the parameter transition, or that transition would
  // look like a change made by a receiver.
  const AnimatorState& s = controller->state(state_);
  const int serial = serial_;
  double from = entered_ ? -1.0 : time_;
  entered_ = false;
  double to = time_ + d;
  const double length = s.length;

  // With length 1, time 0.9 and a step of 0.3, the first round fires events up to 1.0, the second
  // starts again and fires up to 0.2, and time_ ends at 0.2 with one more pass counted. A looping
  // state leaves only through a parameter or Play.
  if (s.loop) {
    for (int pass = 0;; ++pass) {
      if (!FireEvents(s, from, std::min(to, length), serial)) return;
      if (to < length) {
        time_ = to;
        return;
      }
      to -= length;
      ++passes_;
      from = -1.0;
      if (pass + 1 >= kMaxPassesPerStep) {  // a huge step: skip the passes in between
        time_ = std::fmod(to, length);
        return;
      }
    }
  }

  const double end = std::min(to, length);
  if (!FireEvents(s, from, end, serial)) return;
  // The time rests at the end, so later steps have an empty window and repeat no events. They
  // still look for a transition, and whatever is left of the step is not carried into the next
  // state.
  time_ = end;
  if (to < length) return;
  for (const AnimatorTransition& t : s.transitions)
    if (t.parameter.empty() && TakeTransition(t)) return;
}

void Animator::OnEnable() {
  AnimatorSystem::Current().Register(*this);
  onEnabled.Invoke();
}

void Animator::OnDisable() {
  // Uses the lookups that may find nothing, because the engine or the system can already be gone
  // when objects are disabled at shutdown.
  if (Engine* e = Engine::TryCurrent())
    if (auto* sys = e->FindSystem<AnimatorSystem>()) sys->Unregister(*this);
}

}  // namespace dl
