// UIVirtualJoystick: the floating on-screen stick. Its base appears where the finger lands, its knob
// follows the finger, and it reports a two-axis deflection (joystickOutputEvent, bound to the on-screen
// forwarder's move entry) and the clamped deflection size 0..1 (joystickMagnitudeEvent, the body's speed
// scale). One pointer owns the stick from its press to its release; other pointers change nothing.
//
// The finger's offset is measured in the knob's local space, and the knob moves to show the deflection:
// that feedback loop has a gain of 7 * joystickRange / container size, so containers below about 350 UI
// units make the output swing from event to event. Keep containerRect at 400 units or more.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace dl {

class Camera;
class RectTransform;

class UIVirtualJoystick : public Behaviour,
                          public IPointerDownHandler,
                          public IDragHandler,
                          public IPointerUpHandler {
 public:
  static constexpr float kOffsetScale = 7.0f;

  Ref<RectTransform> containerRect;  // its size normalises the finger's offset
  Ref<RectTransform> handleRect;     // the knob
  Ref<RectTransform> backJoy;        // the base, shown while a finger holds the stick
  Ref<RectTransform> baseRect;       // the area in whose local space the base is placed
  float joystickRange = 50.0f;
  float magnitudeMultiplier = 1.0f;
  bool invertXOutputValue = false;
  bool invertYOutputValue = false;
  Event<Vector2> joystickOutputEvent;
  Event<float> joystickMagnitudeEvent;
  int touchId = -1;  // -1: no finger holds the stick

  void OnStart() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

 private:
  void OutputPointerEventValue(Vector2 pointerPosition);
  void UpdateHandleRectPosition(Vector2 newPosition);
  void SetBaseShown(bool shown);

  Camera* _pointerCamera = nullptr;  // the canvas's camera in screen-space-camera mode, else none
  Vector2 _baseSize{};
  Vector2 _pivotOffset{};
};

}  // namespace dl
