/*
 * Ties the gun to the hub's shot point and fires a shot as one recoil, a loop of independent ray
 * casts and one closing FinishShot; the base class's ProcessHit handles what each ray strikes.
 */
#include "game/weapons/Shotgun.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/player/Interactive.h"
#include "game/weapons/ShoulderGunDefaults.h"

namespace dl {

Shotgun::Shotgun()
    : Firearm({"Shotgun", &Interactive::currentAmmoTotalShotgun, &Interactive::weapointRotShotgun,
               Interactive::kBtnAttack, /*endSoundBeforeRaise=*/false}) {
  ApplyShoulderGunDefaults(*this);
}

void Shotgun::OnBound(Interactive& hub) {
  fire_point = hub.pointBullet;
  fire_point_start = hub.pointBullet;
  // A missing point is only logged at binding, so Fire tests for it again.
  if (!fire_point) Log::Error(Format("Shotgun '{0}': the hub has no shot point; the gun cannot fire", gameObject().name()));
}

void Shotgun::Fire() {
  Transform* point = fire_point.get();
  // Leaving here skips the recoil and FinishShot together with the pellets.
  if (!point) {
    Log::Error(Format("Shotgun '{0}': no shot point; the shot is not fired", gameObject().name()));
    return;
  }
  ApplyRecoil();
  for (int pellet = 0; pellet < kPellets; ++pellet) {
    point->SetLocalRotation(Quaternion::identity());
    // Whole degrees from -4 to 3, so the spread averages -0.5 rather than 0.
    const int x = Random::Range(minRan, maxRan);
    const int y = Random::Range(minRan, maxRan);
    const int z = Random::Range(minRan, maxRan);
    // z turns the pellet about its own direction and does not change where it goes.
    point->SetLocalEulerAngles({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    RaycastHit hit;
    if (Physics::Raycast(point->position(), point->forward(), hit, kPelletRange, layBullet,
                         QueryTriggerInteraction::Collide)) {
      // Tested again after ProcessHit, before the name is read through it.
      Ref<Collider> struck(hit.collider);
      ProcessHit({struck, hit.point, hit.normal});
      if (struck) Log::Info(struck->gameObject().name());
    }
  }
  // Outside the loop, so it runs once even when every pellet misses.
  FinishShot();
}

}  // namespace dl
