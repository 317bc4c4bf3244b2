// FixedTouchField: a touch-drag panel keeping in TouchDist the movement of the pointer that pressed it,
// per frame, until a release or the end of a drag; (0, 0) otherwise. Nothing in the game reads it.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace dl {

class FixedTouchField : public Behaviour,
                        public IPointerDownHandler,
                        public IDragHandler,
                        public IPointerMoveHandler,
                        public IPointerUpHandler,
                        public IEndDragHandler {
 public:
  Vector2 TouchDist{0, 0};
  Vector2 PointerOld{0, 0};
  int PointerId = -1;
  bool Pressed = false;

  void OnUpdate() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnPointerMove(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

 private:
  void Track(const PointerEventData& eventData);
};

}  // namespace dl
