// TriggerHandler: a barrier with health. An attack zone (a collider tagged "EnemyBlock") that enters its
// trigger is told to stop and attack through the IBot found on the zone's object or its parents; every 2 s
// of game time the barrier drops zones that are gone or switched off (no leave event comes for them), then
// loses 1 health while it is attacked, and at 0 it is destroyed, which releases the attackers.
//
// isHeal is one flag, not a count: any zone entering sets it, any zone leaving clears it, so with two
// attackers the first to leave stops the losses, and a last attacker that died keeps them going.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Collider;

class TriggerHandler : public Behaviour {
 public:
  static constexpr float kTickInterval = 2.0f;

  int heal = 10;
  bool isHeal = false;
  std::vector<Ref<Collider>> objectsInsideTrigger;
  float lastTime = 0.0f;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnUpdate() override;
  /// Also runs before the barrier is destroyed.
  void OnDisable() override;

 private:
  /// The zone's owner: the IBot on the zone's object or its parents (switched off or not); nullptr for a
  /// zone whose enemy has none.
  static void AttackTrue(Collider& zone);
  static void AttackFalse(Collider& zone);
  bool Contains(const Collider& zone) const;
};

}  // namespace dl
