/*
 * Clicks and both setters end in Set, which updates the graphic before its equality check, so
 * setting the same value re-syncs the graphic without firing the event.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace dl {

void Toggle::Set(bool on, bool notify) {
  if (Graphic* g = graphic.get()) g->SetEnabled(on);
  if (on == isOn_) return;
  isOn_ = on;
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != 0 || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

}  // namespace dl
