/*
 * Tests easing curves, single tweens, their ties to targets and scenes, and sequences. A tween is
 * made by a Tweens call, shaped by chained setters and then advanced by the engine as frames are
 * stepped, so the tests count frames or step to a game time and read the driven value. Handles
 * such as Tween and Sequence are used to pause, replay or kill it later. Inside a sequence a tween
 * gives up that control and runs on the sequence's timeline. Fixed 60 Hz steps make expected
 * values computable by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

// Length of one stepped frame in seconds, so 60 steps make one second at time scale 1.
constexpr float kDt = 1.0f / 60.0f;

class Tweening : public EngineTest {
 protected:
  Transform& Obj(const char* name = "T") { return Make(name).transform(); }
  /// Steps one frame at a time until t seconds of game time have passed since the start of the test.
  void StepTo(float t) {
    while (Time::time() + 1e-4f < t) Step();
  }
};

// ---- eases ------------------------------------------------------------------------------------

TEST(Eases, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
  // Walks the enum by number, so it relies on the values being contiguous and on OutElastic
  // staying last; an ease placed after it would not be reached.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::OutElastic); ++e) {
    const Ease ease = static_cast<Ease>(e);
    EXPECT_EQ(Eases::Evaluate(ease, 0.0f), 0.0f) << e;
    EXPECT_EQ(Eases::Evaluate(ease, 1.0f), 1.0f) << e;
    // Progress past the end is held at 1, and a NaN progress counts as the start.
    EXPECT_EQ(Eases::Evaluate(ease, 2.0f), 1.0f) << e;
    EXPECT_EQ(Eases::Evaluate(ease, std::nanf("")), 0.0f) << e;
  }
}

TEST(Eases, KnownValuesInBetween) {
  struct Case {
    Ease ease;
    float t;
    float value;
  };
  // An In curve mirrors its Out curve: In(t) = 1 - Out(1 - t). At 0.5 OutBounce gives 0.765625 and
  // InBounce the remaining 0.234375. InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::OutSine, 1.0f / 3.0f, 0.5f},
      {Ease::InSine, 2.0f / 3.0f, 0.5f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      // OutBack peaks past 1: 1 + s^3 * 4 / (27 (s+1)^2) at t = 1 - ... ; at t = 0.5 it is 1.0877
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InBack, 0.5f, -0.0876975f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Eases::Evaluate(c.ease, c.t), c.value, 1e-4f) << static_cast<int>(c.ease);
}

TEST(Eases, ElasticTakesAmplitudeAndPeriod) {
  // Amplitude below 1 counts as 1: with period p the curve first crosses 1 at t = p / 4 + p / 2.
  const float p = 0.1f;
  EXPECT_NEAR(Eases::Evaluate(Ease::OutElastic, 0.75f * p, 0.5f, p), 1.0f, 1e-4f);
  // It overshoots early on and settles on 1.
  float peak = 0.0f;
  // Samples the inside of the curve only, 0.01 to 0.99, as both ends are fixed values.
  for (int i = 1; i < 100; ++i) peak = std::max(peak, Eases::Evaluate(Ease::OutElastic, i / 100.0f, 0.5f, p));
  EXPECT_GT(peak, 1.2f);
  EXPECT_NEAR(Eases::Evaluate(Ease::OutElastic, 0.9f, 0.5f, p), 1.0f, 3e-3f);
}

// ---- single tweens ------------------------------------------------------------------------------

TEST_F(Tweening, OutBackOvershootsAndEndsExactlyOnTheTarget) {
  Transform& t = Obj();
  t.SetLocalPosition({0.3f, 2, 0});
  // The span is 9.8, and the curve is at about 1.0877 half way, which puts x near 10.96 there,
  // well past the 10.5 checked below.
  Tweens::LocalMoveX(t, 10.1f, 1.0f).SetEase(Ease::OutBack);
  float peak = 0.0f;
  // The tween needs 60 frames; the ten extra ones show that the value stays put afterwards.
  for (int i = 0; i < 70; ++i) {
    Step();
    peak = std::max(peak, t.localPosition().x);
  }
  EXPECT_GT(peak, 10.5f);
  // An exact comparison on purpose: start plus change can miss 10.1 by a rounding error, so the
  // last step has to land on the target itself.
  EXPECT_EQ(t.localPosition().x, 10.1f);
  EXPECT_EQ(t.localPosition().y, 2.0f);  // single-axis tweens leave the other axes alone

  // A rotation the same way: past the target half way, exactly on it at the end.
  Transform& r = Obj("R");
  const Vector3 target{30, 0, 0};
  Tweens::LocalRotate(r, target, 0.5f).SetEase(Ease::OutBack);
  // Measured from the current time, since the first tween has already used up 70 frames. Half way,
  // the angle is about 30 * 1.0877 = 32.6 degrees.
  StepTo(Time::time() + 0.25f);
  EXPECT_GT(r.localEulerAngles().x, 30.5f);
  StepTo(Time::time() + 0.3f);
  const Quaternion end = Quaternion::Normalize(Quaternion::Euler(target));  // as the transform stores it
  EXPECT_EQ(r.localRotation().x, end.x);
  EXPECT_EQ(r.localRotation().w, end.w);
}

TEST_F(Tweening, TheDefaultEaseIsOutQuadAndTheStartIsCapturedAfterTheDelay) {
  Transform& t = Obj();
  Tweens::Move(t, {10, 0, 0}, 1.0f).SetDelay(0.5f);
  StepTo(0.25f);
  EXPECT_EQ(t.position().x, 0.0f);
  t.SetPosition({2, 0, 0});  // moved during the delay: the tween starts from here
  StepTo(1.0f);              // half way through the tween itself
  // At 1.0 s the delay has taken 0.5 s and the tween is half way. OutQuad gives 0.75 there, so x =
  // 2 + 8 * 0.75 = 8. A start captured at creation would give 7.5.
  EXPECT_NEAR(t.position().x, 2.0f + 8.0f * 0.75f, 1e-3f);
  StepTo(1.6f);
  EXPECT_EQ(t.position().x, 10.0f);
}

TEST_F(Tweening, ATweenRunsOnGameTimeAndTimeScaleZeroFreezesIt) {
  Transform& t = Obj();
  int done = 0;
  Tween tw = Tweens::LocalMoveZ(t, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Step(30);
  const float half = t.localPosition().z;
  EXPECT_NEAR(half, 0.5f, 1e-4f);
  Time::SetTimeScale(0.0f);
  // Two seconds' worth of frames at scale 0 add no game time, yet the tween still counts as
  // playing because it was not paused.
  Step(120);
  EXPECT_EQ(t.localPosition().z, half);
  EXPECT_TRUE(tw.IsPlaying());
  Time::SetTimeScale(2.0f);
  // At double speed 15 frames are worth 30, exactly the half second that was left.
  Step(15);
  EXPECT_EQ(t.localPosition().z, 1.0f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(tw.IsActive());  // auto-killed after completion
}

TEST_F(Tweening, AOneSecondTweenCompletesOnTheSixtiethFrameAndOneMadeMidFrameWaitsForTheNext) {
  Transform& t = Obj();
  int doneAt = -1;
  // Made before the first step, so frame 1 already counts and 60 steps of 1/60 s fill the whole
  // second.
  Tweens::MoveY(t, 1.0f, 1.0f).OnComplete([&] { doneAt = Time::frameCount(); });
  Step(60);
  EXPECT_EQ(doneAt, 60);

  // Made inside a frame (here: from the completion above), a tween takes its first step a frame later.
  Transform& u = Obj("U");
  float firstFrameY = -1.0f;
  Tweens::MoveY(u, 1.0f, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
    Tweens::MoveY(u, 2.0f, 1.0f).SetEase(Ease::Linear);
    // Read straight after creating the second tween, which must not have moved the value yet.
    firstFrameY = u.position().y;
  });
  // Six frames are 0.1 s: the first tween ends in the last of them, and the one made by its
  // callback has to leave y at 1.
  Step(6);
  EXPECT_EQ(firstFrameY, 1.0f);
  EXPECT_EQ(u.position().y, 1.0f);
  Step();
  // One frame of a one-second linear move from 1 to 2 adds 1/60.
  EXPECT_NEAR(u.position().y, 1.0f + kDt, 1e-4f);
}

// Turns the end of a tween into a flag. Assign tween before starting Wait, which reads it when it
// runs.
struct WaitsOnTween : Behaviour {
  Tween tween;
  bool resumed = false;
  Routine Wait() {
    co_await tween.WaitForCompletion();
    resumed = true;
  }
};

TEST_F(Tweening, AKilledTweenNeverCallsBackAndARoutineWaitingOnItResumes) {
  Transform& t = Obj();
  int calls = 0;
  auto& w = t.gameObject().AddComponent<WaitsOnTween>();
  w.tween = Tweens::Move(t, {5, 0, 0}, 1.0f).OnComplete([&] { ++calls; });
  w.StartRoutine(w.Wait());
  Step(10);
  EXPECT_FALSE(w.resumed);
  // A plain Kill leaves the object where the tween had brought it and skips the completion
  // callback, but still has to release the waiting routine.
  w.tween.Kill();
  EXPECT_FALSE(w.tween.IsActive());
  const float stoppedAt = t.position().x;
  // Longer than the whole tween, so a late step or a late callback would show up.
  Step(100);
  EXPECT_TRUE(w.resumed);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(t.position().x, stoppedAt);

  // Kill(true) completes first: the callback runs once and the value lands on the target.
  Tween k = Tweens::Move(t, {7, 0, 0}, 1.0f).OnComplete([&] { ++calls; });
  Step(3);
  k.Kill(true);
  // Killing again through a dead handle does nothing; otherwise the callback count would reach 2.
  k.Kill(true);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t.position().x, 7.0f);
}

TEST_F(Tweening, ARoutineWaitingOnATweenResumesTheFrameAfterItCompletes) {
  Transform& t = Obj();
  auto& w = t.gameObject().AddComponent<WaitsOnTween>();
  w.tween = Tweens::LocalMoveX(t, 1.0f, 0.5f);
  w.StartRoutine(w.Wait());
  Step(30);
  EXPECT_FALSE(w.tween.IsActive());
  EXPECT_FALSE(w.resumed);  // tweens step after the routines of the frame
  // The tween ended late in frame 30, after that frame's routines, so frame 31 is the first in
  // which the routine can go on.
  Step();
  EXPECT_TRUE(w.resumed);
}

TEST_F(Tweening, ARelativeRotationAboutLocalAxesFollowsTheEaseIncludingItsOvershoot) {
  Transform& t = Obj();
  const Quaternion start = Quaternion::Euler(0, 30, 0);
  t.SetLocalRotation(start);
  Tweens::LocalRotate(t, {0, -180, 0}, 2.0f, RotateMode::LocalAxisAdd).SetEase(Ease::OutBack);
  // The tween lasts 120 frames; the last ten check that it rests at its end.
  for (int i = 1; i <= 130; ++i) {
    Step();
    // Recomputes the eased fraction for frame i, capped at 1. At frame 60 it is about 1.0877, a
    // turn of roughly -195.8 degrees, so the overshoot must not be cut off or folded into the
    // shorter way round.
    const float e = Eases::Evaluate(Ease::OutBack, std::min(1.0f, i * kDt / 2.0f));
    // The turn is multiplied on the right, which makes it act about the object's own axes as they
    // were at the start.
    const Quaternion expected = start * Quaternion::Euler(0, -180.0f * e, 0);
    ASSERT_TRUE(t.localRotation() == expected) << "frame " << i;
  }
  // 30 - 180 = -150 degrees of yaw.
  EXPECT_TRUE(t.localRotation() == Quaternion::Euler(0, -150, 0));
}

TEST_F(Tweening, ARelativeWorldRotationTurnsTheShortestWayFromItsStart) {
  Transform& t = Obj();
  t.SetRotation(Quaternion::Euler(0, 90, 0));
  // Relative here means that the end is the start's angles plus the given ones, (0, 90, 0) + (90,
  // 0, 0). That end lies 90 degrees from the start, so half the time gives 45.
  Tweens::Rotate(t, {90, 0, 0}, 4.0f).SetRelative().SetEase(Ease::Linear);
  StepTo(2.0f);
  EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::Euler(0, 90, 0)), 45.0f, 0.05f);
  StepTo(4.1f);
  EXPECT_TRUE(t.rotation() == Quaternion::Euler(90, 90, 0));
}

TEST_F(Tweening, AnAbsoluteRotationTakesTheShortWayAndFastBeyond360LerpsTheAngles) {
  Transform& a = Obj("A");
  a.SetLocalEulerAngles({0, 350, 0});
  // From 350 to 10 the short way is 20 degrees upwards, which passes 0 at half time; lerping the
  // numbers would pass 180 instead.
  Tweens::LocalRotate(a, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  Transform& b = Obj("B");
  // As an orientation 720 degrees equals the start, so a shortest-way turn would not move at all.
  // Lerping the angle gives 360 at half time and 540 at three quarters. The 540 check is the
  // telling one, since 360 looks like the start.
  Tweens::LocalRotate(b, {0, 720, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Step(30);
  EXPECT_NEAR(Quaternion::Angle(a.localRotation(), Quaternion::Euler(0, 0, 0)), 0.0f, 0.05f);  // through 0
  EXPECT_TRUE(b.localRotation() == Quaternion::Euler(0, 360, 0));
  Step(15);
  EXPECT_TRUE(b.localRotation() == Quaternion::Euler(0, 540, 0));
}

// Yoyo at 0.75 s is half way back through its second loop, giving 0.5. Incremental builds on the
// previous loop's end: at 1.25 s two loops have added 2 and the third is half done, giving 2.5.
TEST_F(Tweening, LoopsRestartYoyoAndIncrement) {
  struct Case {
    LoopType type;
    float at;
    float y;
  };
  // 0 -> 1 over 0.5 s, linear, endless.
  const Case cases[] = {
      {LoopType::Yoyo, 0.25f, 0.5f}, {LoopType::Yoyo, 0.5f, 1.0f},    {LoopType::Yoyo, 0.75f, 0.5f},
      {LoopType::Yoyo, 1.0f, 0.0f},  {LoopType::Yoyo, 1.25f, 0.5f},   {LoopType::Restart, 0.75f, 0.5f},
      {LoopType::Restart, 1.25f, 0.5f}, {LoopType::Incremental, 0.75f, 1.5f}, {LoopType::Incremental, 1.25f, 2.5f},
  };
  for (const Case& c : cases) {
    // A fresh object per case, so no value carries over from the case before.
    Transform& t = Make("Loop").transform();
    Tween tw = Tweens::LocalMoveY(t, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, c.type);
    const int frames = static_cast<int>(std::lround(c.at * 60.0f));
    Step(frames);
    EXPECT_NEAR(t.localPosition().y, c.y, 1e-3f) << static_cast<int>(c.type) << " at " << c.at;
    // A loop count of -1 has no end, so the tween keeps playing until it is killed below.
    EXPECT_TRUE(tw.IsPlaying());
    tw.Kill();
  }
}

TEST_F(Tweening, AnEvenNumberOfYoyoLoopsEndsBackAtTheStartAndCallsBackOnce) {
  Transform& t = Obj();
  int calls = 0;
  // Four loops of 0.25 s take 60 frames. The fourth runs backwards, which is why the final value
  // is the start, 0. At frame 59 completion is still due.
  Tweens::LocalMoveY(t, 1.0f, 0.25f).SetEase(Ease::InOutSine).SetLoops(4, LoopType::Yoyo).OnComplete([&] { ++calls; });
  Step(59);
  EXPECT_EQ(calls, 0);
  Step(5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t.localPosition().y, 0.0f);
}

TEST_F(Tweening, PausePlayAndAKeptTweenPlayedAgain) {
  Transform& t = Obj();
  int calls = 0;
  Tween tw = Tweens::LocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++calls; });
  Step(15);
  tw.Pause();
  EXPECT_FALSE(tw.IsPlaying());
  // Paused frames must not count: the 15 frames before and the 15 after make up the full half
  // second.
  Step(30);
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4f);
  tw.Play();
  Step(15);
  EXPECT_EQ(t.localPosition().x, 1.0f);
  // With auto-kill off, completion leaves the handle active, so both flags are true together.
  EXPECT_TRUE(tw.IsActive());
  EXPECT_TRUE(tw.IsComplete());
  tw.Play();  // kept: plays again from its start values
  // The value jumps back inside Play itself, before another frame is stepped.
  EXPECT_EQ(t.localPosition().x, 0.0f);
  Step(30);
  EXPECT_EQ(t.localPosition().x, 1.0f);
  // One callback for each run that reached the end.
  EXPECT_EQ(calls, 2);
}

TEST_F(Tweening, TheLastTweenMadeOnAValueWins) {
  Transform& t = Obj();
  Tweens::LocalMoveX(t, 10.0f, 1.0f);
  // The first tween is not killed by hand; x must still end on the later tween's target.
  Tweens::LocalMoveX(t, -10.0f, 1.0f);
  Step(60);
  EXPECT_EQ(t.localPosition().x, -10.0f);
}

TEST_F(Tweening, AFloatTweenDrivesItsSetter) {
  float v = 2.0f;
  // Relative adds the given 3 to the starting 2, so v runs to 5 and passes 3.5 half way. Both
  // lambdas hold v by reference, so it must outlive the tween.
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 3.0f, 1.0f).SetRelative().SetEase(Ease::Linear);
  Step(30);
  EXPECT_NEAR(v, 3.5f, 1e-4f);
  Step(30);
  EXPECT_EQ(v, 5.0f);
}

TEST_F(Tweening, BadDurationsAreLoggedAndTakenAsZero) {
  Transform& t = Obj();
  Tweens::Scale(t, 2.0f, std::nanf(""));
  Tweens::Move(t, {1, 1, 1}, -3.0f).SetDelay(std::numeric_limits<float>::infinity());
  // One warning each for the NaN duration, the negative duration and the infinite delay. With
  // those taken as zero, a single frame brings both tweens to their targets.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Tween"), 3);
  Step();
  EXPECT_TRUE(t.localScale() == Vector3(2, 2, 2));
  EXPECT_TRUE(t.position() == Vector3(1, 1, 1));
}

// ---- targets -----------------------------------------------------------------------------------

TEST_F(Tweening, ADestroyedTargetKillsItsTweensWithoutACallbackOrACrash) {
  SceneObject& obj = Make("Limb");
  int calls = 0;
  // All three callbacks share one counter, so a total of 0 shows that none of them ran.
  Tween single = Tweens::LocalRotate(obj.transform(), {45, 0, 0}, 1.0f).OnComplete([&] { ++calls; });
  Sequence seq = Tweens::Sequence()
                     .Append(Tweens::LocalMoveZ(obj.transform(), 1.0f, 0.5f))
                     .AppendCallback([&] { ++calls; })
                     .OnComplete([&] { ++calls; });
  Step(5);
  Destroy(obj);
  // Runs past the length of both, so that a leftover tween would have had time to step on the
  // destroyed target or call back.
  Step(100);
  EXPECT_FALSE(single.IsActive());
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(TweenSystem::Current().activeCount(), 0);
}

TEST_F(Tweening, KillAllOnATargetReachesTweensOnItAndSequencesHoldingThem) {
  SceneObject& body = Make("Bot");
  Transform& leg = Make("Leg", &body).transform();
  Transform& other = Obj("Other");
  Tween a = Tweens::LocalRotate(leg, {45, 0, 0}, 1.0f).SetLoops(-1, LoopType::Yoyo);
  Sequence s = Tweens::Sequence().Append(Tweens::LocalMoveX(leg, 1.0f, 1.0f));
  Tween b = Tweens::LocalMoveX(other, 1.0f, 1.0f);
  Step();
  EXPECT_TRUE(Tweens::IsTweening(leg));
  EXPECT_TRUE(Tweens::IsTweening(leg.gameObject()));
  // The count is 2: the looping tween and the sequence. The sequence is reached through the tween
  // it holds, and that inner tween is not counted separately.
  EXPECT_EQ(Tweens::Kill(leg), 2);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(b.IsActive());
  EXPECT_FALSE(Tweens::IsTweening(leg));
  EXPECT_FALSE(Tweens::IsTweening(body));  // tweens of a child are not the parent's
}

TEST_F(Tweening, ALinkedFloatTweenDiesWithItsOwnerAndAnUnlinkedOneWithTheScene) {
  engine.RegisterScene(0, "A", [](Scene&) {});
  engine.RegisterScene(1, "B", [](Scene&) {});
  engine.LoadSceneNow(0);
  SceneObject& owner = Make("Owner");
  float v = 0.0f;
  // A tween on a getter and setter has no object of its own to follow; the link supplies one, so
  // destroying the owner ends it.
  Tween linked = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 10.0f).SetLink(owner);
  Tween loose = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 10.0f);
  SceneObject& kept = Make("Kept");
  KeepAcrossLoads(kept);
  Sequence onKept = Tweens::Sequence().Append(Tweens::LocalMoveX(kept.transform(), 1.0f, 10.0f));
  Step();
  Destroy(owner);
  Step(2);
  EXPECT_FALSE(linked.IsActive());
  EXPECT_TRUE(loose.IsActive());
  // Loading another scene ends the unlinked tween, while the sequence stays because the object its
  // tween moves is kept across loads.
  engine.LoadSceneNow(1);
  EXPECT_FALSE(loose.IsActive());
  EXPECT_TRUE(onKept.IsActive());
}

TEST_F(Tweening, AKilledTweenLetsGoOfWhatItsCallbacksHold) {
  Transform& t = Obj();
  // Auto-kill is off so that the tween outlives its completion and only the explicit Kill can
  // break the cycle.
  Tween tw = Tweens::LocalMoveX(t, 1.0f, 0.1f).SetAutoKill(false);
  tw.OnComplete([tw] { (void)tw; });  // holds its own handle: a cycle until the tween dies
  // A weak pointer watches the core without keeping it alive.
  std::weak_ptr<detail::TweenCore> core = tw.core();
  Step(10);
  EXPECT_TRUE(tw.IsComplete());
  tw.Kill();
  // Gives up the test's own handle. If the killed tween still held its callback, the copy captured
  // there would keep the core alive.
  tw = Tween{};
  Step();
  EXPECT_TRUE(core.expired());
}

// ---- sequences ---------------------------------------------------------------------------------

TEST_F(Tweening, ASequenceLaysOutAppendJoinInsertIntervalsAndCallbacks) {
  Transform& a = Obj("A");
  Transform& b = Obj("B");
  Transform& c = Obj("C");
  float calledAt = -1.0f;
  // Append puts a at 0 to 0.5 s. Join starts b together with a, and b ends later, at 1.0. The
  // interval stretches the timeline to 1.5, where the callback sits. Insert places c at 0.25 to
  // 0.75, which adds no length.
  Sequence s = Tweens::Sequence()
                   .Append(Tweens::LocalMoveX(a, 1.0f, 0.5f).SetEase(Ease::Linear))
                   .Join(Tweens::LocalMoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear))
                   .AppendInterval(0.5f)
                   .AppendCallback([&] { calledAt = Time::time(); })
                   .Insert(0.25f, Tweens::LocalMoveX(c, 1.0f, 0.5f).SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  StepTo(0.5f);
  EXPECT_NEAR(a.localPosition().x, 1.0f, 1e-4f);
  EXPECT_NEAR(b.localPosition().x, 0.5f, 1e-4f);
  // c has run 0.25 s of its 0.5 s by now, so it is half way too.
  EXPECT_NEAR(c.localPosition().x, 0.5f, 1e-4f);
  StepTo(1.2f);
  // Still the initial -1, meaning the callback has not run.
  EXPECT_LT(calledAt, 0.0f);
  StepTo(1.5f);
  EXPECT_NEAR(calledAt, 1.5f, 1e-3f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(Tweening, EachTweenInASequenceCapturesItsStartWhenItsTurnComes) {
  Transform& holder = Obj();
  // Recoil: up to 10 degrees, then back to 0, one after the other on the same value.
  Tweens::Sequence()
      .Append(Tweens::LocalRotate(holder, {10, 0, 0}, 0.5f).SetEase(Ease::InQuad))
      .Append(Tweens::LocalRotate(holder, {0, 0, 0}, 0.5f).SetEase(Ease::OutQuad));
  // Had the second tween taken its start when the sequence was built, it would run from 0 to 0,
  // and the check at 0.75 s would find 0 instead of 2.5.
  StepTo(0.5f);
  EXPECT_NEAR(holder.localEulerAngles().x, 10.0f, 1e-3f);
  StepTo(0.75f);
  EXPECT_NEAR(holder.localEulerAngles().x, 10.0f * 0.25f, 1e-2f);  // OutQuad half way: 3/4 of the way back
  StepTo(1.1f);
  EXPECT_TRUE(holder.localRotation() == Quaternion::identity());
}

TEST_F(Tweening, ASequenceKeptAfterCompletionCanBePlayedAgain) {
  Transform& t = Obj();
  int calls = 0;
  Sequence s = Tweens::Sequence()
                   .Append(Tweens::LocalMoveX(t, 1.0f, 0.5f))
                   .Append(Tweens::LocalMoveX(t, 3.0f, 0.5f))
                   .SetAutoKill(false)
                   .OnComplete([&] { ++calls; });
  Step(60);
  EXPECT_EQ(t.localPosition().x, 3.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(s.IsActive());
  EXPECT_FALSE(s.IsPlaying());
  // A finished sequence that is kept stays idle; further frames must not complete it again.
  Step(30);
  EXPECT_EQ(calls, 1);

  s.Restart();
  EXPECT_EQ(t.localPosition().x, 0.0f);  // back to the start values at once
  Step(30);
  // The first tween starts from 0 again and not from the 3 left by the previous run.
  EXPECT_NEAR(t.localPosition().x, 1.0f, 1e-5f);
  Step(30);
  EXPECT_EQ(t.localPosition().x, 3.0f);
  EXPECT_EQ(calls, 2);

  // On a finished sequence this also starts a new run, seen in the third completion 60 frames
  // later.
  s.PlayForward();
  Step(60);
  EXPECT_EQ(calls, 3);
  s.Kill();
  EXPECT_FALSE(s.IsActive());
}

TEST_F(Tweening, APausedSequenceWaitsAndAYoyoSequencePlaysBackwards) {
  Transform& t = Obj();
  int calls = 0;
  // Empty and paused from the start, so nothing but the pause keeps it from completing while the
  // other sequence runs.
  Sequence paused = Tweens::Sequence().SetAutoKill(false).Pause().OnComplete([&] { ++calls; });
  Sequence yoyo = Tweens::Sequence()
                      .Append(Tweens::LocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear))
                      .Append(Tweens::LocalMoveX(t, 2.0f, 0.5f).SetEase(Ease::Linear))
                      .SetLoops(2, LoopType::Yoyo);
  StepTo(1.0f);
  EXPECT_NEAR(t.localPosition().x, 2.0f, 1e-4f);
  StepTo(1.75f);
  // The second loop plays backwards from 1.0 s. After 0.75 s of it the timeline stands at 0.25 s,
  // half way through the first tween, so x = 0.5.
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-3f);
  StepTo(2.1f);
  EXPECT_EQ(t.localPosition().x, 0.0f);
  EXPECT_FALSE(yoyo.IsActive());
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(paused.IsActive());
  paused.Play();
  Step();
  EXPECT_EQ(calls, 1);  // an empty sequence completes on its first step
}

TEST_F(Tweening, TweensInsideASequenceAreDrivenByItAndRefuseDirectControl) {
  Transform& t = Obj();
  Tween inner = Tweens::LocalMoveX(t, 1.0f, 1.0f);
  Sequence s = Tweens::Sequence().Append(inner);
  // Both direct calls must be refused with a warning, as the sequence alone decides when its
  // tweens run or end.
  inner.Kill();
  inner.Pause();
  EXPECT_EQ(log.Count(LogLevel::Warning, "driven by a sequence"), 2);
  EXPECT_TRUE(inner.IsActive());
  s.Append(inner);  // already in a sequence
  Step();
  // Building is closed once the first frame has run. This and the repeated append above account
  // for the two warnings, and the duration stays at 1.
  s.Append(Tweens::LocalMoveY(t, 1.0f, 1.0f));  // the sequence has started
  EXPECT_EQ(log.Count(LogLevel::Warning, "Sequence.Append"), 2);
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  // Killing the sequence takes its tweens along, the one way left to end inner.
  s.Kill();
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(Tweening, ACallbackMayKillItsOwnSequenceOrStartNewTweens) {
  Transform& t = Obj();
  // Declared before it is assigned because the first callback refers to this variable and kills
  // whatever it holds at that time.
  Sequence s;
  int after = 0;
  s = Tweens::Sequence()
          .AppendCallback([&] { s.Kill(); })
          .AppendCallback([&] { ++after; })
          .Append(Tweens::LocalMoveX(t, 1.0f, 0.5f));
  Tween chain;
  // The follow-up is made while tweens are being stepped. Both moves together need about 0.2 s,
  // well inside the 30 frames below.
  Tween first = Tweens::LocalMoveY(t, 1.0f, 0.1f).OnComplete([&] { chain = Tweens::LocalMoveY(t, 0.0f, 0.1f); });
  Step(30);
  EXPECT_FALSE(s.IsActive());
  // Both callbacks are due at time 0, so the kill has to stop the rest of the sequence within the
  // same step.
  EXPECT_EQ(after, 0);
  EXPECT_EQ(t.localPosition().x, 0.0f);
  // y would also be 0 had neither move run, so the handle is checked to prove the follow-up was
  // made.
  EXPECT_TRUE(static_cast<bool>(chain));
  EXPECT_EQ(t.localPosition().y, 0.0f);
}

}  // namespace
}  // namespace dl::test
