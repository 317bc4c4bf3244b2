/*
 * Creates, activates, updates and destroys scene objects while handlers may change the scene at
 * almost every step. Building marks whole trees active before it runs OnCreate and OnEnable;
 * enabling queues OnStart, and the update phases visit started behaviours through per-hook lists.
 * Destruction has three stages: marking as pending, running the final handlers and clearing the
 * alive cells in FlushDestroyed, then freeing memory in Compact. Code that calls a handler
 * therefore works from copies or indexes and checks the alive cell and active flags again
 * afterwards.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneEntries.h"

namespace dl {

using scene_detail::kTimeSlack;

Scene::Scene() = default;
Scene::~Scene() { DestroyAll(); }

// ---- creation ---------------------------------------------------------------

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
  SceneObject& o = *obj;
  // Serials rise in the order objects are appended, which keeps objects_ sorted; the binary search
  // in Compact relies on that.
  o.serial_ = ++nextSerial_;
  objects_.push_back(std::move(obj));
  auto t = std::make_unique<Transform>();
  o.transform_ = t.get();
  t->object_ = &o;
  // A transform counts as created from the start, so CreateAndEnable never calls OnCreate on it.
  t->created_ = true;
  IndexComponent(*t);
  o.components_.push_back(std::move(t));
  // Outside a build the object is live at once; inside one it waits in buildPending_ until
  // EndBuild.
  o.live_ = buildDepth_ == 0;
  if (!o.live_) buildPending_.push_back(&o);
  if (parent) o.transform_->SetParent(parent, false);
  // Worked out once the parent is known: an object made under an inactive parent starts inactive
  // although its own flag may be on.
  o.activeInHierarchy_ = o.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy());
  return o;
}

Scene::BuildScope::BuildScope(Scene& s) : scene_(s) { ++scene_.buildDepth_; }
Scene::BuildScope::~BuildScope() {
  if (--scene_.buildDepth_ == 0) scene_.EndBuild();
}

void Scene::EndBuild() {
  // Taken out of the member first, because a handler run below may open a build of its own and
  // fill buildPending_ again.
  auto pending = std::move(buildPending_);
  buildPending_.clear();
  // The roots of what was built: objects whose parent is not part of this build (or who have none).
  std::vector<SceneObject*> roots;
  // With A built under a live object and B under A, A is a root and B is not, since A is not live
  // yet. B is reached through A.
  for (SceneObject* o : pending) {
    Transform* p = o->transform_->parent();
    if (*o->cell_ && (!p || p->gameObject().live_)) roots.push_back(o);
  }
  // Must follow the loop above, which recognises members of this build by live_ still being false.
  for (SceneObject* o : pending) o->live_ = true;
  // Every handler of the build may look up any object of it that is active, wherever it sits in the
  // tree: mark the whole built forest before the first handler runs.
  for (SceneObject* o : roots) {
    Transform* p = o->transform_->parent();
    MarkActiveTree(*o, !p || p->gameObject().activeInHierarchy_);
  }
  for (SceneObject* o : roots) RunCreationHandlers(*o);
}

SceneObject* Scene::Instantiate(const TemplateRef& t, Transform* parent) {
  if (!t) {
    Log::Error("Instantiate: the template is missing; nothing was created");
    return nullptr;
  }
  SceneObject* root;
  {
    // Leaving this block closes the scope and runs the handlers before the return, unless an outer
    // build is still open; then they wait for that one.
    BuildScope scope(*this);
    root = &CreateObject(t->name(), nullptr);
    t->Build(*root);
    if (parent) root->transform().SetParent(parent, false);
  }
  return *root->cell_ ? root : nullptr;
}

SceneObject* Scene::Instantiate(const TemplateRef& t, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
  if (!t) {
    Log::Error("Instantiate: the template is missing; nothing was created");
    return nullptr;
  }
  SceneObject* root;
  {
    BuildScope scope(*this);
    root = &CreateObject(t->name(), nullptr);
    t->Build(*root);
    if (parent) root->transform().SetParent(parent, false);
    // Set after parenting and before the scope ends, so the creation handlers already see the
    // final parent and pose.
    root->transform().SetPositionAndRotation(position, rotation);
  }
  return *root->cell_ ? root : nullptr;
}

// ---- lifecycle ---------------------------------------------------------------

void Scene::OnComponentAttached(SceneObject& obj, Component& c) {
  IndexComponent(c);
  if (c.IsBehaviour()) {
    auto& b = static_cast<Behaviour&>(c);
    auto known = unusedHooksByType_.find(std::type_index(typeid(b)));
    // Hooks that an earlier instance of this class proved unused are skipped below, so the new
    // instance never enters those lists.
    if (known != unusedHooksByType_.end()) b.unusedHooks_ |= known->second;
    for (int k = 0; k < kHookCount; ++k) {
      if (b.unusedHooks_ & (1u << k)) continue;
      // The slot is stored in the behaviour so that it can be removed or woken without a search;
      // Compact rewrites it when entries move.
      b.hookIndex_[k] = static_cast<int>(hookLists_[k].size());
      hookLists_[k].push_back(&b);
      hookHints_[k].push_back((b.idleHooks_ & (1u << k)) ? 0 : 1);
    }
  }
  // During a build nothing runs here; EndBuild reaches the component later through
  // RunCreationHandlers.
  if (obj.live_ && obj.activeInHierarchy_) CreateAndEnable(c);
}

// Can be called repeatedly for one component: created_ limits OnCreate to one run, and
// enableNotified_ prevents a second OnEnable without an OnDisable between them.
void Scene::CreateAndEnable(Component& c) {
  if (!*c.cell_) return;
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  if (!c.IsBehaviour()) return;
  auto& b = static_cast<Behaviour&>(c);
  // Everything is tested again because OnCreate may have disabled the behaviour, switched its
  // object off or already caused OnEnable.
  if (b.enabled_ && !b.enableNotified_ && *b.cell_ && b.gameObject().activeInHierarchy_) EnableBehaviour(b);
}

void Scene::WakeHooks(Behaviour& b) {
  for (int k = 0; k < kHookCount; ++k)
    if (!(b.idleHooks_ & (1u << k))) SetHookHint(b, k, true);
}

void Scene::SetHookHint(Behaviour& b, int hook, bool on) {
  const int at = b.hookIndex_[hook];
  // The slot must still hold this behaviour; an index of -1 means the hook was dropped and there
  // is no hint to set.
  if (at >= 0 && static_cast<size_t>(at) < hookLists_[hook].size() && hookLists_[hook][static_cast<size_t>(at)] == &b)
    hookHints_[hook][static_cast<size_t>(at)] = on ? 1 : 0;
}

void Scene::EnableBehaviour(Behaviour& b) {
  WakeHooks(b);
  // Set before the handler: if OnEnable disables the behaviour, OnBehaviourEnabledChanged then
  // finds it notified and calls OnDisable.
  b.enableNotified_ = true;
  b.OnEnable();
  // started_ is never cleared here, so enabling a behaviour again after its OnStart does not queue
  // another.
  if (!b.started_ && *b.cell_) QueueStart(b);
}

void Scene::DisableBehaviour(Behaviour& b) {
  b.enableNotified_ = false;
  b.OnDisable();
}

void Scene::QueueStart(Behaviour& b) {
  if (b.startQueued_) return;
  b.startQueued_ = true;
  // Held as a Ref, so an entry whose behaviour is destroyed before its turn reads as null in
  // RunPendingStarts.
  pendingStart_.emplace_back(&b);
}

void Scene::ActivateTree(SceneObject& o) {
  MarkActiveTree(o, true);
  RunCreationHandlers(o);
}

void Scene::MarkActiveTree(SceneObject& o, bool parentActive) {
  // An object is active when its own flag and all its ancestors' flags are on; the result is
  // passed down as parentActive.
  const bool active = parentActive && o.activeSelf_;
  if (active != o.activeInHierarchy_) NoteChanged(o);
  o.activeInHierarchy_ = active;
  for (Transform* ct : o.transform_->children()) MarkActiveTree(ct->gameObject(), o.activeInHierarchy_);
}

void Scene::RunCreationHandlers(SceneObject& o) {
  // A handler may switch this object (or an ancestor) off before its turn: then its handlers do not run.
  if (!o.activeInHierarchy_ || !*o.cell_ || !o.live_) return;
  std::vector<Component*> comps;
  comps.reserve(o.components_.size());
  // Copied because a handler may add components and reallocate the vector. A component added
  // meanwhile to this live, active object gets its handlers from OnComponentAttached.
  for (auto& c : o.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (!o.activeInHierarchy_ || !*o.cell_) return;
    CreateAndEnable(*c);
  }
  // A copy again, since a child's handler may change the parent's child list during the loop.
  auto children = o.transform_->children();
  for (Transform* ct : children) {
    if (!o.activeInHierarchy_ || !*o.cell_) return;
    RunCreationHandlers(ct->gameObject());
  }
}

void Scene::DeactivateTree(SceneObject& o) {
  if (o.activeInHierarchy_) NoteChanged(o);
  // Cleared before any OnDisable runs, so handlers see the object as inactive.
  o.activeInHierarchy_ = false;
  std::vector<Component*> comps;
  for (auto& c : o.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (!c->IsBehaviour() || !*c->cell_) continue;
    auto& b = static_cast<Behaviour&>(*c);
    // Done before the enableNotified_ test because a disabled behaviour can still own running
    // routines, and these end with the object's activity.
    KillRoutinesOf(b);
    if (b.enableNotified_) DisableBehaviour(b);
  }
  auto children = o.transform_->children();
  for (Transform* ct : children) {
    SceneObject& child = ct->gameObject();
    // A child that is already inactive was handled when it went off, so its subtree needs no
    // second pass.
    if (child.activeInHierarchy_) DeactivateTree(child);
  }
}

void Scene::OnActiveChanged(SceneObject& o) {
  Transform* p = o.transform_->parent();
  bool desired = o.activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (!o.live_) {
    // Still being built: just keep the flags consistent; activation happens when the build ends.
    std::vector<SceneObject*> stack{&o};
    // A parent is popped and updated before its children are pushed, so each child reads a current
    // parent flag.
    while (!stack.empty()) {
      SceneObject* s = stack.back();
      stack.pop_back();
      Transform* sp = s->transform_->parent();
      const bool active = s->activeSelf_ && (!sp || sp->gameObject().activeInHierarchy_);
      if (active != s->activeInHierarchy_) NoteChanged(*s);
      s->activeInHierarchy_ = active;
      for (Transform* c : s->transform_->children()) stack.push_back(&c->gameObject());
    }
    return;
  }
  // Nothing to do when the effective state is unchanged, as when an object is switched on under an
  // inactive parent.
  if (desired == o.activeInHierarchy_) return;
  if (desired) ActivateTree(o);
  else DeactivateTree(o);
}

void Scene::OnBehaviourEnabledChanged(Behaviour& b) {
  SceneObject& o = b.gameObject();
  // A behaviour not created yet is left to CreateAndEnable, which reads enabled_ when its turn
  // comes.
  if (!o.live_ || !o.activeInHierarchy_ || !b.created_) return;
  if (b.enabled_ && !b.enableNotified_) EnableBehaviour(b);
  else if (!b.enabled_ && b.enableNotified_) DisableBehaviour(b);
}

// ---- frame phases --------------------------------------------------------------

void Scene::RunPendingStarts() {
  // Repeats until the queue stays empty, so behaviours enabled by an OnStart are started in this
  // same call, ahead of the next update phase.
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& r : batch) {
      Behaviour* b = r.get();
      if (!b) continue;
      // Cleared before the checks: a behaviour skipped below can then be queued again by
      // EnableBehaviour.
      b->startQueued_ = false;
      if (b->started_ || !b->isActiveAndEnabled()) continue;  // re-queued when enabled again
      b->started_ = true;
      // An update phase may have cleared the hints while the behaviour was not started; without
      // this it would stay skipped.
      WakeHooks(*b);
      b->OnStart();
    }
  }
}

template <class Call>
void Scene::RunHook(int hook, Call call) {
  auto& list = hookLists_[hook];
  auto& hints = hookHints_[hook];
  const uint8_t bit = static_cast<uint8_t>(1u << hook);
  // The length is fixed here, so behaviours appended by a handler wait for the next run. Access by
  // index stays valid if the vector reallocates.
  const size_t n = list.size();
  int visited = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!hints[i]) continue;
    ++visited;
    Behaviour* b = list[i];
    if (!b || !b->started_ || !b->enabled_ || !b->object_->activeInHierarchy_) {
      // Later runs skip this slot without touching the behaviour, until WakeHooks or SetHookHint
      // sets the hint again.
      hints[i] = 0;
      continue;
    }
    call(*b);
    // The bit can become set during the call, when the class turns out to keep the base hook; the
    // behaviour then leaves this list for good.
    if (b->unusedHooks_ & bit) DropHook(*b, hook);
  }
  hookVisited_[hook] = visited;
}

void Scene::DropHook(Behaviour& b, int hook) {
  // Remembered per class for instances attached later. For kLateUpdateHook, which is 2, the bit is
  // 1 << 2 = 4.
  unusedHooksByType_[std::type_index(typeid(b))] |= static_cast<uint8_t>(1u << hook);
  int& at = b.hookIndex_[hook];
  auto& list = hookLists_[hook];
  if (at >= 0 && static_cast<size_t>(at) < list.size() && list[static_cast<size_t>(at)] == &b) {
    // Nulled and not erased, because RunHook may be walking this list and other behaviours store
    // their slot numbers.
    list[static_cast<size_t>(at)] = nullptr;
    hookHints_[hook][static_cast<size_t>(at)] = 0;
    NoteHookHole(hook, static_cast<size_t>(at));
  }
  at = -1;
}

void Scene::NoteHookHole(int hook, size_t slot) {
  if (!hookHoles_) {
    hookHoles_ = true;
    // The first hole since the last Compact sets each list's mark to its size, meaning no hole.
    // With sizes 5, 8 and 3 and a hole at slot 2 of the second list, the marks become 5, 2 and 3.
    for (int k = 0; k < kHookCount; ++k) hookFirstHole_[k] = hookLists_[k].size();
  }
  hookFirstHole_[hook] = std::min(hookFirstHole_[hook], slot);
}

void Scene::RunFixedUpdate() { RunHook(kFixedUpdateHook, [](Behaviour& b) { b.OnFixedUpdate(); }); }
void Scene::RunUpdate() { RunHook(kUpdateHook, [](Behaviour& b) { b.OnUpdate(); }); }
void Scene::RunLateUpdate() { RunHook(kLateUpdateHook, [](Behaviour& b) { b.OnLateUpdate(); }); }

// ---- destruction ---------------------------------------------------------------------

void Scene::MarkPending(SceneObject& o) {
  o.pendingDestroy_ = true;
  NoteChanged(o);
  for (auto& c : o.components_) c->pendingDestroy_ = true;
  for (Transform* ct : o.transform_->children()) MarkPending(ct->gameObject());
}

void Scene::Destroy(SceneObject* obj, float delay) {
  if (!obj || !*obj->cell_) return;
  if (&obj->scene() != this) {
    Log::Warning("Destroy: the object belongs to another scene");
    return;
  }
  if (delay > 0.0f) {
    // Stores the alive cell and an absolute due time. The object is not marked pending until then,
    // so it can still be found.
    delayedDestroy_.push_back({obj->cell_, Time::timeAsDouble() + delay});
    return;
  }
  // Also covers a child of a pending object: MarkPending flagged the whole subtree, so it is not
  // queued separately.
  if (obj->pendingDestroy_) return;
  MarkPending(*obj);
  pendingDestroy_.emplace_back(obj);
}

void Scene::Destroy(Component* c, float delay) {
  if (!c || !*c->cell_) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Warning("Destroy: a Transform cannot be destroyed on its own; destroy its object instead");
    return;
  }
  if (delay > 0.0f) {
    delayedDestroy_.push_back({c->cell_, Time::timeAsDouble() + delay});
    return;
  }
  if (c->pendingDestroy_) return;
  c->pendingDestroy_ = true;
  NoteChanged(c->gameObject());
  pendingComponentDestroy_.emplace_back(c);
}

void Scene::DestroyComponentNow(Component& c) {
  if (!*c.cell_) return;
  if (c.IsBehaviour()) {
    auto& b = static_cast<Behaviour&>(c);
    KillRoutinesOf(b);
    CancelInvokes(b, {}, true);
    // OnDisable comes before OnDestroy and is skipped for a behaviour that is not currently
    // notified as enabled.
    if (b.enableNotified_) DisableBehaviour(b);
    for (int k = 0; k < kHookCount; ++k) {
      int& at = b.hookIndex_[k];
      auto& list = hookLists_[k];
      if (at >= 0 && static_cast<size_t>(at) < list.size() && list[static_cast<size_t>(at)] == &b) {
        list[static_cast<size_t>(at)] = nullptr;
        hookHints_[k][static_cast<size_t>(at)] = 0;
        NoteHookHole(k, static_cast<size_t>(at));
      }
      at = -1;
    }
  }
  // A component that never had its OnCreate, such as one on an object that was never active, gets
  // no OnDestroy either.
  if (c.created_) c.OnDestroy();
  if (c.IsBehaviour()) {
    auto& b = static_cast<Behaviour&>(c);
    KillRoutinesOf(b);  // OnDestroy may have started one
    CancelInvokes(b, {}, true);
  }
  *c.cell_ = nullptr;
  UnindexComponent(c);
  ++c.object_->componentVersion_;
  // The component's memory stays allocated until Compact visits this object, so raw pointers held
  // further up the call remain valid.
  compactObjects_.push_back(c.object_);
}

void Scene::DestroyNow(SceneObject& o) {
  if (!*o.cell_) return;
  // An object still being built has had no creation handlers, so there is nothing to disable.
  if (o.activeInHierarchy_ && o.live_) DeactivateTree(o);
  // Collect the subtree after the disable handlers ran (they may have reparented things).
  std::vector<SceneObject*> subtree;
  std::vector<SceneObject*> stack{&o};
  while (!stack.empty()) {
    SceneObject* s = stack.back();
    stack.pop_back();
    subtree.push_back(s);
    auto& ch = s->transform_->children();
    // Pushed in reverse so that children pop in their own order: for X and Y, Y goes on first and
    // X comes off first. Parents precede children in subtree.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (SceneObject* s : subtree) {
    s->pendingDestroy_ = true;
    // Reads the size on each pass and indexes afresh, because an OnDestroy may add components;
    // those are then destroyed too.
    for (size_t i = 0; i < s->components_.size(); ++i) {
      Component* c = s->components_[i].get();
      // Transforms outlive the other components of the whole subtree, so an OnDestroy can still
      // use the hierarchy. They go in the last loop.
      if (c == s->transform_) continue;
      DestroyComponentNow(*c);
    }
  }
  if (Transform* p = o.transform_->parent()) {
    auto& v = p->children_;
    v.erase(std::remove(v.begin(), v.end(), o.transform_), v.end());
    o.transform_->parent_ = nullptr;
  }
  for (SceneObject* s : subtree) {
    Transform& t = *s->transform_;
    for (int w = 0; w < kWatcherCount; ++w) {
      // The slot is nulled in place, which leaves the indexes stored by other watched transforms
      // correct.
      if (t.changedIndex_[w] >= 0) changed_[w][static_cast<size_t>(t.changedIndex_[w])] = nullptr;
      t.changedIndex_[w] = -1;
    }
    *t.cell_ = nullptr;
    UnindexComponent(t);
    *s->cell_ = nullptr;
    firstDeadSerial_ = deadObjects_ ? std::min(firstDeadSerial_, s->serial_) : s->serial_;
    deadObjects_ = true;
  }
}

void Scene::FlushDestroyed() {
  if (!delayedDestroy_.empty()) {
    const double now = Time::timeAsDouble();
    std::vector<DelayedDestroy> due;
    for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
      if (!*it->cell) {
        it = delayedDestroy_.erase(it);
      } else if (now + kTimeSlack >= it->due) {
        // Due entries are gathered first, then sent through Destroy below, so they get the same
        // pending marks and duplicate check as a direct call.
        due.push_back(*it);
        it = delayedDestroy_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& d : due) {
      Object* target = *d.cell;
      if (!target) continue;
      if (auto* so = dynamic_cast<SceneObject*>(target)) Destroy(so, 0.0f);
      else if (auto* c = dynamic_cast<Component*>(target)) Destroy(c, 0.0f);
    }
  }
  // An OnDisable or OnDestroy may call Destroy again; looping finishes those requests in this
  // flush.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& r : comps)
      if (Component* c = r.get()) DestroyComponentNow(*c);
    auto objs = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& r : objs)
      if (SceneObject* o = r.get()) DestroyNow(*o);
  }
  Compact();
}

void Scene::Compact() {
  // Only what changed: the objects that lost components, the object list when objects died, the hook
  // lists when entries left them, each from its first hole on (a bullet made and gone costs the tail of
  // the lists, not the scene). The objects named here are still allocated until the erase below.
  for (SceneObject* o : compactObjects_) {
    auto& v = o->components_;
    // An object can be listed several times, once per destroyed component; the first visit erases
    // them all and later ones find nothing.
    v.erase(std::remove_if(v.begin(), v.end(), [](const std::unique_ptr<Component>& c) { return !*c->cell_; }),
            v.end());
  }
  compactObjects_.clear();
  if (deadObjects_) {
    deadObjects_ = false;
    // Objects with a lower serial are all alive, so the scan can start at the first dead one.
    const auto from = std::lower_bound(objects_.begin(), objects_.end(), firstDeadSerial_,
                                       [](const std::unique_ptr<SceneObject>& o, uint64_t s) { return o->serial_ < s; });
    objects_.erase(std::remove_if(from, objects_.end(), [](const std::unique_ptr<SceneObject>& o) { return !*o->cell_; }),
                   objects_.end());
  }
  if (bucketHoles_) {
    bucketHoles_ = false;
    for (auto& bp : buckets_) {
      TypeBucket& b = *bp;
      if (!b.holes) continue;
      b.holes = false;
      // Survivors slide down over the holes in order: A, null, C, null, E with firstHole 1 puts C
      // in slot 1 and E in slot 2, then shrinks the list to 3.
      size_t w = std::min(b.firstHole, b.items.size());
      for (size_t i = w; i < b.items.size(); ++i) {
        Component* c = b.items[i];
        if (!c) continue;
        c->typeSlot_ = static_cast<int32_t>(w);
        b.items[w++] = c;
      }
      b.items.resize(w);
    }
  }
  if (!hookHoles_) return;
  hookHoles_ = false;
  for (int k = 0; k < kHookCount; ++k) {
    auto& list = hookLists_[k];
    auto& hints = hookHints_[k];
    size_t w = std::min(hookFirstHole_[k], list.size());
    for (size_t i = w; i < list.size(); ++i) {
      Behaviour* b = list[i];
      if (!b) continue;
      b->hookIndex_[k] = static_cast<int>(w);
      // Each hint moves with its behaviour; otherwise a phase would skip or visit the wrong one.
      hints[w] = hints[i];
      list[w++] = b;
    }
    list.resize(w);
    hints.resize(w);
  }
}

void Scene::ClearForLoad() {
  for (auto& o : objects_) {
    // Children are passed over because their root decides for the whole subtree.
    if (!*o->cell_ || o->transform_->parent()) continue;
    if (o->kept_) continue;
    if (!o->pendingDestroy_) {
      MarkPending(*o);
      pendingDestroy_.emplace_back(o.get());
    }
  }
  // Delayed destroys of kept objects stay; the rest die with their targets.
  auto delayed = std::move(delayedDestroy_);
  // Emptied before the flush so that a kept object's delayed destroy does not fire during the
  // load; entries with living targets are put back afterwards.
  delayedDestroy_.clear();
  FlushDestroyed();
  for (auto& d : delayed)
    if (*d.cell) delayedDestroy_.push_back(d);
}

void Scene::KeepAcrossLoads(SceneObject& obj) {
  if (obj.transform_->parent()) {
    Log::Warning("KeepAcrossLoads: '" + obj.name() + "' is not a root object; its root decides whether it is kept");
    return;
  }
  obj.kept_ = true;
}

void Scene::DestroyAll() {
  delayedDestroy_.clear();
  // Handlers run while the scene goes may make objects of their own: those go too (a few rounds at most).
  for (int round = 0; round < 8; ++round) {
    // Kept objects are included here, unlike in ClearForLoad. The loop ends early once a round
    // finds no new root and nothing is pending.
    bool any = false;
    for (auto& o : objects_)
      if (*o->cell_ && !o->transform_->parent() && !o->pendingDestroy_) {
        MarkPending(*o);
        pendingDestroy_.emplace_back(o.get());
        any = true;
      }
    if (!any && pendingDestroy_.empty()) break;
    FlushDestroyed();
  }
  // A coroutine may be destroyed only while suspended, so entries marked running are passed over.
  for (auto& e : routines_)
    if (e->h && !e->running) e->h.destroy();
  routines_.clear();
  invokes_.clear();
  pendingStart_.clear();
}

}  // namespace dl
