// The encounters of the game scene: the scene bindings they use and the order they are built in. The
// compound, the turrets and the bridge are built in EncounterRigCompound.cpp, EncounterRigTurrets.cpp and
// EncounterRigBridge.cpp.
#include "content/EncounterRig.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/enemies/Enemy1.h"
#include "game/enemies/SpawnTrap.h"
#include "game/enemies/TurretController.h"
#include "game/enemies/VisorAI.h"
#include "game/player/ThirdPersonController.h"

namespace dl::content {

// ---------------------------------------------------------------- the stalker's gait

void StalkerGait::OnStart() {
  restPositions_.clear();
  restRotations_.clear();
  for (const Ref<Transform>& p : parts) {
    restPositions_.push_back(p ? p->localPosition() : Vector3{});
    restRotations_.push_back(p ? p->localRotation() : Quaternion::identity());
  }
}

void StalkerGait::OnLateUpdate() {
  // A ragdoll (animator off) belongs to physics.
  if (!animator || !animator->enabled() || restPositions_.size() != parts.size()) return;
  const float dt = Time::deltaTime();
  const bool gettingUp = animator->IsInState("DedRespawn") || animator->IsInState("DedRespawn2");
  const float speed = gettingUp ? 0.0f : animator->GetFloat("Speed");
  // Walking reads about 0.5, running about 16: a slow long stride, then a fast wide one.
  const float amplitude = Mathf::Min(40.0f, 40.0f * speed);
  const float frequency = Mathf::Min(2.6f, 0.9f + 0.1f * speed);
  cycle_ += 2.0f * Mathf::PI * frequency * dt;
  if (cycle_ > 2.0f * Mathf::PI) cycle_ -= 2.0f * Mathf::PI;

  // Parts a knock-down scattered drift back to their rest poses; the limbs swing about theirs.
  const float back = gettingUp ? Mathf::Min(1.0f, 2.0f * dt) : 1.0f;
  for (size_t i = 0; i < parts.size(); ++i) {
    Transform* p = parts[i].get();
    if (!p) continue;
    Quaternion rest = restRotations_[i];
    for (const Limb& limb : limbs)
      if (limb.transform.get() == p)
        rest = rest * Quaternion::Euler(amplitude * (limb.amplitude / 40.0f) * std::sin(cycle_ + limb.phase), 0, 0);
    p->SetLocalPositionAndRotation(Vector3::Lerp(p->localPosition(), restPositions_[i], back),
                                   Quaternion::Slerp(p->localRotation(), rest, back));
  }
}

// ---------------------------------------------------------------- after a catch

void CatchEnding::OnUpdate() {
  if (done_ || !enemy || !enemy->isAttack) return;
  if (caughtAt_ < 0.0f) caughtAt_ = Time::time();
  if (Time::time() - caughtAt_ < delay) return;
  done_ = true;
  if (body) body->Dead();
  else Log::Warning("CatchEnding: no body to end the run with");
}

// ---------------------------------------------------------------- the snare

void Snare::OnTriggerEnter(Collider& other) {
  if (sprung_) return;
  Enemy1* enemy = other.gameObject().GetComponentInParent<Enemy1>();
  if (!enemy || !enemy->enabled()) return;  // nothing else springs it, nor a stalker already down
  sprung_ = true;
  if (enemy->VisorAI) enemy->VisorAI->DamageSound();
  enemy->EnableRagdoll();
  enemy->ResetTrap();
  if (spawner) spawner->ResetTrap();
  scene().Destroy(&gameObject());
}

// ---------------------------------------------------------------- HUD helpers

void NearLabel::OnUpdate() {
  if (!label) return;
  const bool near = watched && Vector3::Distance(watched->position(), transform().position()) <= range;
  if (label->activeSelf() != near) label->SetActive(near);
}

void MuzzleFlash::OnStart() {
  if (turret) lastAmmo_ = turret->currentAmmo;
  if (flash) flash->SetActive(false);
}

void MuzzleFlash::OnUpdate() {
  if (!turret || !flash) return;
  if (turret->currentAmmo < lastAmmo_) litUntil_ = Time::time() + time;
  lastAmmo_ = turret->currentAmmo;
  const bool lit = Time::time() < litUntil_;
  if (flash->activeSelf() != lit) flash->SetActive(lit);
}

// ---------------------------------------------------------------- the rig

EncounterRig BuildEncounterRig(Scene& scene, const PlayerRig& player, const LineRig& line, const SampleYard& yard,
                               const EncounterOptions& options) {
  EncounterRig rig;
  encounters::BuildCompound(scene, player, rig);
  encounters::BuildTurrets(scene, player, line, yard, rig);
  encounters::BuildBridge(scene, player, line, options, rig);
  return rig;
}

}  // namespace dl::content
