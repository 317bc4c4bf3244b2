// Event<Args...>: a small multicast callback list. Invoke dispatches over a snapshot, so listeners may add
// or remove listeners (themselves included) while it runs; a listener removed during dispatch is not called
// afterwards in that dispatch.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace dl {

using ListenerId = int;

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  /// owner lets a component remove all its listeners at once (RemoveListeners(this)).
  ListenerId AddListener(Fn fn, const void* owner = nullptr) {
    auto e = std::make_shared<Entry>();
    e->id = ++nextId_;
    e->fn = std::move(fn);
    e->owner = owner;
    entries_.push_back(std::move(e));
    return nextId_;
  }
  /// A listener owned by a scene object or component is skipped (and dropped) once its owner is destroyed,
  /// so a component that never unsubscribes cannot be called after it is gone.
  ListenerId AddListener(Fn fn, const Object* owner) {
    ListenerId id = AddListener(std::move(fn), static_cast<const void*>(owner));
    if (owner) entries_.back()->alive = owner->aliveCell();
    return id;
  }
  void RemoveListener(ListenerId id) { Remove([id](const Entry& e) { return e.id == id; }); }
  void RemoveListeners(const void* owner) {
    if (owner) Remove([owner](const Entry& e) { return e.owner == owner; });
  }
  void RemoveAllListeners() { Remove([](const Entry&) { return true; }); }
  int listenerCount() const { return static_cast<int>(entries_.size()); }

  void Invoke(Args... args) const {
    auto snapshot = entries_;
    bool stale = false;
    for (auto& e : snapshot) {
      if (e->removed) continue;
      if (e->alive && !*e->alive) {
        e->removed = true;
        stale = true;
        continue;
      }
      e->fn(args...);
    }
    if (stale) {
      auto& self = const_cast<Event&>(*this);
      self.entries_.erase(std::remove_if(self.entries_.begin(), self.entries_.end(),
                                         [](const auto& e) { return e->removed; }),
                          self.entries_.end());
    }
  }

 private:
  struct Entry {
    ListenerId id = 0;
    Fn fn;
    const void* owner = nullptr;
    std::shared_ptr<Object*> alive;  // set for listeners owned by a scene object or component
    bool removed = false;
  };
  template <class Pred>
  void Remove(Pred pred) {
    for (auto& e : entries_)
      if (pred(*e)) e->removed = true;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->removed; }),
                   entries_.end());
  }
  std::vector<std::shared_ptr<Entry>> entries_;
  ListenerId nextId_ = 0;
};

}  // namespace dl
