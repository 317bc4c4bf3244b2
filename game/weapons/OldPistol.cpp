/*
 * Deals the hit in the same call that casts the ray, and leaves the trail to a routine that only
 * moves it. Fire takes the start point and the ray before the recoil begins to turn the holder.
 * Hit or miss, it ends in FinishShot, which spends the round and starts the fire interval.
 */
#include "game/weapons/OldPistol.h"

#include "engine/anim/TrailRenderer.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/player/Interactive.h"
#include "game/weapons/WeaponContracts.h"

namespace dl {

OldPistol::OldPistol()
    : Firearm({"OldPistol", &Interactive::currentAmmoTotalRevolver, &Interactive::weapointRotPistol,
               Interactive::kBtnDismount, /*endSoundBeforeRaise=*/false}) {}

void OldPistol::ObjectDeactivate() {
  Firearm::ObjectDeactivate();
  if (spHitCenter) spHitCenter->sprite = std::nullopt;
}

void OldPistol::Fire() {
  if (!cam) {
    Log::Error(Format("OldPistol '{0}': no camera to aim with; the shot is not fired", gameObject().name()));
    // Leaves before FinishShot, so no round is spent.
    return;
  }
  const Vector3 start = TrailStart();
  const Ray ray = AimRay();
  ApplyRecoil();
  Ref<SceneObject> trail = MakeTrail(start);
  RaycastHit hit;
  if (Physics::Raycast(ray, hit, kRange, layBullet, QueryTriggerInteraction::Collide)) {
    if (trail) StartRoutine(SpawnTrail(trail, hit.point, hit.normal));
    Ref<Collider> struck(hit.collider);
    SceneObject& o = struck->gameObject();
    if (IBot* bot = o.GetComponent<IBot>()) bot->EventDamage(damage);
    // The Ref is tested again because the body damage may have removed the collider. With damage
    // 20 the head contract takes 100.
    if (struck && struck->CompareTag("EnemyHead"))
      if (IBot* owner = o.GetComponentInParent<IBot>()) owner->EventDamage(kHeadFactor * damage);
    if (struck && o.layer() == _defaultLayer) ShowImpact(hit.point, hit.normal);
  } else if (trail) {
    StartRoutine(SpawnTrail(trail, start + ray.direction * kMissDistance, Vector3::zero()));
  }
  FinishShot();
}

Routine OldPistol::SpawnTrail(Ref<SceneObject> trail, Vector3 hitPoint, Vector3 /*hitNormal*/) {
  if (!trail) co_return;
  const Vector3 start = trail->transform().position();
  if (TrailRenderer* line = trail->GetComponent<TrailRenderer>()) line->AddPosition(start);
  const float distance = Vector3::Distance(start, hitPoint);
  float remaining = distance;
  TrackTrail(trail);
  while (remaining > 0.0f) {
    // At distance 50 with 40 remaining the factor is 1 - 40/50 = 0.2. A zero distance never enters
    // the loop, so nothing divides by zero.
    if (trail) trail->transform().SetPosition(Vector3::Lerp(start, hitPoint, Mathf::Clamp01(1.0f - remaining / distance)));
    remaining -= BulletSpeed * Time::deltaTime();
    co_await NextFrame();
  }
  UntrackTrail(trail);
  if (trail) scene().Destroy(trail.get(), FadeTime(*trail));
}

}  // namespace dl
