// The firearm core: binding, selection, start-up, ammunition, sounds and the switch-off.
// The shot's pieces are in FirearmShot.cpp, the reload, recoil and holder tweens in FirearmReload.cpp.
#include "game/weapons/Firearm.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/anim/ParticleSystem.h"
#include "game/meta/PrefsKeys.h"
#include "game/player/Interactive.h"

namespace dl {

// ---------------------------------------------------------------- lifecycle

void Firearm::OnStart() {
  // Made as the scheme has it, though nothing plays it: kept paused, killed with the gun.
  Ref<Firearm> self(this);
  // With auto-kill off the sequence stays usable after completing; the callback goes through a
  // Ref, so it does nothing once the gun is gone.
  recoilSequence = Tweens::Sequence().SetAutoKill(false).SetLink(gameObject()).OnComplete([self] {
    if (self) self->ResetRecoil();
  });
  recoilSequence.Pause();
  UpdateGun();
}

// Fills the magazine without drawing on the reserve, so a later call would also hand out free
// rounds. Until OnStart runs this, the damage, the clips and both intervals keep their defaults.
void Firearm::UpdateGun() {
  speedShoot = Prefs::GetFloat(PrefsKeys::SpeedShoot, PrefsKeys::kSpeedShootMissing);
  timeGunReload = Prefs::GetFloat(PrefsKeys::SpeedReload, PrefsKeys::kSpeedReloadMissing);
  if (gunData) {
    damage = gunData->damage;
    clipShoot = gunData->clipShoot;
    clipReload = gunData->clipReload;
    clipClear = gunData->clipClear;
  } else {
    Log::Error(Format("{0} '{1}': gunData is not set; its hits deal 0 and it plays no shot sounds", kind_.name,
                      gameObject().name()));
  }
  currentAmmoInMagazine = maxAmmoInMagazine;
}

void Firearm::OnDisable() {
  // StopReload also kills the lowering or raising still running, which would otherwise leave the holder
  // lowered after the snap.
  StopReload();
  // The flights end with the object; their trails would otherwise stay in the scene for good.
  for (const Ref<SceneObject>& trail : flyingTrails_)
    if (trail) scene().Destroy(trail.get(), FadeTime(*trail));
  // The flight routines end with the object and never reach UntrackTrail, so the list is emptied
  // here.
  flyingTrails_.clear();
}

void Firearm::OnDestroy() { recoilSequence.Kill(); }

// ---------------------------------------------------------------- IItem

void Firearm::ObjectPickUp(dl::Interactive& obj) {
  // Binding happens once: a later pick-up, even by another hub, keeps the first hub, camera, sound
  // and buttons and runs only the physics part below.
  if (isPistol == 0) {
    _Interactive = &obj;
    isPistol = 1;
    cam = obj.cam;
    sound = obj.sound;
    // A bad index is logged and gives an empty Ref, which ShowButton skips, so the gun still binds
    // without that button.
    const auto button = [&obj, this](int index) -> Ref<Button> {
      if (index < 0 || index >= static_cast<int>(obj.objInfoButton.size())) {
        Log::Error(Format("{0} '{1}': the hub has no context button [{2}]", kind_.name, gameObject().name(), index));
        return {};
      }
      return obj.objInfoButton[static_cast<size_t>(index)];
    };
    shootButton = button(kind_.attackButton);
    reloadButton = button(dl::Interactive::kBtnReload);
    weapointRotate = obj.*kind_.holder;
    pool_parent = obj.poolBullets;
    _pooledObjects.clear();
    _pooledParticles.clear();
    // Both lists get one entry per child, even when a child has no ParticleSystem, because
    // ShowImpact reads them with the same index.
    if (Transform* pool = pool_parent.get()) {
      for (int i = 0; i < pool->childCount(); ++i) {
        SceneObject& entry = pool->GetChild(i)->gameObject();
        _pooledObjects.emplace_back(&entry);
        _pooledParticles.emplace_back(entry.GetComponent<ParticleSystem>());
      }
    }
    _defaultLayer = Layers::NameToLayer("Default");
    const std::string who = std::string(kind_.name) + " '" + gameObject().name() + "'";
    if (!cam) Log::Error(who + ": the hub has no camera; the gun cannot fire");
    if (!weapointRotate) Log::Warning(who + ": the hub has no weapon holder for it; no recoil and no reload motion");
    if (!obj.txtNumBullet) Log::Warning(who + ": the hub has no ammunition text; the count is not shown");
    if (!pool_parent) Log::Warning(who + ": the hub has no impact pool; shots leave no impact effect");
    // Called last, so an override finds the camera, buttons, holder and pool already taken.
    OnBound(obj);
  }
  // Every pick-up: no longer physical while it hangs in the hand.
  if (Collider* own = GetComponent<Collider>()) own->SetEnabled(false);
  if (Rigidbody* rb = GetComponent<Rigidbody>()) rb->SetIsKinematic(true);
}

void Firearm::ObjectInteractive() {
  if (!Bound("ObjectInteractive")) return;
  ShowButton(shootButton, true);
  ShowButton(reloadButton, true);
  UpdateAmmoUI();
  spHitCenter = _Interactive->spHitCenter;
  // Without gunData the crosshair keeps whatever sprite it had.
  if (spHitCenter && gunData) spHitCenter->sprite = gunData->spHitCenter;
}

// Needs no Bound test: on an unbound gun the button Refs are empty and no reload can have started.
void Firearm::ObjectDeactivate() {
  ShowButton(shootButton, false);
  ShowButton(reloadButton, false);
  if (isReloading) StopReload();
}

void Firearm::Shooting() {
  if (!Bound("Shooting")) return;
  if (isReloading) return;
  if (currentAmmoInMagazine <= 0) {
    PlaySound(clipClear);  // not held back by the fire interval
    return;
  }
  // FinishShot clears this flag and TimeOutShot sets it again after speedShoot seconds, so presses
  // in between are dropped, not queued.
  if (!isGunLoaded) return;
  Fire();
}

// A second press during a reload is refused by CanReload, so two reload routines never draw on the
// reserve together.
void Firearm::ReloadGun() {
  if (!Bound("ReloadGun")) return;
  if (!CanReload()) return;
  if (reloadCoroutine) StopRoutine(reloadCoroutine);
  reloadCoroutine = StartRoutine(ReloadSequence());
}

void Firearm::UpdateAmmoUI() {
  if (!_Interactive) return;
  Text* text = _Interactive->txtNumBullet.get();
  const int* reserve = Reserve();
  // With 4 rounds loaded and 12 in reserve the text reads "4/12".
  if (text && reserve) text->text = Format("{0}/{1}", currentAmmoInMagazine, *reserve);
}

// ---------------------------------------------------------------- ammunition

int* Firearm::Reserve() const {
  dl::Interactive* hub = _Interactive.get();
  // Points at the hub's own field, not a copy, so a round drawn here is also gone for every other
  // gun of that hub using the same reserve.
  return hub ? &(hub->*kind_.reserve) : nullptr;
}

bool Firearm::CanShoot() const { return !isReloading && currentAmmoInMagazine > 0; }

bool Firearm::CanReload() const {
  const int* reserve = Reserve();
  return !isReloading && currentAmmoInMagazine < maxAmmoInMagazine && reserve && *reserve > 0;
}

// The smaller of the free room and the reserve: with a magazine of 6 holding 2 and a reserve of 3,
// the gap is 4 and the result 3. Unbound it is 0.
int Firearm::CalculateBulletsToAdd() const {
  const int* reserve = Reserve();
  const int gap = maxAmmoInMagazine - currentAmmoInMagazine;
  return reserve ? std::min(gap, *reserve) : 0;
}

// Moves one round, so magazine plus reserve stays the same. It tests neither limit itself;
// ReloadSequence takes its number of calls from CalculateBulletsToAdd.
void Firearm::AddBullet() {
  int* reserve = Reserve();
  if (!reserve) return;
  ++currentAmmoInMagazine;
  --*reserve;
  UpdateAmmoUI();
}

// ---------------------------------------------------------------- helpers

void Firearm::PlaySound(const AudioClipRef& clip) {
  if (sound && sound->enabled() && clip) sound->PlayOneShot(clip);
}

bool Firearm::Bound(const char* operation) const {
  if (_Interactive) return true;
  Log::Warning(Format("{0} '{1}': {2} reached the gun before any hub took it; nothing happens", kind_.name,
                      gameObject().name(), operation));
  return false;
}

// Switches only the button's image; the Button itself is left as it is.
void Firearm::ShowButton(const Ref<Button>& button, bool shown) {
  if (Button* b = button.get())
    if (Image* img = b->image()) img->SetEnabled(shown);
}

}  // namespace dl
