// The auto-turrets. Both kinds run one target loop (TurretLoop): every detectionInterval they drop targets
// that are destroyed or switched off and, only when none is left, look for colliders on "TransparentFX"
// tagged "Enemy" within detectionRadius (into a buffer made once); every timeReload they deal 25 through
// IBot::EventDamageTurel to the first target and show the shots left. A turret never aims or casts a ray:
// the hit is certain, and a target is never dropped for being out of range. A first target without IBot
// holds the turret for as long as it lives, since no new search is made while it is listed.
//
// TurretController, the fixed turret, works from its first frame with maxAmmo shots and switches itself
// off for good when they are spent or DisableScript is called. The portable one is TurrellPlayer.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class AudioSource;
class Collider;
class Text;
class Transform;

class TurretLoop : public Behaviour {
 public:
  static constexpr int kDamage = 25;

  std::string _enemyTag = "Enemy";  // fixed, not a setting
  float timeReload = 1.5f;
  Ref<Text> txtBullet;
  float detectionRadius = 10.0f;
  float detectionInterval = 0.3f;
  AudioClipRef shootSound;
  int currentAmmo = 0;
  std::vector<Ref<Transform>> targets;
  Ref<AudioSource> audioSource;
  std::vector<Collider*> hitCollidersCache;  // only valid inside DetectTargets

  /// One search: prune, then look around only when no target is left.
  void DetectTargets();
  /// One shot at the first target.
  void Shoot();
  Routine DetectTargetsRoutine();
  Routine ShootRoutine();

 protected:
  explicit TurretLoop(int cacheSize) : hitCollidersCache(static_cast<size_t>(cacheSize), nullptr) {}
  /// After a shot was spent (the fixed turret switches itself off at 0).
  virtual void AfterShot() {}
  /// txtBullet shows n; a turret without a text logs that once.
  void ShowAmmo(int n);

 private:
  bool warnedText_ = false;
};

class TurretController : public TurretLoop {
 public:
  static constexpr int kCacheSize = 30;

  RoutineHandle _shootRoutine;
  RoutineHandle _detectRoutine;
  int maxAmmo = 100;

  TurretController() : TurretLoop(kCacheSize) {}

  /// Switches the turret off for good (for a scene binding).
  void DisableScript();

  void OnStart() override;
  void OnDisable() override;

 protected:
  void AfterShot() override;
};

}  // namespace dl
