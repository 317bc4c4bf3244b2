// The bridge defence. The hub's interact button calls TurnBridge while the player stands at the bridge
// (Interactive::isBridge). The defence itself lands with the enemies; until then turning does nothing.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class FinalBattle : public Behaviour {
 public:
  virtual void TurnBridge() {}
};

}  // namespace dl
