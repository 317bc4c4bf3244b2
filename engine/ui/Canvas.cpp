/*
 * Gives a UI tree its outermost frame and scale, and ties the canvas's enabled state to its
 * registration with the EventSystem. Scale comes from the topmost canvas above, so nested canvases
 * follow their root.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Engine.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"

namespace dl {

void Canvas::SetRenderMode(RenderMode mode) {
  if (mode == RenderMode::ScreenSpaceCamera) {
    Log::Warning("Canvas: " + gameObject().Path() +
                 " cannot draw through a camera (no ScreenSpaceCamera mode); it stays as it was");
    return;
  }
  renderMode_ = mode;
}

float Canvas::scaleFactor() const {
  const Canvas& root = const_cast<Canvas*>(this)->rootCanvas();
  if (root.isWorldSpace()) return 1.0f;
  const auto* scaler = root.GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1.0f;
  return scaler->scaleFactor();
}

bool Canvas::isRootCanvas() const {
  for (const SceneObject* p = gameObject().ParentObject(); p; p = p->ParentObject())
    if (p->GetComponent<Canvas>()) return false;
  return true;
}

Canvas& Canvas::rootCanvas() {
  Canvas* root = this;
  for (const SceneObject* p = gameObject().ParentObject(); p; p = p->ParentObject())
    if (auto* c = p->GetComponent<Canvas>()) root = c;
  return *root;
}

// The overlay rect is in canvas units around the pivot, while origin stays in pixels. With a
// 1440x2560 screen, scale 2 and pivot (0.5, 0.5), size is 720x1280, origin (720, 1280) and rect
// starts at (-360, -640).
RectFrame Canvas::RootFrame(Vector2 pivot) const {
  if (isWorldSpace()) {
    const auto* rt = GetComponent<RectTransform>();
    const Vector2 size = rt ? rt->sizeDelta : Vector2(100, 100);
    RectFrame f;
    f.rect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    return f;
  }
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  RectFrame f;
  f.scale = scaleFactor();
  Vector2 size{w / f.scale, h / f.scale};
  f.origin = Vector2(pivot.x * w, pivot.y * h);
  f.rect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
  return f;
}

Canvas* Canvas::FindFor(const SceneObject& object) { return object.GetComponentInParent<Canvas>(); }

void Canvas::OnEnable() { EventSystem::Ensure().RegisterCanvas(*this); }

// Unlike OnEnable this avoids Ensure and tests both lookups for null, so a canvas can be disabled
// when the engine or its EventSystem is absent.
void Canvas::OnDisable() {
  if (Engine* e = Engine::TryCurrent())
    if (auto* es = e->FindSystem<EventSystem>()) es->UnregisterCanvas(*this);
}

}  // namespace dl
