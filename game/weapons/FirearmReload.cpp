// The reload sequence and the weapon holder's tweens: recoil, lowering, raising and the snap back.
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "game/weapons/Firearm.h"

namespace dl {

Routine Firearm::ReloadSequence() {
  isReloading = true;
  PlaySound(clipStartEndReload);
  co_await AnimateWeaponHide().WaitForCompletion();
  // Counted only now: a box taken during the lowering adds to the rounds that go in.
  const int n = CalculateBulletsToAdd();
  for (int i = 0; i < n; ++i) {
    co_await WaitSeconds(timeGunReload);
    AddBullet();
    PlaySound(clipReload);
  }
  if (kind_.endSoundBeforeRaise) PlaySound(clipStartEndReload);
  co_await AnimateWeaponShow().WaitForCompletion();
  if (!kind_.endSoundBeforeRaise) PlaySound(clipStartEndReload);
  reloadCoroutine = {};
  isReloading = false;
}

void Firearm::StopReload() {
  seq1.Kill();
  seq2.Kill();
  ResetWeaponAnimation();
  isReloading = false;
  if (reloadCoroutine) StopRoutine(reloadCoroutine);
  reloadCoroutine = {};
}

void Firearm::ApplyRecoil() {
  Transform* holder = weapointRotate.get();
  if (!holder) return;
  // Every shot makes its own sequence; one still running from the shot before is left to finish.
  seq0 = Tweens::Sequence();
  seq0.Append(Tweens::LocalRotate(*holder, originalRotation + Vector3{recoilAngle, 0, 0}, recoilDuration)
                  .SetEase(Ease::InQuad));
  seq0.Append(Tweens::LocalRotate(*holder, originalRotation, returnDuration).SetEase(Ease::OutQuad));
}

void Firearm::ResetRecoil() {
  if (Transform* holder = weapointRotate.get()) holder->SetLocalEulerAngles(originalRotation);
}

Sequence Firearm::AnimateWeaponHide() {
  Transform* holder = weapointRotate.get();
  if (!holder) return {};
  // No ease of their own: the library's default.
  seq1 = Tweens::Sequence();
  seq1.Append(Tweens::LocalMoveZ(*holder, hideZPosition, moveDuration));
  seq1.Join(Tweens::LocalRotate(*holder, originalRotation + Vector3{kLowerTilt, 0, 0}, rotateDuration));
  return seq1;
}

Sequence Firearm::AnimateWeaponShow() {
  Transform* holder = weapointRotate.get();
  if (!holder) return {};
  seq2 = Tweens::Sequence();
  seq2.Append(Tweens::LocalMoveZ(*holder, showZPosition, moveDuration));
  seq2.Join(Tweens::LocalRotate(*holder, originalRotation, rotateDuration));
  return seq2;
}

void Firearm::ResetWeaponAnimation() {
  Transform* holder = weapointRotate.get();
  if (!holder) return;
  Vector3 p = holder->localPosition();
  p.z = showZPosition;
  holder->SetLocalPosition(p);
  holder->SetLocalEulerAngles(originalRotation);
}

}  // namespace dl
