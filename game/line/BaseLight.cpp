/*
 * Passes a switch to each registered lamp still alive; a lamp registered afterwards waits for the
 * next one.
 */
#include "game/line/BaseLight.h"

#include "game/line/LightNight.h"

namespace dl {

void BaseLight::GetAvailableLightOn() {
  for (const Ref<LightNight>& lamp : availableLights)
    if (lamp) lamp->LightOn();
}

void BaseLight::GetAvailableLightOff() {
  for (const Ref<LightNight>& lamp : availableLights)
    if (lamp) lamp->LightOff();
}

}  // namespace dl
