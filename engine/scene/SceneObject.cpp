/*
 * Applies changes to a scene node and reports them to its scene. Refused or unchanged values
 * return before the notification, so the scene hears of real changes only. Parent, child and path
 * queries go through the node's Transform, which must be set first.
 */
#include "engine/scene/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace dl {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning("SceneObject: layer " + std::to_string(layer) + " refused for '" + name_ + "': layers are 0-31");
    return;
  }
  if (layer_ == layer) return;
  layer_ = layer;
  scene_->NoteChanged(*this);
}

void SceneObject::SetActive(bool value) {
  if (!*cell_) return;  // already destroyed
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  scene_->OnActiveChanged(*this);
}

std::string SceneObject::Path() const {
  std::string p = name_;
  // Prepends each ancestor's name: "Interact", "Buttons/Interact", "HUD/Buttons/Interact".
  for (const Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  // Owner, list and version are updated before the scene is told, because OnCreate and OnEnable
  // can run inside that call and look for siblings.
  ref.object_ = this;
  components_.push_back(std::move(c));
  ++componentVersion_;
  scene_->OnComponentAttached(*this, ref);
}

bool SceneObject::IsRemoved(const Component* c) { return *c->aliveCell() == nullptr; }

int SceneObject::ChildCount() const { return transform_->childCount(); }
SceneObject* SceneObject::Child(int index) const {
  if (index < 0 || index >= transform_->childCount()) return nullptr;
  return &transform_->children()[static_cast<size_t>(index)]->gameObject();
}
SceneObject* SceneObject::ParentObject() const {
  return transform_->parent() ? &transform_->parent()->gameObject() : nullptr;
}

}  // namespace dl
