// EventSystem: routes pointers to UI elements. It runs in OnFrameBegin right after the input system
// (Order -900), before any fixed step or update, so UI clicks reach game code before its updates.
//
// Pointers come from Input each frame: every touch (pointer id = finger id, button 0), then the mouse
// (pointer id -1, buttons 0-2). The mouse is never a touch.
// Raycast: the topmost shown graphic with raycastTarget whose screen rectangle holds the point (see
// Graphic.h for "shown"; later siblings and higher canvas sortingOrder are on top). Events bubble from the
// hit element to the nearest object with an enabled handler for that event; every handler on that object
// gets it. Per pointer and frame:
//   enter/exit  hover follows the chain from the hit element to the root: objects leaving the chain get
//               exit (deepest first), objects joining it get enter; a touch enters on its press and exits
//               everything on its release
//   move        to every hovered object with a move handler, when the pointer moved
//   down        on press; the event's delta is zero. The element hit here "got the down"
//   drag        from the first movement after the press while held (threshold 0): begin drag once, then
//               drag each frame the pointer moves; found from the element that got the down, wherever the
//               pointer is now
//   up          on release, from the element that got the down, wherever the pointer is now
//   click       after up, only when the nearest click handler under the release point is the one found at
//               the press; a canceled touch gives no click
//   end drag    after click, when a drag began
// A drag does not cancel the click. The mouse's hover comes before its buttons in a frame.
//
// Engine side (runner, tests): InjectPointer feeds Input (id -1 moves the mouse and its left button,
// ids 0+ are touches), so the pointer is processed at the next frame begin like a real one. Click queues a
// press and release directly on an element for the next frame begin: down, up and click found by
// bubbling from that element, at its screen centre, even when another element covers it. It is refused
// (warning, false) when a real pointer could never click it: its object inactive, no enabled canvas
// chain above it, a button on the way with its image disabled, or a world-space canvas above it (those take
// no input and are not raycast). The control's own rules (interactable) still apply when the click arrives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace dl {

class Canvas;
class Graphic;
class InputSystem;
struct Touch;

/// A graphic to draw with its screen rectangle and canvas scale (the window's draw list). For a
/// world-space canvas the rectangle is in the canvas's plane (see Canvas.h).
struct UIDrawItem {
  Graphic* graphic = nullptr;
  Rect screenRect;
  float scale = 1;
};

/// The items of one world-space canvas in a world draw list.
struct WorldCanvasItems {
  Canvas* canvas = nullptr;
  size_t first = 0;
  size_t count = 0;
};

class EventSystem final : public EngineSystem {
 public:
  static constexpr int kOrder = -900;
  int Order() const override { return kOrder; }
  void OnFrameBegin() override;
  void OnSceneUnloading() override;

  // ---- static facade on the current engine ----
  /// The current engine's event system, created (with the input system) when missing.
  static EventSystem& Ensure();
  static void InjectPointer(int pointerId, PointerPhase phase, Vector2 screenPosition);
  static bool Click(SceneObject& element);
  /// Active, under a root canvas with every canvas on the way enabled, and no button on the way (itself
  /// included) with its image disabled. reason, when given, says what failed.
  static bool IsElementShown(const SceneObject& element, std::string* reason = nullptr);

  // ---- queries ----
  /// The object of the topmost raycast-target graphic at the screen point, or nullptr.
  SceneObject* Raycast(Vector2 screenPoint);
  /// Every shown graphic of the screen-space canvases, back to front.
  void CollectDrawList(std::vector<UIDrawItem>& out);
  /// Every shown graphic of the enabled world-space root canvases, back to front within each canvas,
  /// with the canvases in registration order.
  void CollectWorldDrawList(std::vector<UIDrawItem>& items, std::vector<WorldCanvasItems>& canvases);

  // ---- canvases (Canvas registers itself while enabled) ----
  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);

 private:
  struct Press {
    bool down = false;
    bool dragging = false;
    Vector2 pressPosition;
    Ref<SceneObject> pressHit;     // the element hit at the press: drag and up start here
    Ref<SceneObject> pressTarget;  // the object that took the down (else the click handler)
    Ref<SceneObject> clickTarget;  // the click handler found at the press
  };
  struct Pointer {
    int id = -1;
    PointerEventData data;
    Vector2 lastPosition;
    bool seen = false;
    std::vector<Ref<SceneObject>> hovered;  // deepest first
    Press buttons[3];
  };

  template <class F> void Walk(F&& visit);
  Pointer& GetPointer(int id, Vector2 position);
  void ProcessTouch(const Touch& t);
  void ProcessMouse(const InputSystem& in);
  void Prepare(Pointer& p, Vector2 position, Vector2 delta, SceneObject* hit);
  void UpdateHover(Pointer& p, SceneObject* hit);
  void SendMove(Pointer& p);
  void DoPress(Pointer& p, int button, const Ref<SceneObject>& hit);
  void DoDrag(Pointer& p, int button);
  void DoRelease(Pointer& p, int button, const Ref<SceneObject>& hit, bool allowClick);
  void DoClick(SceneObject& element);

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Canvas*> sorted_;
  std::vector<SceneObject*> chain_;
  std::vector<Pointer> pointers_;
  std::vector<Ref<SceneObject>> clicks_;
  uint64_t nextSerial_ = 0;
  bool resetPending_ = false;
};

}  // namespace dl
