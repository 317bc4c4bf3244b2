// RotateObject: a drag pad on the HUD that turns a prop. Pressing the pad starts a drag; every frame of the
// drag the prop turns in its own space about (0, -1, 0) by the pointer's horizontal movement, one degree a
// pixel. Letting go or leaving the pad stops it; coming back onto the pad with the button still held picks
// the drag up again, counting the movement made outside.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace dl {

class SceneObject;

class RotateObject : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
 public:
  Ref<SceneObject> obj;  // the prop that turns
  bool isDragging = false;
  Vector3 startDragPos;  // the pointer position stored last

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnUpdate() override;
};

}  // namespace dl
