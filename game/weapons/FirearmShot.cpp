// The pieces of a shot the guns share: where the trail starts, the aiming ray, the delayed flight, the hit
// rules and the impact pool.
#include <string>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/weapons/Firearm.h"
#include "game/weapons/WeaponContracts.h"

namespace dl {

Vector3 Firearm::TrailStart() const {
  return cam->ViewportToWorldPoint({0.5f, kTrailViewportY, kTrailDepth});
}

Ray Firearm::AimRay() const {
  // Integer halves: an odd screen size aims at the pixel left of and below the exact centre.
  const int x = Screen::width() / 2;
  const int y = Screen::height() / 2;
  return cam->ScreenPointToRay({static_cast<float>(x), static_cast<float>(y), 0.0f});
}

Ref<SceneObject> Firearm::MakeTrail(const Vector3& at) {
  if (!bulletTrail) {
    Log::Warning(Format("{0} '{1}': bulletTrail is not set; the shot flies unseen", kind_.name, gameObject().name()));
    return {};
  }
  return Ref<SceneObject>(scene().Instantiate(bulletTrail, at, Quaternion::identity()));
}

void Firearm::FireDelayedShot() {
  if (!cam) {
    Log::Error(Format("{0} '{1}': no camera to aim with; the shot is not fired", kind_.name, gameObject().name()));
    return;
  }
  const Vector3 start = TrailStart();
  const Ray ray = AimRay();
  ApplyRecoil();
  Ref<SceneObject> trail = MakeTrail(start);
  StartRoutine(DelayedRaycast(trail, ray, start));
  FinishShot();
}

Routine Firearm::DelayedRaycast(Ref<SceneObject> trail, Ray ray, Vector3 shootOrigin) {
  // What the shot strikes is decided now; the damage and the effect wait for the trail.
  Vector3 end = shootOrigin + ray.direction * kMissDistance;
  RaycastHit cast;
  const bool hit = Physics::Raycast(ray, cast, kRange, layBullet, QueryTriggerInteraction::Collide);
  BulletHit stored;
  if (hit) {
    end = cast.point;
    stored = {Ref<Collider>(cast.collider), cast.point, cast.normal};
  }
  // Timed from the trail start, so a hit nearer than the trail start sends the trail backwards.
  const float duration = Vector3::Distance(shootOrigin, end) / BulletSpeed;
  float elapsed = 0.0f;
  TrackTrail(trail);
  while (elapsed < duration) {
    if (trail) trail->transform().SetPosition(Vector3::Lerp(shootOrigin, end, Mathf::Clamp01(elapsed / duration)));
    elapsed += Time::deltaTime();
    co_await NextFrame();
  }
  if (hit) ProcessHit(stored);
  UntrackTrail(trail);
  if (trail) scene().Destroy(trail.get(), FadeTime(*trail));
}

void Firearm::ProcessHit(const BulletHit& hit) {
  Collider* collider = hit.collider.get();
  if (!collider) return;  // gone since the shot: no damage, no sound, no effect
  SceneObject& struck = collider->gameObject();
  if (IBot* bot = struck.GetComponent<IBot>()) {
    bot->EventDamage(damage);
    PlaySound(clipHit);
  } else if (collider->CompareTag("EnemyHead")) {
    if (IBot* owner = struck.GetComponentInParent<IBot>()) {
      owner->EventDamage(damageHead);
      PlaySound(clipHeadShot);
    }
  }
  // The damage call may have switched the enemy off or marked it for removal; the collider still exists.
  if (hit.collider && struck.layer() == _defaultLayer) ShowImpact(hit.point, hit.normal);
}

void Firearm::ShowImpact(const Vector3& point, const Vector3& normal) {
  const int size = static_cast<int>(_pooledObjects.size());
  if (size == 0) return;
  if (current_element_ID < 0 || current_element_ID >= size) current_element_ID = 0;
  const auto i = static_cast<size_t>(current_element_ID);
  if (SceneObject* entry = _pooledObjects[i].get()) {
    entry->SetActive(true);
    entry->transform().SetPositionAndRotation(point + normal * kImpactOffset, Quaternion::LookRotation(normal));
    if (ParticleSystem* particles = _pooledParticles[i].get()) particles->Emit(kImpactParticles);
  }
  current_element_ID = (current_element_ID + 1) % size;
}

void Firearm::FinishShot() {
  isGunLoaded = false;
  PlaySound(clipShoot);
  --currentAmmoInMagazine;
  if (vfxShot) vfxShot->Play();
  UpdateAmmoUI();
  Invoke("TimeOutShot", speedShoot, [this] { TimeOutShot(); });
}

float Firearm::FadeTime(const SceneObject& trail) {
  const TrailRenderer* renderer = trail.GetComponent<TrailRenderer>();
  return renderer ? renderer->time : 0.0f;
}

void Firearm::TrackTrail(const Ref<SceneObject>& trail) {
  if (trail) flyingTrails_.push_back(trail);
}

void Firearm::UntrackTrail(const Ref<SceneObject>& trail) {
  std::erase_if(flyingTrails_, [&trail](const Ref<SceneObject>& t) { return !t || t == trail; });
}

}  // namespace dl
