// Shotgun: the gun of hand slot 2. Three pellets, dealt at once in the shot's own frame, from the hub's shot
// point pointBullet (no trail): each resets the point's local rotation, turns it by whole degrees x, y, z
// drawn in that order from the shared random source in [minRan, maxRan), casts 150 along its forward with
// the revolver's hit rules, and logs the struck object's name. One round for the whole shot. The point keeps
// the last pellet's rotation until the next shot. On the hub's shotgun reserve and holder, with the rifle's
// built-in tween values and its reload ending (end sound after the raise).
#pragma once

#include "game/weapons/Firearm.h"

namespace dl {

class Shotgun : public Firearm {
 public:
  static constexpr int minRan = -4;
  static constexpr int maxRan = 4;  // excluded: a pellet never turns by 4
  static constexpr int kPellets = 3;
  static constexpr float kPelletRange = 150.0f;

  Ref<Transform> fire_point;
  Ref<Transform> fire_point_start;

  Shotgun();

 protected:
  void Fire() override;
  void OnBound(Interactive& hub) override;
};

}  // namespace dl
