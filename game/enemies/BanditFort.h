// BanditFort: the gunman who holds a fort. It never moves and faces the player's head every frame, seen or
// not. On every 90th frame (frames count on while the game is paused) it checks the range; the first check
// that finds the head within detectionRange starts one burst that lasts until it dies, wherever the player
// goes: a bullet at once with the shot clip, then one every 1 to 1.7 s, unheard. A hit does not make it
// chase, so one from beyond its range leaves it silent.
#pragma once

#include "engine/scene/Object.h"
#include "game/enemies/GunmanCore.h"
#include "game/weapons/WeaponContracts.h"

namespace dl {

class BanditFort : public GunmanCore, public IBot {
 public:
  static constexpr int kCheckEveryFrames = 90;

  Ref<Transform> player;

  void EventDamage(int num) override;
  void EventDamageTurel(int num) override;
  void EventAttackTrue() override;
  void EventAttackFalse() override;
  /// The animator on with "isVisible", then a burst.
  void Attack();
  void StopShooting();
  /// The death sequence without sound; nothing calls it.
  void Dead();

  void OnStart() override;
  void OnUpdate() override;

 protected:
  EnemyClass Kind() const override { return EnemyClass::BanditFort; }

 private:
  float _detectionRangeSqr = 0.0f;
};

}  // namespace dl
