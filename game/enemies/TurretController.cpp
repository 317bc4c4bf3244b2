/*
 * Runs a turret as two routines that meet in targets and currentAmmo: one keeps the target list
 * filled, the other spends shots on its first entry. The fixed turret starts both in OnStart and
 * stops both in OnDisable. Its AfterShot override ends the work by disabling the component.
 */
#include "game/enemies/TurretController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/weapons/WeaponContracts.h"

namespace dl {

// ---------------------------------------------------------------- the shared loop

void TurretLoop::DetectTargets() {
  // Pruning must come first, since the return below depends on what is left: one live target is
  // enough to skip the search.
  std::erase_if(targets, [](const Ref<Transform>& t) { return !t.alive() || !t->gameObject().activeInHierarchy(); });
  if (!targets.empty()) return;

  // Only the first n entries belong to this search; later ones may be left over from an earlier
  // one.
  const int n = Physics::OverlapSphereNonAlloc(transform().position(), detectionRadius, hitCollidersCache.data(),
                                               static_cast<int>(hitCollidersCache.size()),
                                               Layers::Bit(Layers::TransparentFX), QueryTriggerInteraction::Collide);
  for (int i = 0; i < n; ++i) {
    Collider* c = hitCollidersCache[static_cast<size_t>(i)];
    if (!c) continue;
    SceneObject& o = c->gameObject();
    if (o.layer() != Layers::TransparentFX || !o.CompareTag(_enemyTag)) continue;
    Transform* t = &o.transform();
    // An object with several colliders can be found several times, but its transform is listed
    // once.
    if (std::none_of(targets.begin(), targets.end(), [t](const Ref<Transform>& r) { return r == t; }))
      targets.emplace_back(t);
  }
}

void TurretLoop::Shoot() {
  if (targets.empty()) return;
  const Ref<Transform>& first = targets.front();
  // A target switched off since the last search (a dying enemy, a dawn bot) is not shot again.
  if (!first.alive() || !first->gameObject().activeInHierarchy()) return;
  IBot* bot = first->gameObject().GetComponent<IBot>();
  // No shot is spent here, yet ShootRoutine still waits timeReload before trying again.
  if (!bot) return;
  bot->EventDamageTurel(kDamage);
  currentAmmo -= 1;
  ShowAmmo(currentAmmo);
  if (audioSource && audioSource->enabled()) audioSource->PlayOneShot(shootSound);
  // Comes last because the override may switch the turret off; by then the count, text and sound
  // are done.
  AfterShot();
}

Routine TurretLoop::DetectTargetsRoutine() {
  for (;;) {
    DetectTargets();
    co_await WaitSeconds(detectionInterval);
  }
}

Routine TurretLoop::ShootRoutine() {
  for (;;) {
    // While idle it checks every frame, so a newly found target is not kept waiting for a further
    // timeReload.
    if (!targets.empty() && currentAmmo > 0) {
      Shoot();
      co_await WaitSeconds(timeReload);
    } else {
      co_await NextFrame();
    }
  }
}

void TurretLoop::ShowAmmo(int n) {
  if (txtBullet) {
    txtBullet->text = std::to_string(n);
    return;
  }
  if (warnedText_) return;
  warnedText_ = true;
  Log::Warning(TypeName() + " '" + gameObject().name() + "': txtBullet is not set; the shots left are not shown");
}

// ---------------------------------------------------------------- the fixed turret

void TurretController::OnStart() {
  // Set before the routines start, because ShootRoutine tests it as soon as it runs.
  currentAmmo = maxAmmo;
  _shootRoutine = StartRoutine(ShootRoutine());
  _detectRoutine = StartRoutine(DetectTargetsRoutine());
  ShowAmmo(maxAmmo);
}

void TurretController::OnDisable() {
  // OnStart runs once and nothing else starts these routines, so enabling the turret again does
  // not revive them.
  StopRoutine(_shootRoutine);
  StopRoutine(_detectRoutine);
}

void TurretController::DisableScript() { SetEnabled(false); }

void TurretController::AfterShot() {
  if (currentAmmo <= 0) SetEnabled(false);
}

}  // namespace dl
