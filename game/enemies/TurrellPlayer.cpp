/*
 * Keeps the handles of the two inherited routines so that TurrelOn can start them and TurrelOff
 * can stop them, while collisions refill the currentAmmo they draw on.
 */
#include "game/enemies/TurrellPlayer.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Scene.h"
#include "game/enemies/BulletsTurrel.h"

namespace dl {

void TurrellPlayer::TurrelOn() {
  isActive = true;
  shootRoutine = StartRoutine(ShootRoutine());
  detectRoutine = StartRoutine(DetectTargetsRoutine());
  ShowAmmo(currentAmmo);
}

void TurrellPlayer::TurrelOff() {
  isActive = false;
  if (shootRoutine) StopRoutine(shootRoutine);
  if (detectRoutine) StopRoutine(detectRoutine);
}

void TurrellPlayer::OnCollisionEnter(Collision& collision) {
  if (!collision.collider || !collision.collider->gameObject().GetComponent<BulletsTurrel>()) return;
  // The crate is used up even when it adds nothing.
  if (collision.gameObject) scene().Destroy(collision.gameObject);
  // From 60 shots this gives 85, from 90 it gives 100. ShootRoutine keeps polling at 0 shots, so a
  // running turret resumes fire without a restart.
  currentAmmo = std::min(currentAmmo + kCrateAmmo, kMaxAmmo);
  ShowAmmo(currentAmmo);
  if (audioSource && audioSource->enabled()) audioSource->PlayOneShot(clipReload);
}

}  // namespace dl
