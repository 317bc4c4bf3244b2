// TouchLook: the look drag panel. Each drag event moves the shared TouchDist part of the way (alpha)
// toward the drag's movement; a release zeroes it. PlayerController reads TouchDist as the touch look.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace dl {

class TouchLook : public Behaviour,
                  public IPointerDownHandler,
                  public IDragHandler,
                  public IPointerUpHandler,
                  public IPointerClickHandler {
 public:
  /// Shared by every panel: the current smoothed drag movement per drag event, in screen units.
  static inline Vector2 TouchDist{0, 0};

  float alpha = 0.5f;
  Vector2 previousTouchDist{0, 0};
  bool Pressed = false;
  int PointerId = 0;  // the finger tested on each physics step; nothing changes it

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnFixedUpdate() override;
  void OnDestroy() override;
};

}  // namespace dl
