// ChangePerson: the legacy avatar buttons. Each stores its avatar (0 or 1) as "Pers".
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace dl {

class ChangePerson : public Behaviour {
 public:
  int8_t numPers = 0;

  void Person1();
  void Person2();
};

}  // namespace dl
