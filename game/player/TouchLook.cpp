#include "game/player/TouchLook.h"

#include "engine/input/Input.h"

namespace dl {

void TouchLook::OnPointerDown(PointerEventData&) { Pressed = true; }

void TouchLook::OnDrag(PointerEventData& eventData) {
  previousTouchDist = previousTouchDist + (eventData.delta - previousTouchDist) * Mathf::Clamp01(alpha);
  TouchDist = previousTouchDist;
}

// previousTouchDist is kept on purpose: the next drag's smoothing starts from the last value.
void TouchLook::OnPointerUp(PointerEventData&) {
  TouchDist = Vector2{0, 0};
  Pressed = false;
}

void TouchLook::OnPointerClick(PointerEventData&) {}

// A still finger 0 stops the look at the next physics step, whichever finger drags the panel.
void TouchLook::OnFixedUpdate() {
  for (int i = 0, n = Input::touchCount(); i < n; ++i) {
    const Touch t = Input::GetTouch(i);
    if (Pressed && t.fingerId == PointerId && t.phase != TouchPhase::Moved) TouchDist = Vector2{0, 0};
  }
}

// The shared value must not outlive the scene's panels.
void TouchLook::OnDestroy() { TouchDist = Vector2{0, 0}; }

}  // namespace dl
