// Button: invokes onClick on a left click (press and release over it) while interactable.
// Its image is targetGraphic when that is an Image, else the Image on its own object. A button whose image
// is disabled is hidden - with everything below it - and takes no clicks, also not through its labels.
// onClick dispatches over a snapshot (see Event.h). A listener that calls into a component must not outlive
// it: capture a Ref and test it, or remove the listener in the component's OnDisable/OnDestroy.
#pragma once

#include "engine/scene/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace dl {

class Image;

class Button final : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  Image* image() const;
  /// False when it has an image and that image is disabled.
  bool IsShown() const;

  void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace dl
