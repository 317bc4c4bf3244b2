// RectTransform: the 2D layout of a UI element, a component added next to the object's Transform (the
// Transform gives the hierarchy only; its pose, rotation and scale play no part in UI layout).
//
// Layout, in the local units of the parent rectangle (the nearest ancestor with a RectTransform, or the
// canvas): the anchors are fractions of the parent rectangle; size = (anchorMax - anchorMin) * parent
// size + sizeDelta; the pivot sits at anchoredPosition from the anchor point lerp(anchorMin-corner,
// anchorMax-corner, pivot). rect() has its origin at the pivot. A root canvas's own rectangle is the
// whole screen in canvas units (screen size / scale factor), its pivot at pivot * screen size; the
// anchors, size and position of a root canvas's RectTransform are ignored (a world-space canvas is a
// panel of its own size in its plane instead: see Canvas.h). An element under no canvas is
// laid out against the screen in pixels (it is never drawn).
// Nothing is cached: every query walks up the hierarchy, so changes show at once.
// Screen coordinates are pixels with the origin at the bottom left; GetWorldCorners gives them too (every
// canvas is a screen-space overlay, where world space is screen space).
#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dl {

class Camera;

/// Where a rectangle's local space lies on the screen: screen = origin + local * scale.
struct RectFrame {
  Vector2 origin;   // screen position of the local origin (the pivot)
  float scale = 1;  // pixels per local unit
  Rect rect;        // the local rectangle
  Rect screenRect() const {
    return {origin.x + rect.x * scale, origin.y + rect.y * scale, rect.width * scale, rect.height * scale};
  }
  Vector2 ToScreen(Vector2 local) const { return origin + local * scale; }
  Vector2 ToLocal(Vector2 screen) const { return (screen - origin) / scale; }
};

class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100.0f, 100.0f};
  Vector2 anchoredPosition{0.0f, 0.0f};

  /// Local rectangle (origin at the pivot) in canvas units.
  Rect rect() const { return frame().rect; }
  RectFrame frame() const;
  /// This rectangle laid out inside a parent frame.
  RectFrame FrameIn(const RectFrame& parent) const;
  Rect screenRect() const { return frame().screenRect(); }
  /// Bottom left, top left, top right, bottom right; screen pixels, z 0.
  std::array<Vector3, 4> GetWorldCorners() const;
  /// Hit test against the screen rectangle (min edges inside, max edges outside).
  bool Contains(Vector2 screenPoint) const;

  /// The object's RectTransform, added when it has none (for scene builders).
  static RectTransform& GetOrAdd(SceneObject& object);
  /// The frame of the whole screen in pixels.
  static RectFrame ScreenFrame();
};

namespace RectTransformUtility {
/// The screen point in rect's local space (origin at its pivot). camera is ignored: every canvas is an
/// overlay (pass nullptr). False (and out untouched) when the point or the layout is not finite.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint);
}  // namespace RectTransformUtility

}  // namespace dl
