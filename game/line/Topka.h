// Topka: marks a coal piece; the firebox (LocoPechka) adds its scoreFuel to the train's tank.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class Topka : public Behaviour {
 public:
  float scoreFuel = 0.0f;  // set per piece in the scene
};

}  // namespace dl
