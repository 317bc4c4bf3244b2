// The portable turret. The hub switches it off before each pick-up and on after it is fixed onto the train.
// The turret itself lands with the enemies; until then the switches do nothing.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class TurrellPlayer : public Behaviour {
 public:
  virtual void TurrelOn() {}
  virtual void TurrelOff() {}
};

}  // namespace dl
