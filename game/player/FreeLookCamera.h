// FreeLookCamera: a drag panel that turns a free-look rig (camFreeLook) by the drag's movement over the
// screen size. The sums carry over from one drag to the next. Nothing in the game reads it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace dl {

class Image;
class VirtualCamera;

class FreeLookCamera : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  Ref<VirtualCamera> camFreeLook;
  Ref<Image> imgPanel;  // the panel's image; its own when not set
  float prevDeltaX = 0;
  float prevDeltaY = 0;
  bool isDragging = false;

  void OnStart() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
};

}  // namespace dl
