// Axe: the melee hand item (slot 0, selection 1); the katana and the torch are axes too. An attack swings
// the hub's axe holder to the absolute angles (rotationAngle, 0, 0) in 0.2 s and back to originalRotation in
// 0.24 s, both out-back. During the forward half the blade collider colBody is on as a trigger; the first
// collider entering it whose own object carries IBot takes damage and closes the blade (a second enter in
// the same physics step finds it closed). Head colliders get no rule of their own. Swings are spaced by the
// "SpeedShootAxe" interval; with its default of 0.3 s a new swing may start while the last one returns, and
// the old return's end clears isRotating at its own time.
//
// The axe binds again at every pick-up. Selecting it raises uTorch (scene wiring, such as a torch's flame).
// Mended: the forward swing's end switches the blade off only while the axe is taken, so an axe dropped in
// its forward swing keeps the solid collider the hub gave it instead of falling through the ground.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "game/player/Contracts.h"

namespace dl {

class AudioSource;
class Button;
class Collider;
class Rigidbody;
class SceneObject;
class Transform;

class Axe : public Behaviour, public IItem {
 public:
  static constexpr float rotationDuration = 0.2f;  // the forward swing; fixed
  static constexpr float kReturnFactor = 1.2f;     // the return takes 1.2 x as long

  // ---- settings ----
  Ref<Collider> colBody;
  int damage = 0;
  float rotationAngle = 70.0f;
  Vector3 originalRotation;
  AudioClipRef clip;        // the swing
  AudioClipRef clipDamage;  // a hit
  /// Raised each time the item is selected, and by TorchFire.
  Event<> uTorch;
  Ref<SceneObject> torch;         // read by nothing
  float delayBeforeSound = 2.0f;  // read by nothing

  // ---- state ----
  float speedShoot = 0.0f;
  bool isGunLoaded = true;
  bool isRotating = false;
  bool isTake = false;
  Ref<dl::Interactive> Interactive;
  Ref<AudioSource> sound;
  Ref<Transform> pointPosRay;  // the hub's shot point; read by nothing
  Ref<Button> shootButton;
  Ref<Transform> weapointRotate;
  Ref<Rigidbody> rb;
  int numCheckerAttack = 0;  // set by each swing; read by nothing

  // ---- IItem ----
  void ObjectPickUp(dl::Interactive& obj) override;
  void ObjectInteractive() override;
  void ObjectDeactivate() override;
  void Shooting() override;
  void ReloadGun() override {}
  void UpdateAmmoUI() override {}

  void TimeOutShot() { isGunLoaded = true; }
  /// An entry for scene bindings: raises uTorch.
  void TorchFire() { uTorch.Invoke(); }
  /// An entry for a button binding: a swing only while taken and not already swinging.
  void OnShootButtonClicked();

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void EndForwardSwing();
  void PlaySound(const AudioClipRef& c);
};

}  // namespace dl
