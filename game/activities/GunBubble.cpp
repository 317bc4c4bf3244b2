/*
 * Fires one shot per call unless the last one is under 0.5 s old. Recoil, ray and sound are
 * independent, so a missing pivot, camera or clip drops only its own part.
 */
#include "game/activities/GunBubble.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"
#include "game/activities/HitObject.h"

namespace dl {

void GunBubble::ButtonGun() {
  if (isFire) return;
  isFire = true;

  if (weaponPivot) {
    // With the default durations the kick and return take 0.1 + 0.3 = 0.4 s, so the pivot is at
    // rest before the next shot is allowed.
    Tweens::Sequence()
        .Append(Tweens::LocalRotate(*weaponPivot, {recoilAngle, 0, 0}, recoilDuration).SetEase(Ease::OutBounce))
        .Append(Tweens::LocalRotate(*weaponPivot, {0, 0, 0}, returnDuration).SetEase(Ease::OutElastic, 0.5f, 0.1f));
  }

  if (const Camera* cam = Camera::main()) {
    // Integer halves aim at a whole pixel: a width of 1365 gives 682.
    const Vector3 centre{static_cast<float>(Screen::width() / 2), static_cast<float>(Screen::height() / 2), 0};
    RaycastHit hit;
    if (Physics::Raycast(cam->ScreenPointToRay(centre), hit, Physics::kMaxDistance, layBullet))
      if (SceneObject* shot = hit.gameObject())
        if (HitObject* target = shot->GetComponent<HitObject>()) target->HitTir();
  }

  if (sound && sound->enabled() && clip) sound->PlayOneShot(clip);
  Invoke("ResetFire", kFireInterval, [this] { isFire = false; });
}

}  // namespace dl
