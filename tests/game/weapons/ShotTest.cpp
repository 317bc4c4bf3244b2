// The delayed shot: trail start and aiming ray, flight time, pause, misses, the impact pool, recoil, trails
// cut off by a switch-off, and the old pistol's hit at firing with its show trail.
#include <cmath>

#include "WeaponsFixture.h"
#include "engine/core/Screen.h"

namespace dl::test::weapons {
namespace {

using ShotTest = WeaponsTest;

// Firing happens inside BulletAttack, so the clock read straight after the press, before another
// frame, is the time of the shot.
float ShotTime() { return Time::time(); }

TEST_F(ShotTest, AHitSixtySevenFromTheCameraLandsHalfASecondLaterAndWaitsWhilePaused) {
  // The face 67 ahead: the trail starts 17 ahead, so it flies 50.
  SceneObject& enemy = Box("Enemy", {0, 1.6f, 68}, {4, 4, 2}, Layers::TransparentFX, true, false);
  // The trail covers 100 units a second, so the 50 units take 0.5 s. The checks at 0.45 s and 0.55
  // s lie on either side of that.
  GunInHand<Revolver>();
  Frames(1);
  hub->BulletAttack();
  const float fired = ShotTime();
  Seconds(0.45f);
  EXPECT_TRUE(TargetOf(enemy)->hits.empty()) << "the damage waits for the trail";
  Seconds(0.1f);
  ASSERT_EQ(TargetOf(enemy)->hits.size(), 1u);
  EXPECT_NEAR(TargetOf(enemy)->hitTimes[0] - fired, 0.5f, kDt + 1e-4f);

  // Paused a quarter of a second into the flight, the trail stands and the damage waits.
  hub->BulletAttack();
  // The first shot was 0.55 s ago, so the 0.3 s interval is over and this press fires.
  const float second = ShotTime();
  Seconds(0.25f);
  Time::SetTimeScale(0.0f);
  SceneObject* trail = LastTrail();
  ASSERT_NE(trail, nullptr);
  Frames(1);  // the trail is placed a frame behind its clock
  const Vector3 stood = trail->transform().position();
  // A clock that ignored the time scale would finish the remaining quarter second here and deliver
  // the hit.
  Frames(200);
  EXPECT_EQ(TargetOf(enemy)->hits.size(), 1u);
  EXPECT_EQ(trail->transform().position(), stood);
  Time::SetTimeScale(1.0f);
  Seconds(0.3f);
  ASSERT_EQ(TargetOf(enemy)->hits.size(), 2u);
  // Still half a second, since paused frames add nothing to the scaled clock: 0.25 s before the
  // pause and 0.25 s after it.
  EXPECT_NEAR(TargetOf(enemy)->hitTimes[1] - second, 0.5f, kDt + 1e-4f);
}

TEST_F(ShotTest, TheTrailStartsBelowTheCentreSeventeenAheadAndAMissFliesAHundredInOneSecond) {
  GunInHand<Revolver>();
  Frames(1);
  hub->BulletAttack();
  // Held as a Ref because the trail is destroyed during the test; the Ref then tests false, where
  // a plain pointer would dangle.
  Ref<SceneObject> trail(LastTrail());
  ASSERT_TRUE(trail);
  // Viewport height 0.47 lies just under the centre at 0.5, which puts the start slightly below
  // the camera's height of 1.6.
  const Vector3 start = camera->ViewportToWorldPoint({0.5f, 0.47f, 17.0f});
  EXPECT_LT(Vector3::Distance(trail->transform().position(), start), 1e-4f);
  EXPECT_LT(start.y, 1.6f);

  Seconds(0.5f);
  // Half of the 100 units after half a second. The tolerance is the distance covered in one frame.
  EXPECT_NEAR(Vector3::Distance(trail->transform().position(), start), 50.0f, 100.0f * kDt + 0.01f);
  Seconds(0.5f + kDt);
  // Arrived (1 s of flight); removed after the trail's own fade time.
  EXPECT_TRUE(trail);
  Seconds(kFade + 2 * kDt);
  EXPECT_FALSE(trail);
}

TEST_F(ShotTest, AHitNearerThanTheTrailStartSendsTheTrailBackwards) {
  // Centre 6 and depth 2 put the face at 5, nearer than the trail's start at 17. The way back is
  // 12 units, hence the flight time of 0.12 s expected below.
  SceneObject& enemy = Box("Enemy", {0, 1.6f, 6}, {4, 4, 2}, Layers::TransparentFX, true, false);
  GunInHand<Revolver>();
  Frames(1);
  hub->BulletAttack();
  const float fired = ShotTime();
  Ref<SceneObject> trail(LastTrail());
  Frames(4);
  EXPECT_LT(trail->transform().position().z, 17.0f) << "flying from 17 back towards the face at 5";
  Seconds(0.2f);
  ASSERT_EQ(TargetOf(enemy)->hits.size(), 1u);
  EXPECT_NEAR(TargetOf(enemy)->hitTimes[0] - fired, 0.12f, kDt + 1e-3f);
}

TEST_F(ShotTest, TheAimingRayPassesThroughTheWholePixelOfAnOddScreensCentre) {
  // With odd sizes the exact centre is 270.5, 480.5, while the whole pixel is 270, 480. An even
  // screen could not tell the two apart.
  Screen::SetSize(541, 961);
  Box("Wall", {0, 1.6f, 51}, {40, 40, 2}, Layers::Default, false, false);
  GunInHand<Revolver>();
  Frames(1);
  hub->BulletAttack();
  Seconds(0.6f);
  ASSERT_EQ(ImpactsAt(0), 1);
  const Vector3 mark = impacts[0]->transform().position();
  // Follows the ray through a pixel to the plane z = 50, the face of the wall (centre 51, depth
  // 2), to find where a shot aimed there would leave its mark.
  const auto onWall = [this](float px, float py) {
    const Ray r = camera->ScreenPointToRay({px, py, 0});
    return r.origin + r.direction * ((50.0f - r.origin.z) / r.direction.z);
  };
  const Vector3 whole = onWall(270, 480);
  const Vector3 exact = onWall(270.5f, 480.5f);
  EXPECT_NEAR(mark.x, whole.x, 1e-3f);
  EXPECT_NEAR(mark.y, whole.y, 1e-3f);
  // The mark stands off the wall by kImpactOffset, towards the shooter.
  EXPECT_NEAR(mark.z, 50.0f - Firearm::kImpactOffset, 1e-3f);
  // Half a pixel moves the point by more than 0.01 at this distance, ten times the tolerance
  // above, so the earlier match cannot be chance.
  EXPECT_GT(std::fabs(mark.x - exact.x), 0.01f) << "not the exact centre";
  // The mark faces out of the wall.
  EXPECT_LT(Vector3::Distance(impacts[0]->transform().forward(), {0, 0, -1}), 1e-3f);
  Screen::Reset();
}

TEST_F(ShotTest, AFifthImpactReusesTheFirstEntryAndAnotherGunCountsFromItsOwnIndex) {
  Box("Wall", {0, 1.6f, 31}, {40, 40, 2}, Layers::Default, false, false);
  Revolver& revolver = GunInHand<Revolver>("Revolver");
  Frames(1);
  for (int shot = 0; shot < 5; ++shot) {
    hub->BulletAttack();
    // Long enough for both the 0.3 s interval and the flight of 13 units (0.13 s), so every shot
    // fires and has landed before the next.
    Seconds(0.35f);
  }
  // Five shots use entries 0, 1, 2, 3 and 0 again, so entry 0 has emitted twice and the next index
  // is 1.
  EXPECT_EQ(ImpactsAt(0), 2);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(ImpactsAt(i), 1) << i;
  EXPECT_EQ(revolver.current_element_ID, 1);

  GunInHand<Rifle>("Rifle");
  Frames(1);
  hub->BulletAttack();
  Seconds(0.35f);
  // Both guns share the hub's four entries, but each keeps its own index. Had the rifle carried on
  // from the revolver's, entry 1 would have been used.
  EXPECT_EQ(ImpactsAt(0), 3) << "the rifle starts at entry 0";
  EXPECT_TRUE(impacts[0]->activeSelf());
}

TEST_F(ShotTest, AnEmptyPoolGivesNoEffectButTheShotCompletes) {
  // Replaced before the gun is picked up, since the pick-up is when a gun collects its pooled
  // effects.
  hub->poolBullets = &Make("EmptyPool").transform();
  // On the Default layer with a contract, so this hit would normally cause an impact effect as
  // well as damage.
  SceneObject& enemy = Box("Enemy", kNear + Vector3{0, 0, 10}, {2, 2, 2}, Layers::Default, true, false);
  Revolver& gun = GunInHand<Revolver>();
  Frames(1);
  hub->BulletAttack();
  Seconds(0.5f);
  EXPECT_EQ(TargetOf(enemy)->hits, std::vector<int>{25});
  EXPECT_EQ(gun.currentAmmoInMagazine, 5);
  EXPECT_EQ(Plays("hit"), 1);
}

TEST_F(ShotTest, TwentyShotsLeaveTheObjectCountAsItWasTwoSecondsLater) {
  Box("Wall", {0, 1.6f, 41}, {40, 40, 2}, Layers::Default, false, false);
  Revolver& gun = LooseGun<Revolver>("Gun");
  // All twenty shots come from one magazine, without a reload. It is set before the first frame
  // because start-up fills the magazine from it.
  gun.maxAmmoInMagazine = 20;
  Frames(1);
  hub->TakeWeapon(gun.gameObject(), 1);
  hub->SelectItem(3);
  Frames(1);
  // Counted once the gun is in hand and a frame has passed, so only objects made by the shots can
  // change the number.
  const int before = scene().objectCount();
  for (int shot = 0; shot < 20; ++shot) {
    hub->BulletAttack();
    if (shot == 0) {
      EXPECT_EQ(scene().objectCount(), before + 1) << "each shot makes one trail";
    }
    // Just over the 0.3 s interval. Were it shorter, presses would be ignored and the magazine
    // would not reach 0.
    Seconds(0.31f);
  }
  EXPECT_EQ(gun.currentAmmoInMagazine, 0);
  Seconds(2.0f);
  EXPECT_EQ(scene().objectCount(), before);
}

TEST_F(ShotTest, SelectingDuringAFlightDropsTheShotAndItsTrailStillFades) {
  // The face at 79 is 62 units from the trail's start, a flight of 0.62 s, so the selection at 0.2
  // s comes well before the hit.
  SceneObject& enemy = Box("Enemy", {0, 1.6f, 80}, {4, 4, 2}, Layers::Default, true, false);
  GunInHand<Revolver>();
  Frames(1);
  hub->BulletAttack();
  Ref<SceneObject> trail(LastTrail());
  Seconds(0.2f);
  hub->SelectItem(3);  // its own slot again: every selection switches the hand points off first
  Seconds(kFade + 2 * kDt);
  EXPECT_FALSE(trail) << "removed after its fade time";
  // The shot would have landed by now. A contract on the Default layer would show both damage and
  // an impact, so both are checked.
  Seconds(1.0f);
  EXPECT_TRUE(TargetOf(enemy)->hits.empty());
  EXPECT_EQ(ImpactsAt(0), 0);
}

TEST_F(ShotTest, RecoilKicksTheMuzzleUpAndOverlappingKicksEndAtRest) {
  Revolver& gun = GunInHand<Revolver>();
  Transform& holder = *hub->weapointRotPistol;
  Frames(1);
  hub->BulletAttack();
  // The kick reaches its full angle after recoilDuration and then returns, so the pitch is read at
  // the peak. Upward pitch is negative here.
  Seconds(gun.recoilDuration + kDt);  // the tween takes its first step on the frame after the shot
  EXPECT_NEAR(Pitch(holder), gun.recoilAngle, 0.5f);
  EXPECT_GT(holder.forward().y, 0.05f) << "the muzzle points up";
  // Completes the 0.3 s fire interval counted from the first shot, so that the second press is
  // accepted.
  Seconds(0.3f - gun.recoilDuration);
  hub->BulletAttack();  // the first kick is still returning
  Frames(3);
  EXPECT_LT(Pitch(holder), -0.5f);
  Seconds(1.0f);
  // The second kick began from a holder that was not yet level. It must return to the rest pitch,
  // not to the pitch it started from, or quick fire would leave the gun tilted.
  EXPECT_NEAR(Pitch(holder), 0.0f, 1e-3f);
  EXPECT_EQ(Plays("shoot"), 2);
}

TEST_F(ShotTest, TheOldPistolHurtsAtFiringAndFliesItsTrailAfterwardsForShow) {
  SceneObject& enemy = Box("Enemy", {0, 1.6f, 61}, {4, 4, 2}, Layers::TransparentFX, true, false);
  GunInHand<OldPistol>("OldPistol", 20);
  Frames(1);
  hub->BulletAttack();
  // No frame runs between the press and this check, so the damage cannot have waited for the
  // trail.
  EXPECT_EQ(TargetOf(enemy)->hits, std::vector<int>{20}) << "in the shot's own frame";
  Ref<SceneObject> hitTrail(LastTrail());
  const float startZ = hitTrail->transform().position().z;
  Seconds(0.2f);
  // About 20 units are covered in 0.2 s; asking for 10 proves movement without depending on the
  // exact frame.
  EXPECT_GT(hitTrail->transform().position().z, startZ + 10.0f);
  Seconds(0.25f + kFade + 2 * kDt);  // 43 units at 100 a second, then the fade
  EXPECT_FALSE(hitTrail);

  // A miss: 100 units along the aim in one second.
  scene().Destroy(&enemy);
  // The frame lets the destroyed enemy leave the scene, so the next shot meets nothing.
  Frames(1);
  hub->BulletAttack();
  Ref<SceneObject> missTrail(LastTrail());
  const Vector3 start = missTrail->transform().position();
  Seconds(0.5f);
  EXPECT_NEAR(Vector3::Distance(missTrail->transform().position(), start), 50.0f, 100.0f * kDt + 0.01f);
  Seconds(0.5f + kFade + 2 * kDt);
  EXPECT_FALSE(missTrail);
}

TEST_F(ShotTest, AnOldPistolTrailCutOffByASwitchOffIsStillRemoved) {
  GunInHand<OldPistol>("OldPistol", 20);
  Frames(1);
  hub->BulletAttack();
  Ref<SceneObject> trail(LastTrail());
  Seconds(0.2f);
  // The trail hit nothing and is 0.2 s into its one-second flight. Its removal is counted from the
  // switch-off: waiting for the whole flight first would leave it in the scene at the check below.
  hub->SelectItem(1);
  Seconds(kFade + 2 * kDt);
  EXPECT_FALSE(trail);
}

}  // namespace
}  // namespace dl::test::weapons
