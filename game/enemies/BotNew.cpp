/*
 * Chases the player from a slow repeating check and animates the limbs with chained tweens. Each
 * check in range switches the agent and setter on and calls RunCycle. RunCycle lifts the arms and
 * starts the left leg; SwingLeg's completion callbacks then pass from left to right and back to
 * RunCycle. That chain runs apart from the check, so leaving the range does not end it.
 */
#include "game/enemies/BotNew.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace dl {

void BotNew::OnCreate() {
  agent_ = GetComponent<PathAgent>();
  if (SceneObject* head = scene().FindWithTag("Head")) _playerTransform = &head->transform();
  setter_ = GetComponent<DestinationSetter>();
  if (setter_) setter_->target = _playerTransform;
  _detectionRangeSqr = detectionRange * detectionRange;
  if (!_playerTransform) {
    missing_.Warning(kNoHead, Who() + ": no object tagged \"Head\"; the bot removes itself");
    scene().Destroy(&gameObject());
    return;
  }
  StartRoutine(CheckDistanceRoutine());
}

// The leg chain renews itself, so the limbs' tweens are killed here rather than left to finish;
// unset limbs are skipped.
void BotNew::OnDestroy() {
  for (const Ref<Transform>& limb : {leftLeg, rightLeg, leftArm, rightArm})
    if (limb) Tweens::Kill(*limb);
}

Routine BotNew::CheckDistanceRoutine() {
  for (;;) {
    if (_playerTransform) {
      const float d2 = (_playerTransform->position() - transform().position()).sqrMagnitude();
      // Assigned afresh at each check, unlike Bot's lasting flag: a chase set by EventDamage holds
      // only until the next check if the player is out of range.
      isPursuit = d2 <= _detectionRangeSqr;
      // Out of range nothing is switched off: an agent once on keeps following the player.
      if (isPursuit) {
        if (agent_) {
          agent_->SetEnabled(true);
          agent_->canMove = true;
        }
        if (setter_) setter_->SetEnabled(true);
        RunCycle();
      }
    }
    co_await WaitSeconds(checkInterval);
  }
}

void BotNew::RunCycle() {
  // All four are tested before any tween starts, since the arms and the left leg are dereferenced
  // below without a further test.
  if (!leftLeg || !rightLeg || !leftArm || !rightArm) {
    missing_.Warning(kFirstFreeKey, Who() + ": a limb (leftLeg, rightLeg, leftArm, rightArm) is not set; it runs without swinging");
    return;
  }
  for (Transform* arm : {leftArm.get(), rightArm.get()})
    Tweens::LocalRotate(*arm, {armLiftAngle, 0, 0}, armLiftDuration).SetEase(Ease::OutBack);
  // Only the left leg starts here; the right follows on completion, so one cycle takes 2 x 0.5 = 1
  // s.
  SwingLeg(leftLeg.get(), true);
}

void BotNew::SwingLeg(Transform* leg, bool thenRight) {
  // Snaps the leg back first, so each swing covers the full arc from -45 to 45 degrees in 0.5 s.
  leg->SetLocalEulerAngles({-legRotationAngle, 0, 0});
  // The callback can fire after the bot is gone, so it holds a Ref and tests it instead of using
  // this directly.
  Ref<BotNew> self(this);
  Tweens::LocalRotate(*leg, {legRotationAngle, 0, 0}, legRotationDuration)
      .SetEase(Ease::InOutSine)
      .OnComplete([self, thenRight] {
        if (!self) return;
        if (thenRight) {
          if (self->rightLeg) self->SwingLeg(self->rightLeg.get(), false);
        } else {
          self->RunCycle();
        }
      });
}

void BotNew::EventDamage(int num) {
  if (IsDead()) {
    heal -= num;
    return;
  }
  isPursuit = true;
  const bool lethal = TakeDamage(num);
  if (vfx) vfx->Play();
  if (lethal) DeathSequence(true);
}

void BotNew::EventDamageTurel(int num) {
  if (TakeDamage(num)) DeathSequence(true);
}

void BotNew::EventAttackTrue() {
  if (agent_) agent_->canMove = false;
  RunCycle();
}

void BotNew::EventAttackFalse() {
  if (agent_) agent_->canMove = true;
}

void BotNew::Dead() { DeathSequence(false); }

void BotNew::DropCode() {
  if (colCode) colCode->SetEnabled(true);
  if (rbCode) rbCode->SetIsKinematic(false);
}

Routine BotNew::DisableAndDestroy() {
  co_await WaitSeconds(kDisableAndDestroyDelay);
  scene().Destroy(&gameObject());
}

}  // namespace dl
