// Revolver: the gun of hand slot 1 and the model of the firearm scheme. Draws on the hub's revolver reserve,
// moves the hub's pistol holder, fires a delayed trail shot (the hit is decided at firing and dealt when the
// trail arrives), and plays the reload's end sound before the holder is raised again.
#pragma once

#include "game/weapons/Firearm.h"

namespace dl {

class Revolver : public Firearm {
 public:
  Revolver();

 protected:
  void Fire() override { FireDelayedShot(); }
};

}  // namespace dl
