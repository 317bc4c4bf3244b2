// HoldButtonEvents: press and release events of a UI element, for bindings that act while a button is
// held (the heal hold on the use button, hold-to-buy on the interact button). Put it on the button's
// object; the Button's own click still arrives, after the release.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/ui/PointerEvents.h"

namespace dl {

class HoldButtonEvents : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Event<> onDown;
  Event<> onUp;

  void OnPointerDown(PointerEventData&) override { onDown.Invoke(); }
  void OnPointerUp(PointerEventData&) override { onUp.Invoke(); }
};

}  // namespace dl
