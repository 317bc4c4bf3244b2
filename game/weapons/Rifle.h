// Rifle: the gun of hand slot 3. The revolver's shot and flight unchanged, on the hub's rifle reserve and
// rifle holder, with built-in tween values, a trail speed that is a setting, and the reload's end sound after
// the holder is back up.
#pragma once

#include "game/weapons/Firearm.h"

namespace dl {

class Rifle : public Firearm {
 public:
  Rifle();

 protected:
  void Fire() override { FireDelayedShot(); }
};

}  // namespace dl
