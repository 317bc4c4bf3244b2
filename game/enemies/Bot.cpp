/*
 * Runs a melee bot from one repeating distance check that switches its agent, setter and animator.
 * OnCreate gathers the references and starts the check; OnEnable starts it again if it has ended.
 * The damage handlers steer the check only through isPursuit, and hand a lethal hit to
 * DeathSequence. The check itself can also remove the bot.
 */
#include "game/enemies/Bot.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/enemies/ParrentBot.h"

namespace dl {

void Bot::OnCreate() {
  // 1.-4.
  agent_ = GetComponent<PathAgent>();
  if (SceneObject* head = scene().FindWithTag("Head")) _playerTransform = &head->transform();
  if (auto* marker = scene().FindObjectOfType<ParrentBot>()) parrentBot = &marker->transform();
  setter_ = GetComponent<DestinationSetter>();
  if (setter_) setter_->target = _playerTransform;
  // 5.
  _detectionRangeSqr = detectionRange * detectionRange;
  _maxPathfindingRange = kMaxPathfindingRangeSqr;
  _enableAnim = kEnableAnimSqr;
  // 6.
  if (!_playerTransform) {
    missing_.Warning(kNoHead, Who() + ": no object tagged \"Head\"; the bot removes itself");
    scene().Destroy(&gameObject());
    return;
  }
  if (!agent_) missing_.Warning(kNoAgent, Who() + ": no PathAgent on its object; it cannot chase");
  // Must come last: the first pass runs at once and reads the agent, the setter and the squared
  // range filled in above.
  StartCheck();
}

// IsRunning keeps a second check from starting beside a live one, and a bot without a player or
// already dead gets none.
void Bot::OnEnable() {
  // Switching the object off ended the check for good; a bot switched on again (a night group at a later
  // dusk) must not stand there inert.
  if (_playerTransform && !IsDead() && !IsRunning(check_)) StartCheck();
}

void Bot::StartCheck() { check_ = StartRoutine(CheckDistanceRoutine()); }

Routine Bot::CheckDistanceRoutine() {
  for (;;) {
    if (_playerTransform) {
      const float d2 = (_playerTransform->position() - transform().position()).sqrMagnitude();
      // With detectionRange 20 the limit is 400, so a head 12 across and 16 along (144 + 256 =
      // 400) just starts the chase. This runs before the far test, so a detectionRange above 250
      // would have a bot noticed and removed in one pass.
      if (d2 <= _detectionRangeSqr) isPursuit = true;
      if (d2 > _maxPathfindingRange) {
        if (isPursuit) {
          // Too far behind: gone without a corpse.
          if (setter_) setter_->SetEnabled(false);
          if (agent_) agent_->canMove = false;
          if (anim) {
            anim->SetEnabled(false);
            anim->SetBool("isVisible", false);
          }
          isPursuit = false;
          if (agent_) agent_->SetEnabled(false);
          scene().Destroy(&gameObject());
          // Ends the loop here, so no later tick works on the destroyed bot.
          co_return;
        }
      } else if (isPursuit) {
        if (agent_) {
          agent_->SetEnabled(true);
          agent_->canMove = true;
        }
        if (setter_) setter_->SetEnabled(true);
        if (anim) {
          if (d2 <= _enableAnim) {
            anim->SetBool("isVisible", true);
            anim->SetEnabled(true);
          } else {
            anim->SetEnabled(false);
          }
        }
      }
    }
    co_await WaitSeconds(checkInterval);
  }
}

void Bot::EventDamage(int num) {
  if (IsDead()) {
    heal -= num;
    return;
  }
  // The next check acts on this: a bot hit within 250 units gives chase, while one that survives a
  // hit from 260 (67600 > 62500) is removed as a chaser too far behind.
  isPursuit = true;
  const bool lethal = TakeDamage(num);
  if (vfx) vfx->Play();
  if (lethal) DeathSequence(true);
}

void Bot::EventDamageTurel(int num) {
  // A turret neither starts a chase nor shows a hit.
  if (TakeDamage(num)) DeathSequence(true);
}

void Bot::EventAttackTrue() {
  if (agent_) agent_->canMove = false;
  if (anim) anim->SetBool("isAttack", true);
}

void Bot::EventAttackFalse() {
  if (agent_) agent_->canMove = true;
  if (anim) anim->SetBool("isAttack", false);
}

void Bot::Dead() { DeathSequence(false); }

// Both parts are needed: a body released without its collider would fall through the floor. Bots
// with no note leave both references empty and nothing happens.
void Bot::DropCode() {
  if (colCode) colCode->SetEnabled(true);
  if (rbCode) rbCode->SetIsKinematic(false);
}

}  // namespace dl
