// BotNew: a melee bot whose arms and legs are swung by tweens instead of an animator. It chases like Bot,
// on a 5 s check, but implements neither IBot nor IDead: no weapon, turret, explosion or barrier reaches it.
// Every check that finds the player in range starts one more run cycle beside those already running (they
// pile up on the same limbs); the limbs' tweens die only with its object, not with its death.
#pragma once

#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "game/enemies/EnemyCore.h"

namespace dl {

class Collider;
class DestinationSetter;
class PathAgent;
class Text;

class BotNew : public EnemyCore {
 public:
  static constexpr float kCheckInterval = 5.0f;
  static constexpr float kDisableAndDestroyDelay = 1.0f;

  float checkInterval = kCheckInterval;
  Ref<Transform> _playerTransform;
  Ref<SceneObject> objHeadShot;
  Event<> ueBankir;
  Ref<Text> textCode;
  Ref<Rigidbody> rbCode;
  Ref<Collider> colCode;

  Ref<Transform> leftLeg, rightLeg, leftArm, rightArm;
  float legRotationAngle = 45.0f;
  float legRotationDuration = 0.5f;
  float armLiftAngle = -90.0f;
  float armLiftDuration = 0.3f;

  // Nothing calls these: no contract leads here.
  void EventDamage(int num);
  void EventDamageTurel(int num);
  void EventAttackTrue();
  void EventAttackFalse();
  void Dead();
  void DropCode();
  void Attack() {}
  /// Waits 1 s of game time, then destroys the bot's object; nothing starts it.
  Routine DisableAndDestroy();

  void OnCreate() override;
  void OnDestroy() override;

  Routine CheckDistanceRoutine();
  /// Arms up, then the left leg's swing, then the right leg's, then again, for good.
  void RunCycle();

 protected:
  EnemyClass Kind() const override { return EnemyClass::BotNew; }
  SceneObject* HeadShotObject() const override { return objHeadShot.get(); }
  void RaiseBankerEvent() override { ueBankir.Invoke(); }

 private:
  void SwingLeg(Transform* leg, bool thenRight);

  float _detectionRangeSqr = 0.0f;
  Ref<PathAgent> agent_;
  Ref<DestinationSetter> setter_;
};

}  // namespace dl
