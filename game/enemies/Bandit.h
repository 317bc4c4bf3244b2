// Bandit: the pursuing gunman. Like the melee bot it waits until the player's head comes within
// detectionRange or a weapon hurts it, then chases the head for good (it never despawns, however far the
// player goes). Its check runs every 0.5 s of game time; while chasing, the ticks alternate:
//   fire tick  no burst yet: Attack, whose first bullet leaves at once with the shot clip
//   stop tick  a burst runs: StopShooting ends it before its first wait is over and switches the
//              destination setter off until the next check
// so a chasing gunman fires exactly one bullet, with its clip, every 1.0 s. Within 150 it is animated.
// Every frame while chasing its hand aims at the head and it faces the head on the level; its agent never
// turns it (updateRotation off).
//
// It starts on its first frame. Switched off, its routines end with the object; switched on again it
// checks again.
#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "game/enemies/GunmanCore.h"
#include "game/weapons/WeaponContracts.h"

namespace dl {

class DestinationSetter;
class PathAgent;

class Bandit : public GunmanCore, public IBot {
 public:
  static constexpr float kEnableAnimSqr = 22500.0f;  // 150^2
  static constexpr float kCheckInterval = 0.5f;
  static constexpr float kDisableAndDestroyDelay = 1.0f;

  float checkInterval = kCheckInterval;
  Ref<Transform> _playerTransform;
  Ref<Transform> parrentBot;

  void EventDamage(int num) override;
  void EventDamageTurel(int num) override;
  void EventAttackTrue() override;
  void EventAttackFalse() override;
  /// Starts a burst.
  void Attack();
  void StopShooting();
  /// The death sequence without sound; nothing calls it (the gunmen carry no instant-death contract).
  void Dead();
  /// Waits 1 s of game time, then destroys the gunman's object; nothing starts it.
  Routine DisableAndDestroy();

  void OnStart() override;
  void OnEnable() override;
  void OnUpdate() override;

  Routine CheckDistanceRoutine();
  PathAgent* agent() const { return agent_.get(); }
  DestinationSetter* setter() const { return setter_.get(); }

 protected:
  EnemyClass Kind() const override { return EnemyClass::Bandit; }
  Transform* CorpseParentTransform() const override { return parrentBot.get(); }

 private:
  void StartCheck();

  float _detectionRangeSqr = 0.0f;
  float _enableAnim = kEnableAnimSqr;
  Ref<PathAgent> agent_;
  Ref<DestinationSetter> setter_;
  RoutineHandle check_;
  bool begun_ = false;  // its first frame has run
};

}  // namespace dl
