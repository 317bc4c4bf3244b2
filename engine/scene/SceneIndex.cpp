// Scene: the indexes the per-frame passes use instead of walking every object (components by class,
// the watchers' change lists) and finding objects by type, tag, name and path.
#include <typeinfo>

#include "engine/scene/Scene.h"

#include <algorithm>

namespace dl {

// ---- components by class ----------------------------------------------------------------

void Scene::IndexComponent(Component& c) {
  // typeid on the reference gives the most derived class, so a component sits in the bucket of its
  // own class, not of a base. The value offered to try_emplace is the index the next bucket will
  // take: with three buckets, a new class gets 3 and the push below creates buckets_[3].
  c.serial_ = ++nextSerial_;
  auto [it, added] = bucketOf_.try_emplace(std::type_index(typeid(c)), static_cast<int>(buckets_.size()));
  if (added) buckets_.push_back(std::make_unique<TypeBucket>());
  TypeBucket& b = *buckets_[static_cast<size_t>(it->second)];
  c.typeBucket_ = it->second;
  c.typeSlot_ = static_cast<int32_t>(b.items.size());
  b.items.push_back(&c);
}

void Scene::UnindexComponent(Component& c) {
  // A negative bucket means not indexed, so a second call does nothing.
  if (c.typeBucket_ < 0) return;
  TypeBucket& b = *buckets_[static_cast<size_t>(c.typeBucket_)];
  if (c.typeSlot_ >= 0 && static_cast<size_t>(c.typeSlot_) < b.items.size() &&
      b.items[static_cast<size_t>(c.typeSlot_)] == &c) {
    // The slot is emptied, not erased, because erasing would shift later items and make their
    // typeSlot_ wrong. firstHole keeps the lowest hole: emptying 5, then 2, then 7 leaves it at 2.
    b.items[static_cast<size_t>(c.typeSlot_)] = nullptr;
    const auto slot = static_cast<size_t>(c.typeSlot_);
    b.firstHole = b.holes ? std::min(b.firstHole, slot) : slot;
    b.holes = true;
    bucketHoles_ = true;
  }
  c.typeBucket_ = c.typeSlot_ = -1;
}

// ---- change lists ----------------------------------------------------------------------

void Scene::NoteChanged(Transform& t) {
  for (int w = 0; w < kWatcherCount; ++w) {
    // A non-negative changedIndex_ means already listed, so a transform appears once per watcher
    // however often it changes.
    if (t.watch_[w] == 0 || t.changedIndex_[w] >= 0) continue;
    t.changedIndex_[w] = static_cast<int32_t>(changed_[w].size());
    changed_[w].push_back(&t);
  }
}

void Scene::NoteChanged(SceneObject& o) {
  if (o.transform_ && o.transform_->watched()) NoteChanged(*o.transform_);
}

void Scene::TakeChanged(Watcher w, std::vector<Transform*>& out) {
  const int k = static_cast<int>(w);
  out.clear();
  for (Transform* t : changed_[k]) {
    if (!t) continue;
    // Resetting the index lets the next change list this transform again.
    t->changedIndex_[k] = -1;
    out.push_back(t);
  }
  changed_[k].clear();
}

// ---- finding ---------------------------------------------------------------------------

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (Findable(*o, false) && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (Findable(*o, false) && o->tag_ == tag) out.push_back(o.get());
  return out;
}

std::vector<SceneObject*> Scene::roots() const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (*o->cell_ && !o->transform_->parent()) out.push_back(o.get());
  return out;
}

SceneObject* Scene::FindByPath(std::string_view path) const {
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& o : objects_) {
    // A root that matches the first part but lacks the rest does not end the search; the next root
    // of that name is tried. "HUD/" finds nothing, since Transform::Find returns null for an empty
    // remainder.
    if (!*o->cell_ || o->transform_->parent() || o->name_ != first) continue;
    if (slash == std::string_view::npos) return o.get();
    if (Transform* t = o->transform_->Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

SceneObject* Scene::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    SceneObject* o = FindByPath(nameOrPath);
    return (o && Findable(*o, false)) ? o : nullptr;
  }
  // Without a slash, objects at any depth can match, not just roots.
  for (auto& o : objects_)
    if (Findable(*o, false) && o->name_ == nameOrPath) return o.get();
  return nullptr;
}

}  // namespace dl
