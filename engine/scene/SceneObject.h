// SceneObject: a named node of the scene with a tag, a layer (0-31), an active flag, a Transform and
// components. SetActive takes effect at once (OnEnable/OnDisable run inside the call). Destruction is
// deferred to the end of the frame: see Scene::Destroy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace dl {

class Component;
class Transform;
class Scene;

class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  /// Layers outside 0-31 are refused with a warning.
  void SetLayer(int layer);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }
  /// Object names joined by '/' from the scene root ("HUD/Buttons/Interact").
  std::string Path() const;

  /// Adds a component; on a live, active object its OnCreate/OnEnable run inside this call.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !IsRemoved(c.get())) return p;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !IsRemoved(c.get())) out.push_back(p);
    return out;
  }
  template <class T> bool TryGetComponent(T*& out) const { return (out = GetComponent<T>()) != nullptr; }
  /// Depth first, this object first. Inactive objects are skipped unless includeInactive.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  /// This object, then its ancestors.
  template <class T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Increases whenever a component is added to or removed from this object (caches of a sibling
  /// component compare it instead of searching again).
  uint32_t componentVersion() const { return componentVersion_; }
  int ChildCount() const;
  SceneObject* Child(int index) const;
  SceneObject* ParentObject() const;

 private:
  friend class Scene;
  friend class Transform;
  SceneObject(Scene& scene, std::string name);
  void Attach(std::unique_ptr<Component> c);
  static bool IsRemoved(const Component* c);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool live_ = false;  // built and past its scene's build scope
  bool kept_ = false;  // survives scene loads
  uint32_t componentVersion_ = 1;
  uint64_t serial_ = 0;  // creation order within the scene
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace dl

namespace dl {
template <class T> T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* p = GetComponent<T>()) return p;
  for (int i = 0, n = ChildCount(); i < n; ++i)
    if (T* p = Child(i)->GetComponentInChildren<T>(includeInactive)) return p;
  return nullptr;
}
template <class T> std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* p : GetComponents<T>()) out.push_back(p);
  for (int i = 0, n = ChildCount(); i < n; ++i)
    for (T* p : Child(i)->GetComponentsInChildren<T>(includeInactive)) out.push_back(p);
  return out;
}
template <class T> T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->ParentObject())
    if (T* p = o->GetComponent<T>()) return p;
  return nullptr;
}
}  // namespace dl

#include "engine/scene/Transform.h"
