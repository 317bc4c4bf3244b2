// The damage contract through which the weapons, the turrets and the barrier reach the enemies. Callers look
// it up as a component (a firearm on the struck collider's own object or, for a head hit, its parents; a
// turret on its target's own object; the barrier on the attack zone's object or its parents). No caller
// expects a result or checks whether the enemy has already died: several calls can reach one enemy in a
// frame, also after its health has reached zero.
#pragma once

namespace dl {

class IBot {
 public:
  virtual ~IBot() = default;
  /// A firearm hit or an axe swing: num is the body damage, the head damage or (old pistol) 5 x damage.
  virtual void EventDamage(int num) = 0;
  /// A turret's shot (25): no hit effect and no chase.
  virtual void EventDamageTurel(int num) = 0;
  /// The barrier: an attack zone entered it; stop and attack.
  virtual void EventAttackTrue() = 0;
  /// The barrier: the zone left, was pruned or the barrier went; move on.
  virtual void EventAttackFalse() = 0;
};

}  // namespace dl
