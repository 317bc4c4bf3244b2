// GunmanCore: what the pursuing gunman (Bandit) and the fort gunman (BanditFort) share: the aiming hand,
// the muzzle, the bullet template, the shot clip and the one firing routine.
//
// A burst (StartBurst) sets isBullet, starts SpawnBullets and plays the shot clip once on the gunman's
// source when that source is enabled. SpawnBullets creates a bullet at the muzzle at once, then one after
// each wait of 1 to 1.7 s of game time, for as long as the gunman pursues; only the first bullet of a burst
// is heard. Destroying or switching off the gunman ends the routine with it.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Template.h"
#include "game/enemies/EnemyCore.h"

namespace dl {

class GunmanCore : public EnemyCore {
 public:
  static constexpr float kBurstWaitMin = 1.0f;
  static constexpr float kBurstWaitMax = 1.7f;
  /// Degrees: the hand's aim leaves out turns smaller than this (see FacePlayer).
  static constexpr float kAimTolerance = 0.01f;
  /// Degrees: the figure's facing on the level leaves out turns smaller than this (see FacePlayer).
  static constexpr float kFacingTolerance = 0.5f;

  Ref<Transform> hand;
  TemplateRef bullet;
  Ref<Transform> pointBullet;
  AudioClipRef clipShoot;
  bool isBullet = false;
  RoutineHandle firingHandle;

  Routine SpawnBullets();
  /// Does nothing (nothing calls it).
  void EnableRagdoll() {}

 protected:
  void StartBurst();
  /// The wait between two bullets of a burst.
  virtual float DrawBurstWait();
  /// hand looks at the player, then the gunman turns to face the player on the level, and the hand is
  /// aimed again if it did. The hand leaves out turns below kAimTolerance, the figure below
  /// kFacingTolerance: nobody sees either, and each turn of the figure moves every part of it (the forts
  /// the train has passed keep facing it, by hundredths of a degree a frame), while the bullets leave the
  /// hand's aim.
  void FacePlayer(const Transform& player);
};

}  // namespace dl
