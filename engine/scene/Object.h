// The base of everything a scene owns (objects and components) and the `Ref<T>` handle to it.
// A Ref never dangles: once its target is destroyed (at the end of the frame it was destroyed in),
// the Ref tests false and get() returns nullptr. Refs to interfaces (Ref<IBot>) work the same way.
#pragma once

#include <memory>
#include <type_traits>

namespace dl {

class Object {
 public:
  Object() : cell_(std::make_shared<Object*>(this)) {}
  virtual ~Object() { *cell_ = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  const std::shared_ptr<Object*>& aliveCell() const { return cell_; }
  /// Marked for destruction at the end of this frame (or already being destroyed).
  bool IsPendingDestroy() const { return pendingDestroy_; }

 protected:
  friend class Scene;
  std::shared_ptr<Object*> cell_;
  bool pendingDestroy_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  Ref(T& p) { Reset(&p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.get());
  }
  T* get() const { return (cell_ && *cell_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// Alive and not marked for destruction this frame.
  bool alive() const {
    T* p = get();
    return p && !(*cell_)->IsPendingDestroy();
  }
  void reset() {
    cell_.reset();
    ptr_ = nullptr;
  }
  template <class U>
  bool operator==(const Ref<U>& o) const { return static_cast<const void*>(get()) == static_cast<const void*>(o.get()); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  void Reset(T* p) {
    ptr_ = p;
    if (!p) {
      cell_.reset();
      return;
    }
    const Object* o;
    if constexpr (std::is_base_of_v<Object, T>) {
      o = static_cast<const Object*>(p);
    } else {
      o = dynamic_cast<const Object*>(p);
    }
    if (o) cell_ = o->aliveCell();
    else ptr_ = nullptr;
  }
  std::shared_ptr<Object*> cell_;
  T* ptr_ = nullptr;
};

}  // namespace dl
