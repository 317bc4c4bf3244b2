/*
 * Runs a stationary gunman from OnUpdate alone, with no routine for the range check. OnStart finds
 * the player and squares the range; the frame counter then decides when the distance is tested,
 * and Attack starts the burst.
 */
#include "game/enemies/BanditFort.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

void BanditFort::OnStart() {
  if (SceneObject* head = scene().FindWithTag("Head")) player = &head->transform();
  if (!player) {
    missing_.Warning(kNoHead, Who() + ": no object tagged \"Head\"; the gunman removes itself");
    scene().Destroy(&gameObject());
    // With player still null, OnUpdate returns at once for as long as the object remains.
    return;
  }
  _detectionRangeSqr = detectionRange * detectionRange;
}

void BanditFort::OnUpdate() {
  if (!player) return;
  // At 60 frames a second this is one check every 1.5 s; a slower frame rate stretches the gap.
  if (Time::frameCount() % kCheckEveryFrames == 0) {
    const float d2 = (player->position() - transform().position()).sqrMagnitude();
    if (d2 <= _detectionRangeSqr) isPursuit = true;
    if (isPursuit && !isBullet && !firingHandle) Attack();
    if (!isPursuit && isBullet) StopShooting();
  }
  FacePlayer(*player);
}

void BanditFort::Attack() {
  if (anim) {
    anim->SetEnabled(true);
    anim->SetBool("isVisible", true);
  }
  StartBurst();
}

void BanditFort::StopShooting() {
  if (firingHandle) {
    StopRoutine(firingHandle);
    firingHandle = {};
  }
  // Handle and flag are both cleared, because the range check calls Attack only when neither is
  // set.
  isBullet = false;
}

void BanditFort::EventDamage(int num) {
  if (IsDead()) {
    heal -= num;
    return;
  }
  const bool lethal = TakeDamage(num);
  if (vfx) vfx->Play();
  if (lethal) DeathSequence(true);
}

void BanditFort::EventDamageTurel(int num) {
  if (TakeDamage(num)) DeathSequence(true);
}

void BanditFort::EventAttackTrue() {
  if (anim) anim->SetBool("isAttack", true);
}

void BanditFort::EventAttackFalse() {
  if (anim) anim->SetBool("isAttack", false);
}

void BanditFort::Dead() { DeathSequence(false); }

}  // namespace dl
