// Components: the pieces of behaviour attached to a SceneObject.
// Lifecycle, in the order the scene guarantees:
//   OnCreate   once, when the object is first active in the hierarchy (inside Instantiate/AddComponent,
//              or after the whole scene is built for a loaded scene)
//   OnEnable   each time the behaviour becomes enabled and active
//   OnStart    once, before the behaviour's first OnFixedUpdate/OnUpdate
//   OnFixedUpdate / OnUpdate / OnLateUpdate   while enabled and active
//   OnDisable  each time it stops being enabled and active (also before destruction)
//   OnDestroy  once, at the end of the frame it was destroyed in (only if OnCreate ran)
// Trigger and collision handlers reach disabled behaviours too (inactive objects get nothing).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class SceneObject;
class Transform;
class Scene;
class Collider;
struct Collision;
class RenderTexture;

class Component : public Object {
 public:
  ~Component() override;

  SceneObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;
  /// Class name as written in code ("Interactive"); used by dumps and logs.
  std::string TypeName() const;

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // ---- handlers (empty by default) ----
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // The base update hooks only note that the class does not override them: the scene then stops
  // visiting the component in that phase (see Scene::RunUpdate).
  virtual void OnFixedUpdate();
  virtual void OnUpdate();
  virtual void OnLateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collision&) {}
  virtual void OnCollisionStay(Collision&) {}
  virtual void OnCollisionExit(Collision&) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  /// Full-screen image effect of the camera on this object: draw src into dst.
  virtual void OnRenderImage(RenderTexture& src, RenderTexture& dst);
  /// True for behaviours that take part in the update phases; Transform and plain data components do not.
  virtual bool IsBehaviour() const { return false; }

 protected:
  Component() = default;

 private:
  friend class Scene;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  bool created_ = false;
  uint8_t unusedHooks_ = 0;  // update hooks (bits by Scene::Hook) whose base version ran
  uint64_t serial_ = 0;      // creation order within the scene
  int32_t typeBucket_ = -1;  // the scene's list of this class, and the slot in it
  int32_t typeSlot_ = -1;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  /// Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool IsBehaviour() const final { return true; }

  // ---- routines: see Routine.h for the waits ----
  /// Runs the routine at once up to its first wait. On an inactive object: a warning, nothing runs.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRunning(RoutineHandle handle) const;

  // ---- delayed calls by name on game time; they survive deactivation and die with the component ----
  void Invoke(std::string name, float seconds, std::function<void()> fn);
  void InvokeRepeating(std::string name, float seconds, float repeatRate, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

 protected:
  /// For a behaviour that has nothing to do in an update phase (bits by Scene::Hook) until something it
  /// knows of happens, such as a particle system that neither plays nor holds a particle: idle, the phase
  /// leaves it out without looking at it; it calls this again with false when that something happens, and
  /// the phase meets it again from then on (this very phase, when it comes later in it).
  void SetPhaseIdle(int hook, bool idle);

 private:
  friend class Scene;
  uint8_t idleHooks_ = 0;  // update hooks (bits by Scene::Hook) it has declared idle
  bool enabled_ = true;
  bool enableNotified_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  int routineCount_ = 0;
  int hookIndex_[3] = {-1, -1, -1};  // slot in the scene's list per update hook, -1 when not listed
};

}  // namespace dl

#include "engine/scene/SceneObject.h"

namespace dl {
template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return object_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return object_->GetComponentInParent<T>(); }
}  // namespace dl
