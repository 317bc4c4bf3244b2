// Pointer events of the UI: the event data handed to handlers and the handler interfaces a component
// implements to receive them. The event system (EventSystem.h) finds the receiver by bubbling from the
// element under the pointer to the nearest object with an enabled handler for that event; every such
// handler on that object gets the call. Handlers may change the scene freely (SetActive, Destroy, ...).
// The event data belongs to the pointer and is reused: read it during the call, do not keep it.
#pragma once

#include "engine/core/Math.h"

namespace dl {

class Camera;
class SceneObject;

enum class PointerPhase { Down, Move, Up };

struct PointerEventData {
  /// -1 the mouse; touches use their finger ids (0, 1, ...).
  int pointerId = -1;
  /// 0 left (touches always 0), 1 right, 2 middle.
  int button = 0;
  /// Screen pixels, origin bottom left.
  Vector2 position;
  /// Movement since the pointer's previous frame; zero in the down event.
  Vector2 delta;
  /// Where the current press began.
  Vector2 pressPosition;
  bool dragging = false;
  bool eligibleForClick = false;
  /// The topmost element under the pointer this frame (may be null).
  SceneObject* pointerCurrentRaycast = nullptr;
  /// The element that got the down of the current press (may be null).
  SceneObject* pointerPress = nullptr;
  /// The element entered (the one under the pointer), for enter/exit/move events.
  SceneObject* pointerEnter = nullptr;
  /// Cameras of the canvas: always null, every canvas is a screen-space overlay.
  Camera* pressEventCamera = nullptr;
  Camera* enterEventCamera = nullptr;

  bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerMoveHandler {
 public:
  virtual ~IPointerMoveHandler() = default;
  virtual void OnPointerMove(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace dl
