/*
 * Turns anchors, pivot and size into screen rectangles by recursion. frame() asks ParentFrameOf
 * for the enclosing frame, which calls frame() on the nearest ancestor that has a RectTransform,
 * until a root canvas or the bare screen ends the climb. FrameIn then does the arithmetic for one
 * level on the way back, and corners, hit tests and point conversion all start from its result.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace dl {

namespace {

// The frame an object's own RectTransform is laid out in.
RectFrame ParentFrameOf(const SceneObject& o) {
  // Ancestors without a RectTransform are passed over unless they are root canvases, so plain
  // grouping objects do not affect layout.
  for (const SceneObject* p = o.ParentObject(); p; p = p->ParentObject()) {
    if (const auto* rt = p->GetComponent<RectTransform>()) return rt->frame();
    // A root canvas without a RectTransform still spans the screen.
    if (const auto* c = p->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->RootFrame({0.5f, 0.5f});
  }
  return RectTransform::ScreenFrame();
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

RectFrame RectTransform::ScreenFrame() {
  RectFrame f;
  f.rect = Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  return f;
}

RectFrame RectTransform::frame() const {
  const SceneObject& o = gameObject();
  // Tested before the parent lookup, so a root canvas ends the recursion and contributes only its
  // pivot.
  if (const auto* c = o.GetComponent<Canvas>(); c && c->isRootCanvas()) return c->RootFrame(pivot);
  return FrameIn(ParentFrameOf(o));
}

RectFrame RectTransform::FrameIn(const RectFrame& parent) const {
  const Rect& pr = parent.rect;
  Vector2 aMin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
  Vector2 aMax{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
  // With anchors 0 and 1 in a parent 800 wide, a sizeDelta of -20 gives 780; with equal anchors
  // the size is sizeDelta alone.
  Vector2 size = (aMax - aMin) + sizeDelta;
  // Unclamped, because a pivot outside 0..1 is valid and puts the origin outside the rectangle.
  Vector2 pivotInParent{Mathf::LerpUnclamped(aMin.x, aMax.x, pivot.x) + anchoredPosition.x,
                        Mathf::LerpUnclamped(aMin.y, aMax.y, pivot.y) + anchoredPosition.y};
  RectFrame f;
  f.scale = parent.scale;
  f.origin = parent.ToScreen(pivotInParent);
  f.rect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
  return f;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Rect r = screenRect();
  return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
          Vector3(r.xMax(), r.yMin(), 0)};
}

bool RectTransform::Contains(Vector2 screenPoint) const { return screenRect().Contains(screenPoint); }

RectTransform& RectTransform::GetOrAdd(SceneObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
  return object.AddComponent<RectTransform>();
}

namespace RectTransformUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* /*camera*/,
                                        Vector2& localPoint) {
  if (!Finite(screenPoint)) {
    Log::Warning("ScreenPointToLocalPointInRectangle: the screen point is not finite");
    return false;
  }
  RectFrame f = rect.frame();
  Vector2 local = f.ToLocal(screenPoint);
  // The negated comparison also rejects a NaN scale, which `scale <= 0` would let through.
  if (!(f.scale > 0.0f) || !Finite(local)) {
    Log::Warning("ScreenPointToLocalPointInRectangle: the layout of " + rect.gameObject().Path() +
                 " is not finite (check its anchors, pivot, size and the canvas scaler)");
    return false;
  }
  localPoint = local;
  return true;
}

}  // namespace RectTransformUtility

}  // namespace dl
