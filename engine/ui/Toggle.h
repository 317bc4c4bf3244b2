// Toggle: an on/off control flipped by a left click while interactable. onValueChanged(isOn) fires on every
// change, from a click or from SetIsOn; SetIsOnWithoutNotify changes it silently. graphic (the check mark),
// when set, is enabled exactly while the toggle is on, updated whenever isOn is set.
#pragma once

#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace dl {

class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  Event<bool> onValueChanged;
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  void Set(bool on, bool notify);
  bool isOn_ = true;
};

}  // namespace dl
