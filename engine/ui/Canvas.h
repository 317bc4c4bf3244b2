// Canvas: the root of a UI tree drawn over the screen. Every canvas is a screen-space overlay (there is
// no camera or world-space mode; renderMode() and worldCamera() say so for code that asks).
// Root canvases draw in ascending sortingOrder (ties: the order the canvases were first enabled); inside
// one, elements draw depth first in sibling order, so later siblings are on top. A canvas under another
// canvas is laid out and drawn as an element of its root (its own sortingOrder and scaler are unused),
// but switching it off still hides its subtree. A disabled canvas is neither drawn nor hit.
// While enabled a canvas is registered with the EventSystem, which it creates (with the input system)
// on first enable, so pointers reach it without further set-up.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace dl {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public Behaviour {
 public:
  int sortingOrder = 0;

  RenderMode renderMode() const { return RenderMode::ScreenSpaceOverlay; }
  Camera* worldCamera() const { return nullptr; }
  /// Canvas units to pixels: the enabled CanvasScaler's factor on this object, else 1. For a nested
  /// canvas, its root's.
  float scaleFactor() const;
  /// No canvas on any ancestor.
  bool isRootCanvas() const;
  /// The topmost canvas among this one and its ancestors.
  Canvas& rootCanvas();
  /// The screen-filling frame of a root canvas whose RectTransform pivot is pivot.
  RectFrame RootFrame(Vector2 pivot) const;

  /// The nearest canvas among the object and its parents (enabled or not), or nullptr.
  static Canvas* FindFor(const SceneObject& object);

  void OnEnable() override;
  void OnDisable() override;

  /// Engine side: tie-break of equal sorting orders, given on first registration.
  uint64_t registrationSerial = 0;
};

}  // namespace dl
