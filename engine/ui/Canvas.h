// Canvas: the root of a UI tree, drawn over the screen (ScreenSpaceOverlay, the default) or in the world
// (WorldSpace). There is no camera mode: SetRenderMode(ScreenSpaceCamera) is refused with a warning and
// worldCamera() is always nullptr.
// A world-space root canvas is a flat panel at its object's pose: its RectTransform's sizeDelta is its
// size in world units (times the object's scale), laid out around its pivot at the object's position;
// anchors and anchoredPosition of the root are ignored, CanvasScaler too (scale 1). Its RectTransform
// frames are in the panel's plane (world units, origin at the object), not on the screen. It faces where
// its transform faces: a reader on its +Z side looking back at it reads it the right way round (x to
// the reader's right, which is the object's -X, y up); from behind it is not drawn. It takes no input (no
// raycast, no click; EventSystem::Click refuses its elements) and is not in the screen draw list; the
// window draws it with depth inside every camera that sees it. Its texts are texts like any other.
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

  RenderMode renderMode() const { return renderMode_; }
  /// ScreenSpaceOverlay or WorldSpace; takes effect at once. Only a root canvas's mode counts.
  void SetRenderMode(RenderMode mode);
  bool isWorldSpace() const { return renderMode_ == RenderMode::WorldSpace; }
  Camera* worldCamera() const { return nullptr; }
  /// Canvas units to pixels: the enabled CanvasScaler's factor on this object, else 1. For a nested
  /// canvas, its root's.
  float scaleFactor() const;
  /// No canvas on any ancestor.
  bool isRootCanvas() const;
  /// The topmost canvas among this one and its ancestors.
  Canvas& rootCanvas();
  /// The screen-filling frame of a root canvas whose RectTransform pivot is pivot; for a world-space
  /// canvas the frame of its panel in its plane.
  RectFrame RootFrame(Vector2 pivot) const;

  /// The nearest canvas among the object and its parents (enabled or not), or nullptr.
  static Canvas* FindFor(const SceneObject& object);

  void OnEnable() override;
  void OnDisable() override;

  /// Engine side: tie-break of equal sorting orders, given on first registration.
  uint64_t registrationSerial = 0;

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
};

}  // namespace dl
