/*
 * Converts pointer events into stick output: a press claims the stick, places the base and is
 * passed on as a drag; each drag is converted to the knob's local space, scaled, and sent out
 * through both events before the knob moves. touchId ties these steps together, since drags and
 * releases from any other pointer are dropped. The area's size and pivot are read once in OnStart,
 * so a later resize does not reach the base's placement.
 */
#include "game/player/UIVirtualJoystick.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace dl {

void UIVirtualJoystick::OnStart() {
  Canvas* canvas = Canvas::FindFor(gameObject());
  _pointerCamera = (canvas && canvas->renderMode() == RenderMode::ScreenSpaceCamera) ? canvas->worldCamera() : nullptr;
  if (RectTransform* area = baseRect.get()) {
    const Rect r = area->rect();
    _baseSize = {r.width, r.height};
    _pivotOffset = Vector2::Scale(area->pivot, _baseSize);
  }
  SetBaseShown(false);
}

void UIVirtualJoystick::OnPointerDown(PointerEventData& eventData) {
  // Without this guard a second finger would take over touchId, and the first finger's drags and
  // release would then be ignored.
  if (touchId != -1) return;  // another finger holds the stick
  touchId = eventData.pointerId;
  SetBaseShown(true);

  Vector2 basePosition{0, 0};
  Vector2 local;
  if (baseRect && backJoy &&
      RectTransformUtility::ScreenPointToLocalPointInRectangle(*baseRect, eventData.position, _pointerCamera, local)) {
    // Shifts the point from the area's pivot to the base's anchor. In a 400 x 400 area with pivot
    // (0.5, 0.5), local (-50, 30) becomes (150, 230) for anchorMax (0, 0) and stays (-50, 30) for
    // (0.5, 0.5).
    basePosition = local - Vector2::Scale(backJoy->anchorMax, _baseSize) + _pivotOffset;
  }
  if (backJoy) backJoy->anchoredPosition = basePosition;

  // The press is a drag too; a pointer that has not moved emits nothing.
  OnDrag(eventData);
}

void UIVirtualJoystick::OnDrag(PointerEventData& eventData) {
  if (eventData.pointerId != touchId) return;
  if (eventData.delta.magnitude() <= 0.0f) return;
  if (!handleRect) return;
  Vector2 p;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*handleRect, eventData.position,
                                                                eventData.pressEventCamera, p))
    return;
  OutputPointerEventValue(p);
}

void UIVirtualJoystick::OutputPointerEventValue(Vector2 p) {
  if (!containerRect) {
    Log::Error("UIVirtualJoystick: containerRect is not set; the stick emits nothing");
    return;
  }
  const Rect container = containerRect->rect();
  // A container without size would divide by zero.
  if (!(container.width > 0.0f) || !(container.height > 0.0f)) {
    Log::Error("UIVirtualJoystick: containerRect has no size; the stick emits nothing");
    return;
  }
  // In a container 400 wide, p.x = 20 gives 0.35; p.x = 100 gives 1.75, which is sent out as it is
  // while the magnitude stops at 1 and the knob at joystickRange.
  const Vector2 s{p.x / container.width * kOffsetScale, p.y / container.height * kOffsetScale};
  const float length = s.magnitude();
  const Vector2 clamped = length <= 1.0f ? s : s / length;
  // The output comes from the unclamped offset on purpose: it may be longer than 1.
  const Vector2 output{invertXOutputValue ? -s.x : s.x, invertYOutputValue ? -s.y : s.y};
  joystickOutputEvent.Invoke(output * magnitudeMultiplier);
  joystickMagnitudeEvent.Invoke(clamped.magnitude());
  UpdateHandleRectPosition(clamped * joystickRange);
}

void UIVirtualJoystick::OnPointerUp(PointerEventData& eventData) {
  if (eventData.pointerId != touchId) return;
  // Listeners such as the body's _joystickMagnitude keep the last value they were given, so a
  // release has to send zeros.
  joystickOutputEvent.Invoke(Vector2{0, 0});
  joystickMagnitudeEvent.Invoke(0.0f);
  touchId = -1;
  SetBaseShown(false);
  UpdateHandleRectPosition(Vector2{0, 0});
}

void UIVirtualJoystick::UpdateHandleRectPosition(Vector2 newPosition) {
  if (handleRect) handleRect->anchoredPosition = newPosition;
}

void UIVirtualJoystick::SetBaseShown(bool shown) {
  if (backJoy) backJoy->gameObject().SetActive(shown);
}

}  // namespace dl
