// The gunmen and their bullets: the pursuing gunman's fire and stop ticks, the fort gunman's 90-frame check
// and lifelong burst, aiming, and the bullet's flight, lifetime and the layers that stop it.
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyFixture.h"
#include "engine/core/Time.h"

namespace dl::test::enemies {
namespace {

constexpr float kDt = 1.0f / 64.0f;  // exact in binary: the 0.5 s ticks land on frames

/// Every wait of its bursts is the shortest draw, 1.0 s.
class SteadyBandit : public Bandit {
 protected:
  float DrawBurstWait() override { return 1.0f; }
};

class GunmanTest : public EnemyTest {
 protected:
  void StepTo(float time) {
    while (Time::time() < time - 1e-6f) Step(1, kDt);
  }
  float AimError(const Transform& from, const Vector3& at) const {
    return Vector3::Angle(from.forward(), at - from.position());
  }
};

TEST_F(GunmanTest, ChasingBanditFiresOneBulletWithItsClipEverySecondEvenWhenEveryDrawIsOne) {
  SteadyBandit& g = Spawn<SteadyBandit>(GunmanTemplate<SteadyBandit>(), {10, 0, 0});
  Step(1, kDt);  // its first frame: the check starts with a fire tick
  ASSERT_EQ(bulletTimes.size(), 1u);
  const float t0 = bulletTimes[0];
  EXPECT_TRUE(g.isPursuit);
  EXPECT_FALSE(g.agent()->updateRotation);
  StepTo(t0 + 0.25f);
  EXPECT_TRUE(g.setter()->enabled());
  StepTo(t0 + 0.75f);  // after the stop tick at 0.5 s the path stops following the player
  EXPECT_FALSE(g.setter()->enabled());
  EXPECT_FALSE(g.isBullet);
  StepTo(t0 + 1.25f);
  EXPECT_TRUE(g.setter()->enabled());
  StepTo(t0 + 2.75f);
  ASSERT_EQ(bulletTimes.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(bulletTimes[static_cast<size_t>(i)], t0 + static_cast<float>(i), 1e-4f);
  EXPECT_EQ(ShotPlays(), 3);
  // It aims its hand at the head and faces it on the level.
  EXPECT_LT(AimError(*g.hand, head->transform().position()), 1.0f);
  Vector3 level = head->transform().position() - g.transform().position();
  level.y = 0;
  EXPECT_LT(Vector3::Angle(g.transform().forward(), level), 0.5f);
}

TEST_F(GunmanTest, WaitingBanditHoldsFireUntilAHitAndThenNeverDespawns) {
  Bandit& g = Spawn<Bandit>(GunmanTemplate<Bandit>(), {0, 0, 100});
  Ref<SceneObject> root(&g.gameObject());
  StepSeconds(2.0f, kDt);
  EXPECT_TRUE(bulletTimes.empty());
  g.EventDamage(10);
  EXPECT_TRUE(g.vfx->isPlaying());
  StepSeconds(0.6f, kDt);
  EXPECT_EQ(bulletTimes.size(), 1u);
  head->transform().SetPosition({0, 0, 1000});
  StepSeconds(2.0f, kDt);
  EXPECT_TRUE(root);
}

TEST_F(GunmanTest, FortGunmanSilentAfterAFarHitFiresAtTheNext90thFrameAndForGood) {
  std::vector<int> frames;
  EnemySetup setup;
  BanditFort& fort = Spawn<BanditFort>(GunmanTemplate<BanditFort>(setup), {0, 0, 50});
  fort.bullet = MakeTemplate("Bullet", [&frames, t = BulletTemplate()](SceneObject& root) {
    t->Build(root);
    frames.push_back(Time::frameCount());
  });
  Step(3, kDt);
  // It faces the player before it has seen him.
  EXPECT_LT(Vector3::Angle(fort.transform().forward(), Vector3{0, 0, -1}), 0.5f);
  fort.EventDamage(1);
  EXPECT_FALSE(fort.isPursuit);
  Step(200, kDt);
  EXPECT_TRUE(frames.empty());

  while (Time::frameCount() % 90 != 30) Step(1, kDt);
  const int entered = Time::frameCount();
  head->transform().SetPosition({0, 0, 40});  // within its 20
  Step(59, kDt);
  EXPECT_TRUE(frames.empty());
  Step(1, kDt);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], entered + 60);
  EXPECT_EQ(frames[0] % 90, 0);
  EXPECT_TRUE(fort.anim->enabled());

  head->transform().SetPosition({0, 0, 0});  // the player leaves: the burst goes on
  StepSeconds(8.0f, kDt);
  ASSERT_GE(bulletTimes.size(), 5u);
  for (size_t i = 1; i < bulletTimes.size(); ++i) {
    const float gap = bulletTimes[i] - bulletTimes[i - 1];
    EXPECT_GE(gap, 1.0f - 1e-4f);
    EXPECT_LE(gap, 1.7f + kDt + 1e-4f);
  }
  EXPECT_EQ(ShotPlays(), 1);  // only the first bullet is heard
}

TEST_F(GunmanTest, FortGunmanAimsWithinTheToleranceAndLeavesOutSmallerTurns) {
  // The angle between two directions, exact for tiny angles (the dot product cannot tell them).
  auto degrees = [](const Vector3& a, const Vector3& b) {
    return std::atan2(Vector3::Cross(a, b).magnitude(), Vector3::Dot(a, b)) * Mathf::Rad2Deg;
  };
  struct Case {
    const char* name;
    float distance;
    int minTurns, maxTurns;  // of the figure, in 30 frames
  };
  // 0.19 degrees a frame up close, so the figure turns every third frame; 0.002 far off, never in a second.
  for (const Case& c : {Case{"near", 30.0f, 8, 12}, Case{"far behind the train", 3000.0f, 0, 0}}) {
    SCOPED_TRACE(c.name);
    head->transform().SetPosition({0, 0, 0});
    BanditFort& fort = Spawn<BanditFort>(GunmanTemplate<BanditFort>(), {0, 0, c.distance});
    Step(1, kDt);
    int turns = 0;
    for (int i = 0; i < 30; ++i) {
      const uint64_t rootAt = fort.transform().worldVersion();
      head->transform().Translate({0.1f, 0, 0});  // 6 a second across its view
      Step(1, kDt);
      turns += fort.transform().worldVersion() != rootAt;
      Vector3 level = head->transform().position() - fort.transform().position();
      level.y = 0;
      EXPECT_LT(degrees(fort.transform().forward(), level), GunmanCore::kFacingTolerance + 0.01f);
      // The bullets leave the hand: it is aimed again after the figure turns.
      EXPECT_LT(degrees(fort.hand->forward(), head->transform().position() - fort.hand->position()),
                GunmanCore::kAimTolerance + 0.01f);
    }
    EXPECT_GE(turns, c.minTurns);
    EXPECT_LE(turns, c.maxTurns);
    scene().Destroy(&fort.gameObject());
    Step(1, kDt);
  }
}

TEST_F(GunmanTest, FortGunmanCountsFramesWhilePausedAndItsFirstBulletHangsStill) {
  BanditFort& fort = Spawn<BanditFort>(GunmanTemplate<BanditFort>(), {0, 0, 10});
  Step(1, kDt);
  Time::SetTimeScale(0.0f);
  Step(95, kDt);
  ASSERT_EQ(bulletTimes.size(), 1u);
  BulletBandit* bullet = scene().FindObjectOfType<BulletBandit>();
  ASSERT_NE(bullet, nullptr);
  const Vector3 at = bullet->transform().position();
  Step(30, kDt);
  EXPECT_EQ(bullet->transform().position(), at);
  Time::SetTimeScale(1.0f);
  Step(10, kDt);
  EXPECT_GT(Vector3::Distance(bullet->transform().position(), at), 5.0f);
  EXPECT_TRUE(fort.isBullet);
}

TEST_F(GunmanTest, BulletFliesSeventyASecondAndIsGoneAfterFiveSeconds) {
  SceneObject* bullet = scene().Instantiate(BulletTemplate(), {0, 50, 0}, Quaternion::Euler(0, 90, 0));
  Ref<SceneObject> ref(bullet);
  float lastX = 0;
  while (ref && Time::time() < 6.0f) {
    lastX = ref->transform().position().x;
    Step(1, kDt);
  }
  EXPECT_FALSE(ref);
  EXPECT_NEAR(Time::time(), 5.0f, 2 * kDt);
  EXPECT_GT(lastX, 345.0f);
  EXPECT_LE(lastX, 350.0f + 1e-3f);
}

TEST_F(GunmanTest, BulletDiesOnLayersZeroAndTenAndPassesTheOthers) {
  struct Case {
    int layer;
    bool dies;
  };
  const Case cases[] = {{Layers::Default, true},   {Layers::Loose, true},   {Layers::TransparentFX, false},
                        {Layers::Player, false},   {Layers::Zones, false},  {Layers::Ragdoll, false}};
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    z += 20;
    SceneObject& wall = Make("Wall");
    wall.SetLayer(c.layer);
    wall.transform().SetPosition({10, 50, z});
    wall.AddComponent<BoxCollider>(Vector3{4, 10, 10});
    Ref<SceneObject> bullet(scene().Instantiate(BulletTemplate(), {0, 50, z}, Quaternion::Euler(0, 90, 0)));
    StepSeconds(0.5f, kDt);
    EXPECT_EQ(!bullet, c.dies);
    if (bullet) {
      EXPECT_GT(bullet->transform().position().x, 30.0f);
    }
  }
}

}  // namespace
}  // namespace dl::test::enemies
