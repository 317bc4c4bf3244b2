// Slider: a value between minValue and maxValue, left to right. The value is always clamped (and rounded
// half to even when wholeNumbers); onValueChanged fires whenever the stored value changes, whether a
// pointer or code changed it (SetValue, SetMinValue/SetMaxValue re-clamping it, SetNormalizedValue).
// SetValueWithoutNotify changes it silently. Non-finite input logs a warning and changes nothing.
// A left press or drag on the slider (its own rectangle; it needs a raycast-target graphic on itself or
// below, such as its background) sets the value from the pointer's x while interactable.
// When set, fillRect's anchors span 0..normalizedValue horizontally and handleRect's anchors sit at
// normalizedValue, updated on every change, so the window draws a slider from its images.
#pragma once

#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace dl {

class RectTransform;

class Slider final : public Selectable, public IPointerDownHandler, public IDragHandler {
 public:
  Event<float> onValueChanged;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float minValue() const { return min_; }
  void SetMinValue(float v);
  float maxValue() const { return max_; }
  void SetMaxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool v);
  /// (value - min) / (max - min), 0 when the range is empty.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

 private:
  void Set(float v, bool notify);
  float Clamped(float v) const;
  void FollowPointer(const PointerEventData& eventData);
  void UpdateVisuals();

  float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
  bool whole_ = false;
};

}  // namespace dl
