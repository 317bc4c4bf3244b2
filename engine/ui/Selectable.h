// Selectable: the base of the UI controls (Button, Slider, Toggle). A control reacts to pointers only
// while IsInteractable(): `interactable` set, the component enabled and its object active. There is no
// keyboard or gamepad navigation, so a non-interactable control cannot be activated in any way. Controls
// draw nothing themselves: their graphics (the target graphic, a label, a fill) are separate components.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Graphic;

class Selectable : public Behaviour {
 public:
  bool interactable = true;
  /// The graphic that shows the control (a button's image). Optional.
  Ref<Graphic> targetGraphic;

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

}  // namespace dl
