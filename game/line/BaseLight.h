// BaseLight: the lamp registry, one per game scene (found by type). Lamps (LightNight) append themselves on
// their first frame; the clock switches every registered lamp on at 22:00 and off at 05:00, and the line
// dressing empties the registry at every stretch without touching the lamps. Entries may have been
// destroyed since they were added: both switches skip them.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class LightNight;

class BaseLight : public Behaviour {
 public:
  std::vector<Ref<LightNight>> availableLights;

  void GetAvailableLightOn();
  void GetAvailableLightOff();
  void FastClear() { availableLights.clear(); }
};

}  // namespace dl
