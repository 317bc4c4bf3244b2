/*
 * Turns a drag on the stick's image into inputVector, a direction at most 1 long, and moves the
 * knob to match. A press is handled as a first drag, so the stick reacts before the finger moves;
 * a release zeroes the vector and centres the knob.
 */
#include "game/player/JoystickMove.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace dl {

void JoystickMove::OnStart() {
  _bgImg = GetComponent<Image>();
  if (SceneObject* knob = gameObject().ChildCount() > 0 ? gameObject().Child(0) : nullptr)
    _joystickImg = knob->GetComponent<Image>();
}

void JoystickMove::OnPointerDown(PointerEventData& eventData) { OnDrag(eventData); }

void JoystickMove::OnDrag(PointerEventData& eventData) {
  Image* bg = _bgImg.get();
  RectTransform* area = bg ? bg->rectTransform() : nullptr;
  if (!area) return;
  Vector2 pos;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, eventData.pressEventCamera,
                                                                pos))
    return;
  const Rect r = area->rect();
  if (!(r.width > 0.0f) || !(r.height > 0.0f)) return;  // no size: nothing to divide by
  // The offset is divided by the full size but the knob is placed by half of it: on a 200-wide
  // image a local x of 100 gives 0.5 and puts the knob at 50.
  pos = {pos.x / r.width, pos.y / r.height};
  inputVector = pos.magnitude() > 1.0f ? pos.normalized() : pos;
  if (Image* knob = _joystickImg.get())
    if (RectTransform* k = knob->rectTransform())
      k->anchoredPosition = {inputVector.x * (r.width / 2), inputVector.y * (r.height / 2)};
}

void JoystickMove::OnPointerUp(PointerEventData&) {
  inputVector = Vector2{0, 0};
  if (Image* knob = _joystickImg.get())
    if (RectTransform* k = knob->rectTransform()) k->anchoredPosition = Vector2{0, 0};
}

// Each axis falls back separately: a drag straight up leaves x at 0, so the horizontal value still
// comes from the keys.
float JoystickMove::InputHor() const { return inputVector.x != 0.0f ? inputVector.x : Input::GetAxis("Horizontal"); }

float JoystickMove::InputVer() const { return inputVector.y != 0.0f ? inputVector.y : Input::GetAxis("Vertical"); }

}  // namespace dl
