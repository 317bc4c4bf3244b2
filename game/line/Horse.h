// The horse. Its flags are read by the interaction hub and the body; the saddle and the locomotive write
// them. The horse's behaviour lands with the line.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace dl {

class Horse : public Behaviour {
 public:
  int8_t loco = 0;       // 1 while the horse is inside the locomotive's trigger (on the deck or not)
  bool isHorse = false;  // ridden
};

}  // namespace dl
