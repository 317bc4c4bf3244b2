// Scene: owns every SceneObject and Component, runs their lifecycle and the routine and delayed-call
// schedulers. There is one Scene per Engine; loading a scene clears it (kept objects stay) and runs the
// new builder.
//
// Order guarantees:
//  - objects created inside a build scope (scene load, Instantiate) get no handler until the scope ends;
//    then every object of the build that is active is marked active (findable by type, tag and name)
//    before the first handler runs, and the handlers follow: per object, each component's OnCreate then
//    OnEnable, parents before children. Switching an object on does the same for its subtree. An object
//    a handler switches off before its turn gets no handler;
//  - outside a build scope, AddComponent on an active object runs OnCreate/OnEnable inside the call;
//  - OnStart runs for every enabled behaviour before its first OnFixedUpdate/OnUpdate;
//  - Destroy is deferred to the end of the frame (Destroy with a delay: the end of the first frame whose
//    game time reaches it); then OnDisable and OnDestroy run, routines and delayed calls end and every Ref
//    to the object or its components tests false. Finding by type or tag skips inactive and pending objects.
//  - update lists are never mutated while iterated: behaviours added during a phase join from the next one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

namespace dl {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }

  // ---- creation ----
  /// A new empty object (active), under parent when given.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// Builds the template and activates it; OnCreate/OnEnable run inside the call. A null template: error, nullptr.
  SceneObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr);
  SceneObject* Instantiate(const TemplateRef& t, const Vector3& position, const Quaternion& rotation,
                           Transform* parent = nullptr);

  /// Groups object creation: no handlers run until the outermost scope ends.
  class BuildScope {
   public:
    explicit BuildScope(Scene& s);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
   private:
    Scene& scene_;
  };

  // ---- destruction (deferred) ----
  void Destroy(SceneObject* obj, float delay = 0.0f);
  void Destroy(Component* component, float delay = 0.0f);

  // ---- finding ----
  template <class T> T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (!Findable(*o, includeInactive)) continue;
      if (T* p = o->GetComponent<T>()) return p;
    }
    return nullptr;
  }
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (!Findable(*o, includeInactive)) continue;
      for (T* p : o->GetComponents<T>()) out.push_back(p);
    }
    return out;
  }
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;
  /// An active object by name, or by path from a root ("HUD/Buttons/Interact").
  SceneObject* Find(std::string_view nameOrPath) const;
  /// Like Find, but also reaches inactive objects (tests and the runner address UI by path).
  SceneObject* FindByPath(std::string_view path) const;
  std::vector<SceneObject*> roots() const;
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  int objectCount() const { return static_cast<int>(objects_.size()); }

  // ---- engine side: frame phases ----
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunInvokes();
  void ResumeRoutines();
  void RunLateUpdate();
  /// Moves due delayed destroys to pending and destroys everything pending.
  void FlushDestroyed();
  /// Destroys every object not kept across loads, at once (scene change).
  void ClearForLoad();
  void SetIdentity(int buildIndex, std::string name) {
    buildIndex_ = buildIndex;
    name_ = std::move(name);
  }
  /// Keeps a root object (and its subtree) across scene loads. A non-root is logged and ignored.
  void KeepAcrossLoads(SceneObject& obj);
  /// Destroys everything (engine shutdown).
  void DestroyAll();

  // ---- routine and delayed-call internals (used by Behaviour) ----
  RoutineHandle StartRoutine(Behaviour& owner, Routine r);
  void StopRoutine(Behaviour& owner, RoutineHandle h);
  void StopAllRoutines(Behaviour& owner);
  bool IsRoutineRunning(RoutineHandle h) const;
  void AddInvoke(Behaviour& owner, std::string name, float delay, float repeat, std::function<void()> fn);
  void CancelInvokes(Behaviour& owner, std::string_view name, bool all);
  bool HasInvoke(const Behaviour& owner, std::string_view name, bool any) const;
  int runningRoutineCount() const;

  // ---- change counters: engine systems (physics, navigation) skip work while nothing moved ----
  /// Increases whenever a transform of this scene may have moved.
  uint64_t transformVersion() const { return transformVersion_; }
  /// Increases whenever a transform of this scene changes parent.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void NoteTransformChanged() { ++transformVersion_; }
  void NoteHierarchyChanged() { ++hierarchyVersion_; }

  // ---- lifecycle internals (used by SceneObject/Behaviour) ----
  void OnComponentAttached(SceneObject& obj, Component& c);
  void OnActiveChanged(SceneObject& obj);
  void OnBehaviourEnabledChanged(Behaviour& b);

 private:
  struct RoutineEntry;
  struct InvokeEntry;
  struct DelayedDestroy {
    std::shared_ptr<Object*> cell;
    double due = 0;
  };

  static bool Findable(const SceneObject& o, bool includeInactive) {
    return !o.IsPendingDestroy() && (includeInactive || o.activeInHierarchy());
  }
  void ActivateTree(SceneObject& o);
  /// Sets activeInHierarchy for o's subtree without running any handler.
  void MarkActiveTree(SceneObject& o, bool parentActive);
  /// OnCreate/OnEnable per object, parents before children, skipping what a handler switched off.
  void RunCreationHandlers(SceneObject& o);
  void DeactivateTree(SceneObject& o);
  void CreateAndEnable(Component& c);
  void EnableBehaviour(Behaviour& b);
  void DisableBehaviour(Behaviour& b);
  void QueueStart(Behaviour& b);
  void KillRoutinesOf(Behaviour& b);
  void MarkPending(SceneObject& o);
  void DestroyNow(SceneObject& o);
  void DestroyComponentNow(Component& c);
  void EndBuild();
  void Compact();

  int buildIndex_ = -1;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Behaviour*> behaviours_;  // creation order; null holes until Compact
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<SceneObject*> buildPending_;
  int buildDepth_ = 0;
  std::vector<Ref<SceneObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<std::unique_ptr<InvokeEntry>> invokes_;
  uint64_t nextRoutineId_ = 0;
  uint64_t transformVersion_ = 1;
  uint64_t hierarchyVersion_ = 1;
  bool holes_ = false;
};

}  // namespace dl
