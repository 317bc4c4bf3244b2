/*
 * Most calls on a component are passed on to its object or its scene, which hold the tag, the
 * transform, the routines and the delayed calls. What stays here is a little per-component state,
 * the enabled flag and two sets of update-hook bits, and the scene is told when the flag or an
 * idle bit changes.
 */
#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace dl {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
const std::string& Component::tag() const { return object_->tag(); }
bool Component::CompareTag(std::string_view t) const { return object_->CompareTag(t); }

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangled buffer is heap-allocated and must be freed here; if demangling fails, the raw
  // name is used.
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && d) ? d : mangled;
  std::free(d);
  // Keep the bare class name: "dl::Interactive" -> "Interactive".
  auto pos = name.rfind("::");
  if (pos != std::string::npos) name = name.substr(pos + 2);
  return name;
}

void Component::OnRenderImage(RenderTexture&, RenderTexture&) {}

// Only the base versions set these bits, so an override that calls its base would mark the hook as
// unused as well.
void Component::OnFixedUpdate() { unusedHooks_ |= 1u << Scene::kFixedUpdateHook; }
void Component::OnUpdate() { unusedHooks_ |= 1u << Scene::kUpdateHook; }
void Component::OnLateUpdate() { unusedHooks_ |= 1u << Scene::kLateUpdateHook; }

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // The cell is null once the component is destroyed; the flag still changes then, but the scene
  // is not told.
  if (*aliveCell()) scene().OnBehaviourEnabledChanged(*this);
}
bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

void Behaviour::SetPhaseIdle(int hook, bool idle) {
  if (hook < 0 || hook >= Scene::kHookCount) return;
  const auto bit = static_cast<uint8_t>(1u << hook);
  // A repeated call with the same state stops here, so the scene hears only of real changes. With
  // hook 1 the bit is 2: idle turns bits 1 into 3, and false turns them back to 1.
  if (((idleHooks_ & bit) != 0) == idle) return;
  idleHooks_ = static_cast<uint8_t>(idle ? idleHooks_ | bit : idleHooks_ & ~bit);
  if (*aliveCell()) scene().SetHookHint(*this, hook, !idle);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) { return scene().StartRoutine(*this, std::move(routine)); }
void Behaviour::StopRoutine(RoutineHandle handle) { scene().StopRoutine(*this, handle); }
void Behaviour::StopAllRoutines() { scene().StopAllRoutines(*this); }
bool Behaviour::IsRunning(RoutineHandle handle) const { return scene().IsRoutineRunning(handle); }

void Behaviour::Invoke(std::string name, float seconds, std::function<void()> fn) {
  scene().AddInvoke(*this, std::move(name), seconds, 0.0f, std::move(fn));
}
void Behaviour::InvokeRepeating(std::string name, float seconds, float repeatRate, std::function<void()> fn) {
  if (repeatRate <= 0.0f) {
    Log::Warning("InvokeRepeating: repeat rate must be above 0 for '" + name + "'; called once instead");
    // Zero is the rate Invoke passes for a single call.
    repeatRate = 0.0f;
  }
  scene().AddInvoke(*this, std::move(name), seconds, repeatRate, std::move(fn));
}
void Behaviour::CancelInvoke(std::string_view name) { scene().CancelInvokes(*this, name, false); }
void Behaviour::CancelInvoke() { scene().CancelInvokes(*this, {}, true); }
bool Behaviour::IsInvoking(std::string_view name) const { return scene().HasInvoke(*this, name, false); }
bool Behaviour::IsInvoking() const { return scene().HasInvoke(*this, {}, true); }

}  // namespace dl
