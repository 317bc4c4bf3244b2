// TurrellPlayer: the portable turret. It runs the turrets' target loop (TurretController.h) only while it
// is on: the hub switches it on after fixing the carried turret onto the train (TurrelOn) and off before
// each pick-up (TurrelOff). It starts with 40 shots; an ammunition crate (a body carrying BulletsTurrel)
// striking it adds 25, up to 100, and is used up, whether the turret is on or off. Switching off keeps its
// targets and its shots.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene/Routine.h"
#include "game/enemies/TurretController.h"

namespace dl {

class TurrellPlayer : public TurretLoop {
 public:
  static constexpr int kCacheSize = 20;
  static constexpr int kStartAmmo = 40;
  static constexpr int kCrateAmmo = 25;
  static constexpr int kMaxAmmo = 100;

  bool isActive = false;
  AudioClipRef clipReload;
  RoutineHandle detectRoutine;
  RoutineHandle shootRoutine;

  TurrellPlayer() : TurretLoop(kCacheSize) { currentAmmo = kStartAmmo; }

  virtual void TurrelOn();
  virtual void TurrelOff();

  void OnCollisionEnter(Collision& collision) override;
};

}  // namespace dl
