/*
 * Keeps a list of the attack zones inside the trigger and passes their coming and going on to
 * their owners. The enter and exit callbacks edit objectsInsideTrigger, OnUpdate prunes it on a
 * timer, and OnDisable empties it and releases what it held. Health falls in the same timed step
 * as the pruning.
 */
#include "game/enemies/TriggerHandler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/weapons/WeaponContracts.h"

namespace dl {

void TriggerHandler::AttackTrue(Collider& zone) {
  if (IBot* owner = zone.gameObject().GetComponentInParent<IBot>()) owner->EventAttackTrue();
}

void TriggerHandler::AttackFalse(Collider& zone) {
  if (IBot* owner = zone.gameObject().GetComponentInParent<IBot>()) owner->EventAttackFalse();
}

bool TriggerHandler::Contains(const Collider& zone) const {
  return std::any_of(objectsInsideTrigger.begin(), objectsInsideTrigger.end(),
                     [&zone](const Ref<Collider>& z) { return z.get() == &zone; });
}

void TriggerHandler::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("EnemyBlock")) return;
  isHeal = true;
  // Keeps a zone listed once even if its entry is reported again; the owner is told on each entry.
  if (!Contains(other)) objectsInsideTrigger.emplace_back(&other);
  AttackTrue(other);
}

void TriggerHandler::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("EnemyBlock")) return;
  isHeal = false;
  if (Contains(other)) {
    std::erase_if(objectsInsideTrigger, [&other](const Ref<Collider>& z) { return z.get() == &other; });
    Log::Info(other.gameObject().name() + " exited the trigger.");
    AttackFalse(other);
  }
  AttackFalse(other);
}

void TriggerHandler::OnUpdate() {
  // Time beyond the interval is not carried over: after a stall of 5 s one tick runs, not two, and
  // at most 1 health is lost.
  if (Time::time() - lastTime < kTickInterval) return;
  lastTime = Time::time();

  // A zone whose enemy died inside sends no leave event: drop it here. Pruning leaves isHeal alone.
  std::vector<Ref<Collider>> kept;
  // Zones that exist but are switched off go here so their owners still get AttackFalse; destroyed
  // ones are just dropped.
  std::vector<Ref<Collider>> released;
  for (const Ref<Collider>& zone : objectsInsideTrigger) {
    if (zone && zone->gameObject().activeInHierarchy()) kept.push_back(zone);
    else if (zone) released.push_back(zone);
  }
  // The list is replaced before the owners are called, so anything they set off sees the pruned
  // one.
  objectsInsideTrigger = std::move(kept);
  for (const Ref<Collider>& zone : released) {
    if (!zone) continue;
    Log::Info(zone->gameObject().name() + " exited the trigger.");
    AttackFalse(*zone);
  }

  if (isHeal) {
    heal -= 1;
    if (heal <= 0) scene().Destroy(&gameObject());
  }
}

void TriggerHandler::OnDisable() {
  // Moved to a local so that a call below cannot change the list being walked.
  const std::vector<Ref<Collider>> zones = std::move(objectsInsideTrigger);
  objectsInsideTrigger.clear();
  for (const Ref<Collider>& zone : zones) {
    if (!zone) continue;
    Log::Info(zone->gameObject().name() + " was disabled or destroyed while inside the trigger.");
    AttackFalse(*zone);
  }
}

}  // namespace dl
