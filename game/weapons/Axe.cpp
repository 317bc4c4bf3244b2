/*
 * Takes a melee item from pick-up through swing to hit. Pick-up fetches the sound, button and
 * holder from the hub and must come before Shooting, which without a holder only logs a warning.
 * Two flags with separate clocks pace the attack: isGunLoaded returns by a timer started with the
 * swing, while isRotating lasts until a return tween completes. The blade collider's enabled state
 * is the third gate, deciding whether an entering collider can be hit.
 */
#include "game/weapons/Axe.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/meta/PrefsKeys.h"
#include "game/player/Interactive.h"
#include "game/weapons/WeaponContracts.h"

namespace dl {

namespace {
// Only the image is switched; the button's object stays active.
void ShowButton(const Ref<Button>& button, bool shown) {
  if (Button* b = button.get())
    if (Image* img = b->image()) img->SetEnabled(shown);
}
}  // namespace

void Axe::OnStart() {
  speedShoot = Prefs::GetFloat(PrefsKeys::SpeedShootAxe, PrefsKeys::kSpeedShootAxeMissing);
  rb = GetComponent<Rigidbody>();
}

void Axe::ObjectPickUp(dl::Interactive& obj) {
  Interactive = &obj;
  isTake = true;
  sound = obj.sound;
  pointPosRay = obj.pointBullet;
  if (static_cast<int>(obj.objInfoButton.size()) > dl::Interactive::kBtnAttack)
    shootButton = obj.objInfoButton[dl::Interactive::kBtnAttack];
  else
    Log::Error(Format("Axe '{0}': the hub has no attack button", gameObject().name()));
  weapointRotate = obj.weapointRotAxe;
  if (!weapointRotate) Log::Warning(Format("Axe '{0}': the hub has no axe holder; it cannot swing", gameObject().name()));
  if (Collider* blade = colBody.get()) {
    // In hand the blade rests switched off and Shooting alone turns it on, so carrying the axe
    // into a bot does no damage.
    blade->SetEnabled(false);
    blade->SetIsTrigger(true);
  } else {
    Log::Warning(Format("Axe '{0}': colBody is not set; its swings hit nothing", gameObject().name()));
  }
  // A pick-up in the axe's first frame comes before its own start.
  if (!rb) rb = GetComponent<Rigidbody>();
  if (Rigidbody* body = rb.get()) {
    body->SetIsKinematic(true);
    body->SetUseGravity(true);
  }
}

void Axe::ObjectInteractive() {
  ShowButton(shootButton, true);
  uTorch.Invoke();
}

void Axe::ObjectDeactivate() {
  isTake = false;
  ShowButton(shootButton, false);
}

void Axe::Shooting() {
  if (!isGunLoaded) return;
  Transform* holder = weapointRotate.get();
  // Leaving before any flag changes keeps the axe loaded, so a later attack is not blocked.
  if (!holder) {
    Log::Warning(Format("Axe '{0}': no holder to swing; the attack is skipped", gameObject().name()));
    return;
  }
  isGunLoaded = false;
  isRotating = true;
  numCheckerAttack = 1;
  if (colBody) colBody->SetEnabled(true);
  PlaySound(clip);
  // Absolute angles, not relative to the rest rotation.
  Ref<Axe> self(this);
  // The tween may finish after the axe is gone, so the callback goes through a Ref and tests it.
  Tweens::LocalRotate(*holder, {rotationAngle, 0, 0}, rotationDuration).SetEase(Ease::OutBack).OnComplete([self] {
    if (self) self->EndForwardSwing();
  });
  Invoke("TimeOutShot", speedShoot, [this] { TimeOutShot(); });
}

void Axe::EndForwardSwing() {
  // Dropped in the forward swing, the axe keeps the solid collider the hub gave it.
  if (isTake && colBody) colBody->SetEnabled(false);
  Transform* holder = weapointRotate.get();
  // The holder can vanish during the forward swing; with no return tween to clear isRotating, it
  // is cleared here, or OnShootButtonClicked would keep refusing.
  if (!holder) {
    isRotating = false;
    return;
  }
  Ref<Axe> self(this);
  Tweens::LocalRotate(*holder, originalRotation, rotationDuration * kReturnFactor)
      .SetEase(Ease::OutBack)
      .OnComplete([self] {
        if (self) self->isRotating = false;
      });
}

void Axe::OnShootButtonClicked() {
  // Stricter than calling Shooting directly: with speedShoot at 0.3 the axe is loaded again after
  // 0.3 s, but a click waits for the return to end at 0.44 s.
  if (isTake && !isRotating) Shooting();
}

void Axe::OnTriggerEnter(Collider& other) {
  if (!isRotating) return;
  // Closed by an earlier enter of this step (events of one step are dispatched after it).
  if (!colBody || !colBody->enabled()) return;
  IBot* bot = other.gameObject().GetComponent<IBot>();
  // Something without IBot leaves the blade open, so the same swing can still hit a bot after
  // touching a wall.
  if (!bot) return;
  // Closed before the damage call, so further enters in this swing find it off and one swing
  // damages one bot.
  colBody->SetEnabled(false);
  bot->EventDamage(damage);
  PlaySound(clipDamage);
}

void Axe::PlaySound(const AudioClipRef& c) {
  if (sound && sound->enabled() && c) sound->PlayOneShot(c);
}

}  // namespace dl
