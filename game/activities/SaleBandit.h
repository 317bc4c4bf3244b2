// The bounty paid for the gunman's corpse it sits on (on the hips, whose collider the sheriff sees).
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class SaleBandit final : public Behaviour {
 public:
  int numSale = 0;
};

}  // namespace dl
