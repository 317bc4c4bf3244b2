// The shotgun's three pellets: dealt in the shot's own frame for one round, with whole-degree spread drawn
// from the shared random source.
#include <cmath>
#include <set>

#include "WeaponsFixture.h"
#include "engine/core/Random.h"

namespace dl::test::weapons {
namespace {

using ShotgunTest = WeaponsTest;

TEST_F(ShotgunTest, ThreePelletsStrikeInTheShotsOwnFrameForOneRound) {
  SceneObject& enemy = Box("Enemy", {0, 1.6f, 20}, {6, 6, 1}, Layers::Default, true, false);
  Shotgun& gun = GunInHand<Shotgun>("Shotgun", 15);
  Frames(1);
  const int muzzle = gun.vfxShot->playCount();
  hub->BulletAttack();
  EXPECT_EQ(TargetOf(enemy)->hits, (std::vector<int>{15, 15, 15})) << "no trail, no wait";
  EXPECT_EQ(gun.currentAmmoInMagazine, 5);
  EXPECT_EQ(hub->txtNumBullet->text, "5/12");
  EXPECT_EQ(Plays("shoot"), 1);
  EXPECT_EQ(gun.vfxShot->playCount(), muzzle + 1);
  EXPECT_EQ(LastTrail(), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ImpactsAt(i), 1) << "one pool entry a pellet";
}

TEST_F(ShotgunTest, EachPelletTurnsByWholeDegreesFromMinusFourToThree) {
  // A wide wall and a pool with an entry for every pellet, so each pellet's mark tells its direction.
  Box("Wall", {0, 1.6f, 10.6f}, {40, 40, 1}, Layers::Default, false, false);
  SceneObject& pool = Make("BigPool");
  constexpr int kShots = 50;
  for (int i = 0; i < 3 * kShots; ++i) {
    SceneObject& entry = Make("Mark" + std::to_string(i), &pool);
    entry.AddComponent<ParticleSystem>().playOnAwake = false;
    entry.SetActive(false);
  }
  hub->poolBullets = &pool.transform();
  Prefs::SetFloat(PrefsKeys::SpeedShoot, 0.0f);
  Random::InitState(2024);
  Shotgun& gun = LooseGun<Shotgun>("Shotgun");
  gun.maxAmmoInMagazine = kShots;
  Frames(1);
  hub->TakeWeapon(gun.gameObject(), 2);
  hub->SelectItem(4);
  std::set<int> pitches, yaws, rolls;
  for (int shot = 0; shot < kShots; ++shot) {
    hub->BulletAttack();
    // The shot point keeps the last pellet's turn, roll included.
    Vector3 last = gun.fire_point->localEulerAngles();
    float roll = last.z > 180 ? last.z - 360 : last.z;
    rolls.insert(static_cast<int>(std::lround(roll)));
    Frames(2);
  }
  ASSERT_EQ(gun.currentAmmoInMagazine, 0);
  const Vector3 origin = gun.fire_point->position();
  for (int i = 0; i < pool.transform().childCount(); ++i) {
    const Vector3 d = (pool.transform().GetChild(i)->position() - origin).normalized();
    const float pitch = -std::asin(d.y) * Mathf::Rad2Deg;
    const float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    EXPECT_NEAR(pitch, std::round(pitch), 0.02f) << "whole degrees";
    EXPECT_NEAR(yaw, std::round(yaw), 0.02f);
    pitches.insert(static_cast<int>(std::lround(pitch)));
    yaws.insert(static_cast<int>(std::lround(yaw)));
  }
  const std::set<int> all{-4, -3, -2, -1, 0, 1, 2, 3};
  EXPECT_EQ(pitches, all) << "every value from -4 to 3, never 4";
  EXPECT_EQ(yaws, all);
  for (int r : rolls) EXPECT_TRUE(all.count(r)) << r;
}

}  // namespace
}  // namespace dl::test::weapons
