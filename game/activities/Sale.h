// The sell price of the object it sits on. The sell zone pays it when the object's own collider comes in.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class Sale final : public Behaviour {
 public:
  int numSale = 0;
};

}  // namespace dl
