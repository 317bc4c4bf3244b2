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
//    Each update phase visits only behaviours whose class overrides that hook: a class whose base hook
//    ran once is left out of that phase from then on (remembered per class).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"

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
  // Finding by type looks only at components whose class is T or derives from it (the scene keeps its
  // components by class), so its cost follows the matches, not the size of the scene. The first match is
  // the one a walk over the objects in creation order, each in component order, meets first.
  template <class T> T* FindObjectOfType(bool includeInactive = false) const {
    const Component* best = nullptr;
    ForEachOfType<T>([&](const Component* c) {
      if (Findable(*c->object_, includeInactive) && (!best || Earlier(*c, *best))) best = c;
    });
    return best ? dynamic_cast<T*>(const_cast<Component*>(best)) : nullptr;
  }
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<const Component*> found;
    ForEachOfType<T>([&](const Component* c) {
      if (Findable(*c->object_, includeInactive)) found.push_back(c);
    });
    std::sort(found.begin(), found.end(), [](const Component* a, const Component* b) { return Earlier(*a, *b); });
    std::vector<T*> out;
    out.reserve(found.size());
    for (const Component* c : found) out.push_back(dynamic_cast<T*>(const_cast<Component*>(c)));
    return out;
  }
  /// Object creation order, then component order: the order FindObjectsOfType returns them in.
  static bool CreatedBefore(const Component& a, const Component& b) { return Earlier(a, b); }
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
  enum Hook : int { kFixedUpdateHook = 0, kUpdateHook = 1, kLateUpdateHook = 2, kHookCount = 3 };
  /// Behaviours an update phase still visits (diagnostics: the rest were found not to override it).
  int hookListSize(Hook hook) const {
    int n = 0;
    for (const Behaviour* b : hookLists_[hook]) n += b ? 1 : 0;
    return n;
  }
  /// Behaviours the last run of an update phase looked at (the others were known not to run: not started,
  /// disabled or switched off since that phase last met them).
  int lastPhaseVisitedCount(Hook hook) const { return hookVisited_[hook]; }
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
  /// The transforms a watcher watches (Transform::AddWatch) whose world pose, activity, layer or pending
  /// destruction changed since its last call, each once, in the order they first changed; the list is
  /// emptied. Destroyed transforms are left out.
  void TakeChanged(Watcher w, std::vector<Transform*>& out);
  bool HasChanged(Watcher w) const { return !changed_[static_cast<int>(w)].empty(); }
  /// Puts a watched transform on its watchers' lists (a no-op for one nobody watches).
  void NoteChanged(Transform& t);
  void NoteChanged(SceneObject& o);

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
  /// Object creation order, then component order.
  static bool Earlier(const Component& a, const Component& b) {
    if (a.object_ != b.object_) return a.object_->serial_ < b.object_->serial_;
    return a.serial_ < b.serial_;
  }
  /// The live components of one class, in the order they were added; null where destroyed until Compact.
  struct TypeBucket {
    std::vector<Component*> items;
    bool holes = false;
    size_t firstHole = 0;  // with holes: the lowest null slot
  };
  /// Calls f on every live component whose class is T or derives from T.
  template <class T, class F> void ForEachOfType(F&& f) const {
    std::vector<int8_t>& derives = derives_[std::type_index(typeid(T))];
    if (derives.size() < buckets_.size()) derives.resize(buckets_.size(), -1);
    for (size_t i = 0; i < buckets_.size(); ++i) {
      const TypeBucket& b = *buckets_[i];
      int8_t& d = derives[i];
      if (d == 0) continue;
      if (d < 0) {
        // Learn once per class, from any live member, whether it is a T.
        const Component* sample = nullptr;
        for (const Component* c : b.items)
          if (c) {
            sample = c;
            break;
          }
        if (!sample) continue;
        d = dynamic_cast<const T*>(sample) ? 1 : 0;
        if (d == 0) continue;
      }
      for (const Component* c : b.items)
        if (c) f(c);
    }
  }
  void IndexComponent(Component& c);
  void UnindexComponent(Component& c);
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
  template <class Call> void RunHook(int hook, Call call);
  void DropHook(Behaviour& b, int hook);
  /// b may run again: every phase it is not idle in looks at it next time.
  void WakeHooks(Behaviour& b);
 public:
  /// Behaviour::SetPhaseIdle: the phase looks at b next time (on), or leaves it out (off).
  void SetHookHint(Behaviour& b, int hook, bool on);
 private:

  int buildIndex_ = -1;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<std::unique_ptr<TypeBucket>> buckets_;  // one per component class, in order of first use
  std::unordered_map<std::type_index, int> bucketOf_;
  mutable std::unordered_map<std::type_index, std::vector<int8_t>> derives_;  // per type looked for: per bucket
                                                                             // -1 not known yet, 0 no, 1 yes
  bool bucketHoles_ = false;
  uint64_t nextSerial_ = 0;  // objects and components, in creation order
  std::vector<Behaviour*> hookLists_[kHookCount];  // per update hook, creation order; null holes until Compact
  // Beside each list: 0 where its behaviour was last seen not to run (not started, disabled or switched off),
  // so a phase skips it without touching it; set again whenever it may run (EnableBehaviour, its start).
  std::vector<uint8_t> hookHints_[kHookCount];
  int hookVisited_[kHookCount] = {};
  std::unordered_map<std::type_index, uint8_t> unusedHooksByType_;  // classes that keep a base update hook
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
  std::vector<Transform*> changed_[kWatcherCount];  // per watcher; null where one was destroyed
  std::vector<SceneObject*> compactObjects_;  // objects with destroyed components not yet erased
  bool deadObjects_ = false;
  uint64_t firstDeadSerial_ = 0;  // with deadObjects_: the lowest serial of a dead object (objects_ is in serial order)
  bool hookHoles_ = false;
  size_t hookFirstHole_[kHookCount] = {};  // with hookHoles_: per list, its lowest null slot (or its size: none)
  /// Notes a null slot in a hook list, so Compact starts there.
  void NoteHookHole(int hook, size_t slot);
};

}  // namespace dl
