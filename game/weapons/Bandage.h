// Bandage: the consumable contract's only implementer, on the bandages. The hub takes bandages by their tag
// "Bandage", so nothing calls Take, which does nothing.
#pragma once

#include "engine/scene/Component.h"
#include "game/player/Contracts.h"

namespace dl {

class Bandage : public Behaviour, public IConcum {
 public:
  void Take() override {}
};

}  // namespace dl
