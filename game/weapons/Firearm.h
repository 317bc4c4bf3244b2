// Firearm: the core the four guns are built on (Revolver, Rifle, Shotgun, OldPistol). Each gun is a
// component of its own on a gun object, implements IItem and is driven only by the interaction hub. The hub
// recognises the concrete classes (GetComponent<Revolver> also matches subclasses), so no gun derives from
// another: each derives from this core alone and names its differences in its constructor (ammunition
// reserve, weapon holder, attack button, where the reload's end sound falls) and in Fire().
//
// The shot (Shooting), the first test that applies ends it: reloading: nothing; an empty magazine: the dry
// click, not held back by the fire interval; inside the fire interval: nothing; otherwise Fire().
// The reload lowers the holder, counts the rounds to add once the lowering has ended, moves them in one at a
// time with a wait before each, and raises the holder again.
//
// Switching the gun object off (the hub hides every hand point at each selection) ends its routines: the
// reload and every shot in flight are dropped, the holder snaps back to its raised rest. The fire interval
// (TimeOutShot, a delayed call) is not affected. Mended here: the lowering and raising tweens are killed
// before the snap, so no holder is left lowered; a trail whose flight was cut off is still removed after its
// fade time; a drop during a reload stops it the same way (left running on the ground it would tween the
// hub's holder, write the shared ammunition text and draw on the reserve beside the gun now in hand).
//
// Unset references are logged and skipped: a gun without gunData deals 0 and plays nothing, without a
// camera it does not fire, without a holder it does not move it, without texts it writes none; every
// operation that needs the hub does nothing (with a warning) until the first ObjectPickUp bound it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tween.h"
#include "game/player/Contracts.h"
#include "game/weapons/GunsData.h"

namespace dl {

class AudioSource;
class Button;
class Camera;
class Collider;
class Image;
class ParticleSystem;
class SceneObject;
class Transform;

/// What a shot struck, as it was at the moment of firing.
struct BulletHit {
  Ref<Collider> collider;
  Vector3 point;
  Vector3 normal;
};

class Firearm : public Behaviour, public IItem {
 public:
  static constexpr float kTrailDepth = 17.0f;             // the trail starts this far ahead of the camera
  static constexpr float kTrailViewportY = 0.47f;         // ... just below the screen centre
  static constexpr float kRange = 200.0f;                 // the aiming ray's reach
  static constexpr float kMissDistance = 100.0f;          // a miss flies this far from the trail start
  static constexpr float kLowerTilt = 45.0f;              // the holder's tilt about x while reloading
  static constexpr float kImpactOffset = 0.01f;           // an impact effect sits this far off the surface
  static constexpr int kImpactParticles = 10;

  // ---- settings ----
  std::shared_ptr<const GunsData> gunData;
  int maxAmmoInMagazine = 0;
  int damageHead = 0;
  LayerMask layBullet = 0;
  TemplateRef bulletTrail;
  Ref<ParticleSystem> vfxShot;
  AudioClipRef clipStartEndReload;
  AudioClipRef clipHit;
  AudioClipRef clipHeadShot;
  Vector3 originalRotation;  // the holder's rest rotation, local Euler degrees
  float showZPosition = 0.0f;
  float hideZPosition = 0.0f;
  float moveDuration = 0.3f;
  float rotateDuration = 0.0f;
  float recoilAngle = 0.0f;
  float recoilDuration = 0.0f;
  float returnDuration = 0.0f;
  /// Trail speed in units per second (a setting on the rifle only; 100 on the others).
  float BulletSpeed = 100.0f;

  // ---- state ----
  int currentAmmoInMagazine = 0;
  int damage = 0;
  AudioClipRef clipShoot;
  AudioClipRef clipReload;
  AudioClipRef clipClear;
  float speedShoot = 0.0f;     // the fire interval, from the prefs store
  float timeGunReload = 0.0f;  // the wait before each round of a reload, from the prefs store
  bool isGunLoaded = true;
  bool isReloading = false;
  RoutineHandle reloadCoroutine;
  uint8_t isPistol = 0;  // set at the first ObjectPickUp: bound to a hub for good
  Ref<dl::Interactive> _Interactive;
  Ref<Camera> cam;
  Ref<AudioSource> sound;
  Ref<Button> shootButton;
  Ref<Button> reloadButton;
  Ref<Transform> weapointRotate;
  Ref<Image> spHitCenter;
  Ref<Transform> pool_parent;
  std::vector<Ref<SceneObject>> _pooledObjects;
  std::vector<Ref<ParticleSystem>> _pooledParticles;
  int current_element_ID = 0;  // each gun keeps its own index over the shared pool
  int _defaultLayer = Layers::Default;
  Sequence seq0;  // the last recoil
  Sequence seq1;  // the last lowering
  Sequence seq2;  // the last raising
  Sequence recoilSequence;

  // ---- IItem ----
  void ObjectPickUp(dl::Interactive& obj) override;
  void ObjectInteractive() override;
  void ObjectDeactivate() override;
  void Shooting() override;
  void ReloadGun() override;
  void UpdateAmmoUI() override;

  // ---- the rest of the scheme ----
  /// An entry for a button binding; the same as Shooting.
  void OnShootButtonClicked() { Shooting(); }
  /// The start-up reads: the intervals from the prefs store, the data, a full magazine.
  void UpdateGun();
  void TimeOutShot() { isGunLoaded = true; }
  /// Once on the shared source, only while it is enabled; a missing clip plays nothing.
  void PlaySound(const AudioClipRef& clip);
  bool CanShoot() const;
  bool CanReload() const;
  int CalculateBulletsToAdd() const;
  void AddBullet();
  void ApplyRecoil();
  void ResetRecoil();
  Sequence AnimateWeaponHide();
  Sequence AnimateWeaponShow();
  void ResetWeaponAnimation();
  Routine ReloadSequence();
  /// The hub's reserve of this gun's kind; nullptr while unbound.
  int* Reserve() const;

  void OnStart() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  /// What sets one gun apart from the others.
  struct Kind {
    const char* name;                          // for log lines
    int dl::Interactive::*reserve;             // the hub's reserve it reads and draws down
    Ref<Transform> dl::Interactive::*holder;   // the hub's weapon holder it takes
    int attackButton;                          // the hub's context button it shows as its attack button
    bool endSoundBeforeRaise;                  // the reload's end sound before the raising, or after it
  };
  explicit Firearm(const Kind& kind) : kind_(kind) {}

  /// Step 4 of the shot: what leaves the barrel, once Shooting's tests have passed.
  virtual void Fire() = 0;
  /// Called once, at the first ObjectPickUp, after the core took what it needs.
  virtual void OnBound(dl::Interactive&) {}

  // ---- pieces the shots share ----
  /// The camera's point at viewport (0.5, 0.47), 17 ahead.
  Vector3 TrailStart() const;
  /// The camera's ray through the screen centre, each half rounded down to a whole pixel.
  Ray AimRay() const;
  /// A copy of bulletTrail at the point, unrotated and unparented; nullptr without a template.
  Ref<SceneObject> MakeTrail(const Vector3& at);
  /// The delayed shot: cast at once, fly the trail at BulletSpeed, deal the stored hit on arrival.
  void FireDelayedShot();
  Routine DelayedRaycast(Ref<SceneObject> trail, Ray ray, Vector3 shootOrigin);
  /// The hit rules: the contract on the collider's own object, else a head collider's contract above it;
  /// then, on "Default", the next impact-pool entry. A collider that no longer exists gives nothing.
  void ProcessHit(const BulletHit& hit);
  /// The next impact-pool entry at the point, facing along the normal; nothing for an empty pool.
  void ShowImpact(const Vector3& point, const Vector3& normal);
  /// Steps 4.6 and 4.7 of the shot: interval, sound, round, muzzle, text, the delayed TimeOutShot.
  void FinishShot();
  /// The trail's own fade time (its TrailRenderer's time; 0 without one).
  static float FadeTime(const SceneObject& trail);
  /// Flights in progress, so a switch-off can still remove their trails.
  void TrackTrail(const Ref<SceneObject>& trail);
  void UntrackTrail(const Ref<SceneObject>& trail);
  /// True once bound; otherwise a warning naming the operation.
  bool Bound(const char* operation) const;
  const char* kindName() const { return kind_.name; }

 private:
  static void ShowButton(const Ref<Button>& button, bool shown);
  /// Ends a running reload as a switch-off does.
  void StopReload();

  Kind kind_;
  std::vector<Ref<SceneObject>> flyingTrails_;
};

}  // namespace dl
