// JoystickMove: a simple fixed stick on its own image, whose first child's image is the knob. Nothing in
// the game reads it; InputHor/InputVer fall back to the "Horizontal"/"Vertical" axes while it is at rest.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace dl {

class Image;

class JoystickMove : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  Vector2 inputVector{0, 0};

  void OnStart() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  float InputHor() const;
  float InputVer() const;

 private:
  Ref<Image> _bgImg;
  Ref<Image> _joystickImg;
};

}  // namespace dl
