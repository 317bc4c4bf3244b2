/*
 * Pointer events record which pointer is held and where, and OnUpdate turns that into movement for
 * the frame. An id of 0 or more is looked up among the touches; a negative id is followed through
 * the mouse position.
 */
#include "game/player/FixedTouchField.h"

#include "engine/input/Input.h"

namespace dl {

void FixedTouchField::OnUpdate() {
  if (!Pressed) {
    TouchDist = Vector2{0, 0};
    return;
  }
  if (PointerId >= 0) {
    for (int i = 0, n = Input::touchCount(); i < n; ++i) {
      const Touch t = Input::GetTouch(i);
      if (t.fingerId != PointerId) continue;
      TouchDist = t.deltaPosition;  // the finger's position change since the previous frame
      PointerOld = t.position;
      return;
    }
    TouchDist = Vector2{0, 0};  // the finger has gone
    return;
  }
  const Vector3 mouse = Input::mousePosition();
  // With PointerOld at (100, 50) and the mouse at (103, 48), the result is (3, -2).
  TouchDist = Vector2{mouse.x, mouse.y} - PointerOld;
  PointerOld = Vector2{mouse.x, mouse.y};
}

void FixedTouchField::Track(const PointerEventData& eventData) {
  Pressed = true;
  PointerId = eventData.pointerId;
  PointerOld = eventData.position;
}

void FixedTouchField::OnPointerDown(PointerEventData& eventData) { Track(eventData); }
void FixedTouchField::OnDrag(PointerEventData& eventData) { Track(eventData); }

void FixedTouchField::OnPointerMove(PointerEventData& eventData) { Track(eventData); }

// TouchDist keeps its last value until the next OnUpdate sets it to zero.
void FixedTouchField::OnPointerUp(PointerEventData&) { Pressed = false; }
void FixedTouchField::OnEndDrag(PointerEventData&) { Pressed = false; }

}  // namespace dl
