// Bot: the melee bot (zombie, vampire, the bank's banker) on an enemy template's root object. It waits
// until the player's head comes within detectionRange or a weapon hurts it, then chases the head over the
// pathfinding graph until it dies. Its distance check runs every 0.3 s of game time with squared distances:
//   d2 <= detectionRange^2        chase from now on
//   d2 >  62500 (250^2)           a chaser is removed (no corpse); a waiting bot is left as it is
//   otherwise, while chasing      agent, setter and move flag on; the animator on with "isVisible" within
//                                 100 (d2 <= 10000), off beyond
// A waiting bot's agent, setter and animator keep their template state, so the template starts them off.
//
// It starts at creation (the first check runs inside Instantiate, before the caller's next line). Switched
// off, its check ends with the object; switched on again (a night group at a later dusk) it checks again.
// A barrier's stop (EventAttackTrue) lasts until the next check, which sets the move flag on again.
#pragma once

#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "game/enemies/EnemyCore.h"
#include "game/player/Contracts.h"
#include "game/weapons/WeaponContracts.h"

namespace dl {

class Collider;
class DestinationSetter;
class PathAgent;
class Text;

class Bot : public EnemyCore, public IBot, public IDead {
 public:
  static constexpr float kMaxPathfindingRangeSqr = 62500.0f;  // 250^2
  static constexpr float kEnableAnimSqr = 10000.0f;           // 100^2
  static constexpr float kCheckInterval = 0.3f;

  float checkInterval = kCheckInterval;
  Ref<Transform> _playerTransform;
  Ref<Transform> parrentBot;
  Ref<SceneObject> objHeadShot;
  Event<> ueBankir;
  /// The banker's code note; the bank writes the safe code into it.
  Ref<Text> textCode;
  Ref<Rigidbody> rbCode;
  Ref<Collider> colCode;

  void EventDamage(int num) override;
  void EventDamageTurel(int num) override;
  void EventAttackTrue() override;
  void EventAttackFalse() override;
  void Dead() override;
  /// The note's collider on and its body to physics (the banker's template binds it to ueBankir).
  void DropCode();
  void Attack() {}

  void OnCreate() override;
  void OnEnable() override;

  Routine CheckDistanceRoutine();
  float detectionRangeSqr() const { return _detectionRangeSqr; }
  PathAgent* agent() const { return agent_.get(); }
  DestinationSetter* setter() const { return setter_.get(); }

 protected:
  EnemyClass Kind() const override { return EnemyClass::Bot; }
  SceneObject* HeadShotObject() const override { return objHeadShot.get(); }
  Transform* CorpseParentTransform() const override { return parrentBot.get(); }
  void RaiseBankerEvent() override { ueBankir.Invoke(); }

 private:
  void StartCheck();

  float _detectionRangeSqr = 0.0f;
  float _maxPathfindingRange = kMaxPathfindingRangeSqr;
  float _enableAnim = kEnableAnimSqr;
  Ref<PathAgent> agent_;
  Ref<DestinationSetter> setter_;
  RoutineHandle check_;
};

}  // namespace dl
