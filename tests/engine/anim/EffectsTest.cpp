/*
 * Checks particle systems, trails and lines by stepping frames and comparing counts, ages and
 * positions with values worked out by hand. Particle tests mostly start from a system silenced by
 * the fixture, so that particles come only from an explicit Emit or from a rate the test sets
 * before Play. One test also reads how many objects the scene's late phase visited, which shows
 * that idle systems drop out of it and come back. Trail and line tests cover ageing, bounds checks
 * and the change from local to world space.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

class Effects : public EngineTest {
 protected:
  // Gives a stopped, empty system with no emission of its own and a lifetime of 1 s, which is 60
  // default frames. The play on awake has already been counted by then, so playCount starts at 1.
  ParticleSystem& Particles(SceneObject& o) {
    auto& p = o.AddComponent<ParticleSystem>();
    p.Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);  // on by default (play on awake)
    p.emissionRate = 0.0f;
    p.startLifetime = 1.0f;
    return p;
  }
};

TEST_F(Effects, EmitActsAtOnceAndStopAndClearEmptiesTheSystemAndItsChildren) {
  SceneObject& smoke = Make("Smoke");
  SceneObject& puff = Make("Puff", &smoke);
  auto& root = Particles(smoke);
  auto& child = Particles(puff);
  root.Emit(10);  // not playing: emits all the same
  child.Emit(4);
  EXPECT_EQ(root.particleCount(), 10);
  EXPECT_FALSE(root.isPlaying());

  // Play without an argument also starts the child system; playCount rises only when a stopped
  // system starts.
  root.Play();
  EXPECT_TRUE(child.isPlaying());
  EXPECT_EQ(root.playCount(), 2);  // play on awake, then this
  root.Play();                     // already playing: nothing new
  EXPECT_EQ(root.playCount(), 2);

  root.Stop(true, ParticleSystemStopBehavior::StopEmitting);  // particles live on
  EXPECT_FALSE(root.isPlaying());
  EXPECT_FALSE(child.isPlaying());
  EXPECT_EQ(root.particleCount(), 10);
  EXPECT_TRUE(root.IsAlive());
  root.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(root.particleCount(), 0);
  EXPECT_EQ(child.particleCount(), 0);
  // emittedCount is a running total: clearing removes the live particles but not the ten already
  // counted.
  EXPECT_EQ(root.emittedCount(), 10);
}

TEST_F(Effects, ParticlesDieAfterTheirLifetimeAndEmissionFollowsTheRate) {
  auto& p = Particles(Make("Fire"));
  p.Emit(3);
  // A lifetime of 1 s ends on the 60th frame, so all three are still there after 59.
  Step(59);
  EXPECT_EQ(p.particleCount(), 3);
  Step(1);
  EXPECT_EQ(p.particleCount(), 0);

  p.emissionRate = 20.0f;
  p.looping = false;
  p.duration = 0.5f;
  p.startLifetime = 0.25f;
  p.Play();
  Step(30);
  // A rate of 20 per second over 0.5 s makes 10 particles. The 3 from the earlier Emit are taken
  // off the running total, and one either way is allowed for rounding at the ends.
  EXPECT_NEAR(p.emittedCount() - 3, 10, 1);
  EXPECT_TRUE(p.isPlaying());  // the last particles still live
  // Particles live 0.25 s, or 15 frames, so 16 frames outlast even one made at the very end of the
  // emission.
  Step(16);
  EXPECT_EQ(p.particleCount(), 0);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_NEAR(p.emittedCount() - 3, 10, 1);
}

TEST_F(Effects, ParticlesMoveFromTheEmitterAlongItsForwardAndRespectTheCap) {
  SceneObject& o = Make("Muzzle");
  o.transform().SetPosition({1, 2, 3});
  o.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // forward is +X
  auto& p = Particles(o);
  p.maxParticles = 5;
  p.startSpeed = 10.0f;
  // No spread, so each particle flies exactly along forward. Six frames at speed 10 cover 1 unit,
  // taking x from 1 to 2.
  p.shapeAngle = 0.0f;
  p.Emit(8);
  EXPECT_EQ(p.particleCount(), 5);
  Step(6);
  for (const Particle& q : p.particles()) EXPECT_TRUE(q.position == Vector3(2, 2, 3)) << q.position.x;
}

TEST_F(Effects, SwitchingTheObjectOffClearsTheSystemAndOnPlaysItAgain) {
  SceneObject& o = Make("Lamp");
  // Added directly, not through Particles(), because this test needs the play on awake left
  // running.
  auto& p = o.AddComponent<ParticleSystem>();
  EXPECT_TRUE(p.isPlaying());
  p.Emit(5);
  o.SetActive(false);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(p.particleCount(), 0);
  o.SetActive(true);
  EXPECT_TRUE(p.isPlaying());
  EXPECT_EQ(p.playCount(), 2);
}

TEST_F(Effects, AnIdleSystemCostsTheLatePhaseNothingUntilItPlaysOrEmitsAgain) {
  std::vector<ParticleSystem*> idle;
  for (int i = 0; i < 300; ++i) idle.push_back(&Particles(Make("Idle")));
  Step(2);
  EXPECT_EQ(scene().lastPhaseVisitedCount(Scene::kLateUpdateHook), 0) << "nothing to move, nothing to make";

  // Emitted into while idle: the particles fly and age from the next frame on.
  ParticleSystem& burst = *idle[7];
  burst.startSpeed = 2.0f;
  burst.Emit(3);
  // Only the system emitted into is visited; the other 299 stay out of the phase.
  Step(1);
  EXPECT_EQ(scene().lastPhaseVisitedCount(Scene::kLateUpdateHook), 1);
  Step(65);  // their one second runs out
  EXPECT_EQ(burst.particleCount(), 0);
  EXPECT_EQ(scene().lastPhaseVisitedCount(Scene::kLateUpdateHook), 0);

  // Played: it makes particles at its rate until stopped, then goes idle once the last one dies.
  ParticleSystem& fire = *idle[42];
  fire.emissionRate = 30.0f;
  fire.Play(false);
  // Half a second at 30 per second makes about 15 particles, and with a lifetime of 1 s none has
  // died yet.
  Step(30);
  EXPECT_GT(fire.particleCount(), 10);
  fire.Stop(false, ParticleSystemStopBehavior::StopEmitting);
  Step(70);
  EXPECT_EQ(fire.particleCount(), 0);
  EXPECT_EQ(scene().lastPhaseVisitedCount(Scene::kLateUpdateHook), 0);
  // Switched off and on (plays on awake): in the phase again.
  fire.playOnAwake = true;
  fire.gameObject().SetActive(false);
  fire.gameObject().SetActive(true);
  Step(5);
  EXPECT_GT(fire.particleCount(), 0);
}

TEST_F(Effects, ATrailRecordsItsPathAndForgetsPointsOlderThanItsTime) {
  SceneObject& o = Make("Bullet");
  auto& trail = o.AddComponent<TrailRenderer>();
  trail.time = 0.21f;  // point i, laid in frame i + 1, is gone from frame i + 14 on
  for (int i = 0; i < 6; ++i) {
    o.transform().SetPosition({static_cast<float>(i), 0, 0});
    Step();
  }
  ASSERT_EQ(trail.positionCount(), 6);
  EXPECT_TRUE(trail.GetPosition(0) == Vector3(0, 0, 0));
  // The oldest point was laid in the first of six frames and has aged through the other five.
  EXPECT_NEAR(trail.points().front().age, 5.0f / 60.0f, 1e-4f);
  // This brings the count to 14 frames, at which point 0 has just gone and points 1 to 5 remain.
  Step(8);  // standing still adds nothing; the old points age out
  EXPECT_EQ(trail.positionCount(), 5);
  Step(30);
  EXPECT_EQ(trail.positionCount(), 0);  // and a trail standing still fades away
  trail.AddPosition({9, 9, 9});
  EXPECT_EQ(trail.positionCount(), 1);
  trail.Clear();
  EXPECT_EQ(trail.positionCount(), 0);
  EXPECT_TRUE(trail.GetPosition(0) == Vector3::zero());
  EXPECT_EQ(log.Count(LogLevel::Error, "GetPosition(0)"), 1);
}

TEST_F(Effects, LineRendererIndexesAreCheckedAndBadOnesChangeNothing) {
  SceneObject& o = Make("Line");
  auto& line = o.AddComponent<LineRenderer>();
  ASSERT_EQ(line.positionCount(), 2);
  line.SetPosition(0, {1, 2, 3});
  line.SetPosition(1, {4, 5, 6});
  struct Case {
    int index;
  };
  // Each bad index is tried with one write and one read, which gives the six errors counted below.
  // A refused read returns zero.
  for (Case c : {Case{-1}, Case{2}, Case{1000}}) {
    line.SetPosition(c.index, {9, 9, 9});
    EXPECT_TRUE(line.GetPosition(c.index) == Vector3::zero()) << c.index;
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "LineRenderer on 'Line'"), 6);
  EXPECT_TRUE(line.GetPosition(0) == Vector3(1, 2, 3));
  EXPECT_TRUE(line.GetPosition(1) == Vector3(4, 5, 6));

  line.SetPosition(0, {std::nanf(""), 0, 0});
  EXPECT_TRUE(line.GetPosition(0) == Vector3(1, 2, 3));
  // A negative count is taken as 0 and logged, the second warning after the one for the NaN
  // position.
  line.SetPositionCount(-3);
  EXPECT_EQ(line.positionCount(), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);

  // SetPositions also sets the count, here from 0 back to 2. With useWorldSpace off the points are
  // relative to the object, so (0, 0, 2) becomes (10, 0, 2).
  line.SetPositions({{0, 0, 0}, {0, 0, 2}});
  line.useWorldSpace = false;
  o.transform().SetPosition({10, 0, 0});
  std::vector<Vector3> world;
  line.GetWorldPositions(world);
  ASSERT_EQ(world.size(), 2u);
  EXPECT_TRUE(world[1] == Vector3(10, 0, 2));
}

}  // namespace
}  // namespace dl::test
