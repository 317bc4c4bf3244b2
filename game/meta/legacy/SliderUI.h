// SliderUI: a legacy component with no behaviour beyond taking the body from the object its Player
// reference names. Its number is read by nothing.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Slider;
class ThirdPersonController;

class SliderUI : public Behaviour {
 public:
  Ref<ThirdPersonController> Player;
  Ref<dl::Slider> slider;
  float number = 100.0f;

  void OnStart() override;
  void OnUpdate() override {}
};

}  // namespace dl
