/*
 * Keeps a slider's value inside its range and mirrors it in the anchors of the fill and handle.
 * Pointer presses and drags become a fraction of the slider's width, then pass through
 * SetNormalizedValue to Set, where the value is clamped, stored, shown and announced, in that
 * order.
 */
#include "engine/ui/Slider.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace dl {

namespace {
bool CheckFinite(float v, const char* what, const Slider& s) {
  if (std::isfinite(v)) return true;
  Log::Warning(std::string("Slider ") + s.gameObject().Path() + ": " + what + " got a value that is not finite; "
               "ignored");
  return false;
}
}  // namespace

float Slider::Clamped(float v) const {
  v = Mathf::Clamp(v, min_, max_);
  if (whole_) v = std::nearbyint(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  if (!CheckFinite(v, notify ? "SetValue" : "SetValueWithoutNotify", *this)) return;
  float nv = Clamped(v);
  // An unchanged value stops here, so a listener that sets the same value again does not loop.
  if (nv == value_) return;
  value_ = nv;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  if (!CheckFinite(v, "SetMinValue", *this) || v == min_) return;
  min_ = v;
  Set(value_, true);
  // Needed even when Set returns early: the value may stay the same while its fraction of the
  // range moves. In SetMaxValue, value 5 goes from 0.5 to 0.25 when 0..10 becomes 0..20.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (!CheckFinite(v, "SetMaxValue", *this) || v == max_) return;
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
  if (v == whole_) return;
  whole_ = v;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  // An empty range has no meaningful fraction, so it shows as 0.
  if (min_ == max_) return 0.0f;
  return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float t) {
  if (!CheckFinite(t, "SetNormalizedValue", *this)) return;
  Set(Mathf::Lerp(min_, max_, t), true);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin.x = 0.0f;
    fill->anchorMax.x = t;
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin.x = t;
    handle->anchorMax.x = t;
  }
}

void Slider::FollowPointer(const PointerEventData& eventData) {
  if (eventData.button != 0 || !IsInteractable()) return;
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, eventData.position, nullptr, local)) return;
  Rect r = rt->rect();
  if (!(r.width > 0.0f)) return;
  // local.x is measured from the pivot and r.x is the left edge. At width 200 and pivot 0.5,
  // local.x 50 gives (50 + 100) / 200 = 0.75. Clamping holds the value at an end when a drag
  // leaves the slider.
  SetNormalizedValue(Mathf::Clamp01((local.x - r.x) / r.width));
}

void Slider::OnPointerDown(PointerEventData& eventData) { FollowPointer(eventData); }
void Slider::OnDrag(PointerEventData& eventData) { FollowPointer(eventData); }

}  // namespace dl
