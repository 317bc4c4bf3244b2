#include "game/enemies/GunmanCore.h"

#include <algorithm>
#include <cmath>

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

namespace {

/// The angle in degrees between two rotations, exact down to a millionth of a degree or so (Quaternion::Angle
/// reads the dot product, which cannot tell turns below a few tenths of a degree).
float TurnBetween(const Quaternion& a, const Quaternion& b) {
  const Quaternion d = Quaternion::Inverse(a) * b;
  const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return 2.0f * std::asin(std::min(1.0f, s)) * Mathf::Rad2Deg;
}

/// Turns t to q unless it already stands within tolerance degrees of it; true when it turned.
bool TurnTo(Transform& t, const Quaternion& q, float tolerance) {
  if (TurnBetween(t.rotation(), q) < tolerance) return false;
  t.SetRotation(q);
  return true;
}

}  // namespace

void GunmanCore::FacePlayer(const Transform& player) {
  const Vector3 target = player.position();
  auto aim = [&] {
    const Vector3 look = target - hand->position();
    if (look.sqrMagnitude() > 1e-12f) TurnTo(*hand, Quaternion::LookRotation(look), kAimTolerance);
  };
  if (hand) aim();
  else missing_.Warning(kNoHand, Who() + ": hand is not set; it cannot aim");
  Vector3 level = target - transform().position();
  level.y = 0.0f;
  // Straight above or below: no level direction, keep the facing it has.
  if (level.sqrMagnitude() > 1e-8f && TurnTo(transform(), Quaternion::LookRotation(level), kFacingTolerance) && hand)
    aim();  // the turn carried the hand off its aim
}

}  // namespace dl
