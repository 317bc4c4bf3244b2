/*
 * Drives a gunman from one repeating check that decides on chasing, animation and firing, while
 * OnUpdate only turns it to the player. The check and the damage handlers meet in isPursuit, which
 * nothing here clears. Firing state is the pair isBullet and firingHandle, which Attack and
 * StopShooting change between ticks. OnStart must find the player before a check can run, and
 * OnEnable restarts a check that has ended.
 */
#include "game/enemies/Bandit.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathAgent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/enemies/ParrentBot.h"

namespace dl {

void Bandit::OnStart() {
  begun_ = true;
  agent_ = GetComponent<PathAgent>();
  // Its body faces the player every frame; an agent turning it towards the path would fight that.
  if (agent_) agent_->updateRotation = false;
  else missing_.Warning(kNoAgent, Who() + ": no PathAgent on its object; it cannot chase");
  if (SceneObject* head = scene().FindWithTag("Head")) _playerTransform = &head->transform();
  if (auto* marker = scene().FindObjectOfType<ParrentBot>()) parrentBot = &marker->transform();
  setter_ = GetComponent<DestinationSetter>();
  if (setter_) setter_->target = _playerTransform;
  _detectionRangeSqr = detectionRange * detectionRange;
  _enableAnim = kEnableAnimSqr;
  if (!_playerTransform) {
    missing_.Warning(kNoHead, Who() + ": no object tagged \"Head\"; the gunman removes itself");
    scene().Destroy(&gameObject());
    return;
  }
  StartCheck();
}

// Until OnStart has run, the references are not yet found, so begun_ holds the check back.
// IsRunning prevents a second loop, which would upset the alternation of fire and stop ticks.
void Bandit::OnEnable() {
  if (!begun_ || !_playerTransform || IsDead() || IsRunning(check_)) return;
  // Switched off mid-burst: that burst ended with the object, so the next tick may fire again.
  isBullet = false;
  firingHandle = {};
  StartCheck();
}

void Bandit::StartCheck() { check_ = StartRoutine(CheckDistanceRoutine()); }

Routine Bandit::CheckDistanceRoutine() {
  for (;;) {
    if (_playerTransform) {
      const float d2 = (_playerTransform->position() - transform().position()).sqrMagnitude();
      if (d2 <= _detectionRangeSqr) isPursuit = true;
      if (isPursuit) {
        if (agent_) {
          agent_->SetEnabled(true);
          agent_->canMove = true;
        }
        // Comes before the firing step: StopShooting may switch the setter off again in this same
        // tick, and that must last until the next one.
        if (setter_) setter_->SetEnabled(true);
        if (anim) {
          if (d2 <= _enableAnim) {
            anim->SetBool("isVisible", true);
            anim->SetEnabled(true);
          } else {
            anim->SetEnabled(false);
          }
        }
        if (isBullet) StopShooting();
        else if (!firingHandle) Attack();
      }
    }
    // Outside the player test, so the loop yields even without a player; otherwise it would spin
    // forever.
    co_await WaitSeconds(checkInterval);
  }
}

void Bandit::OnUpdate() {
  if (isPursuit && _playerTransform) FacePlayer(*_playerTransform);
}

void Bandit::Attack() { StartBurst(); }

void Bandit::StopShooting() {
  if (firingHandle) {
    StopRoutine(firingHandle);
    // An old handle left here would keep the check from calling Attack again.
    firingHandle = {};
    // Until the next fire tick its path does not follow the player.
    if (setter_) setter_->SetEnabled(false);
  }
  isBullet = false;
}

void Bandit::EventDamage(int num) {
  if (IsDead()) {
    heal -= num;
    return;
  }
  // Set before the damage is taken, so a survivor hit from out of range starts chasing at the next
  // check.
  isPursuit = true;
  const bool lethal = TakeDamage(num);
  if (vfx) vfx->Play();
  if (lethal) DeathSequence(true);
}

void Bandit::EventDamageTurel(int num) {
  if (TakeDamage(num)) DeathSequence(true);
}

// While it is chasing, the stop lasts at most until the next check, which sets canMove again.
void Bandit::EventAttackTrue() {
  if (agent_) agent_->canMove = false;
  if (anim) anim->SetBool("isAttack", true);
}

void Bandit::EventAttackFalse() {
  if (agent_) agent_->canMove = true;
  if (anim) anim->SetBool("isAttack", false);
}

void Bandit::Dead() { DeathSequence(false); }

Routine Bandit::DisableAndDestroy() {
  co_await WaitSeconds(kDisableAndDestroyDelay);
  scene().Destroy(&gameObject());
}

}  // namespace dl
