// The built-in tween values the rifle and the shotgun share (the revolver and the old pistol have none
// besides moveDuration). Settings: content may change them.
#pragma once

#include "game/weapons/Firearm.h"

namespace dl {

inline void ApplyShoulderGunDefaults(Firearm& gun) {
  gun.hideZPosition = 0.122f;
  gun.showZPosition = 0.779f;
  gun.moveDuration = 0.3f;
  gun.rotateDuration = 0.4f;
  gun.returnDuration = 0.3f;
  gun.recoilAngle = -5.0f;
  gun.recoilDuration = 0.1f;
}

}  // namespace dl
