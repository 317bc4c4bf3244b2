#include "game/enemies/GunmanCore.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

void GunmanCore::StartBurst() {
  isBullet = true;
  firingHandle = StartRoutine(SpawnBullets());
  if (sound && sound->enabled()) sound->PlayOneShot(clipShoot);
}

float GunmanCore::DrawBurstWait() { return Random::Range(kBurstWaitMin, kBurstWaitMax); }

Routine GunmanCore::SpawnBullets() {
  for (;;) {
    if (!isPursuit) {
      firingHandle = {};
      co_return;
    }
    if (!bullet) missing_.Warning(kNoBullet, Who() + ": bullet (the template) is not set; it fires nothing");
    else if (!pointBullet) missing_.Warning(kNoMuzzle, Who() + ": pointBullet (the muzzle) is not set; it fires nothing");
    else scene().Instantiate(bullet, pointBullet->position(), pointBullet->rotation());
    co_await WaitSeconds(DrawBurstWait());
  }
}

void GunmanCore::FacePlayer(const Transform& player) {
  const Vector3 target = player.position();
  if (hand) hand->LookAt(target);
  else missing_.Warning(kNoHand, Who() + ": hand is not set; it cannot aim");
  Vector3 level = target - transform().position();
  level.y = 0.0f;
  // Straight above or below: no level direction, keep the facing it has.
  if (level.sqrMagnitude() > 1e-8f) transform().SetRotation(Quaternion::LookRotation(level));
}

}  // namespace dl
