// BotSigma: a component with one health field that nothing reads; templates may carry it.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class BotSigma : public Behaviour {
 public:
  int hp = 0;
};

}  // namespace dl
