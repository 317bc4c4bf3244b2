/*
 * Checks routines, which are coroutines a behaviour starts and the scene resumes frame by frame,
 * and the timed calls made with Invoke. Most tests start a routine on a Counter, step the engine
 * and read the counters its body changed. Together they fix what ends a routine (finishing,
 * StopRoutine, its object going inactive or being destroyed) and what does not, such as disabling
 * only its component.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

class Counter : public Behaviour {
 public:
  int ticks = 0;
  int finished = 0;
  bool resumedAfterWait = false;
  Routine TickEveryFrame() {
    // Never finishes by itself, so it runs until something stops it; ticks counts the resumes plus
    // the first run.
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  }
  Routine WaitThenMark(float s) {
    co_await WaitSeconds(s);
    resumedAfterWait = true;
    ++finished;
  }
  Routine Immediate() {
    ++ticks;
    co_return;
  }
};

using Routines = EngineTest;

TEST_F(Routines, StartRunsTheBodyAtOnceUpToTheFirstWait) {
  auto& c = Make("A").AddComponent<Counter>();
  RoutineHandle h = c.StartRoutine(c.TickEveryFrame());
  EXPECT_EQ(c.ticks, 1);
  EXPECT_TRUE(c.IsRunning(h));
  Step(3);
  // One tick from the start itself and one for each of the three frames.
  EXPECT_EQ(c.ticks, 4);
  c.StopRoutine(h);
  EXPECT_FALSE(c.IsRunning(h));
  Step(2);
  EXPECT_EQ(c.ticks, 4);
}

TEST_F(Routines, ARoutineThatNeverWaitsIsNotRunningAfterStart) {
  auto& c = Make("A").AddComponent<Counter>();
  RoutineHandle h = c.StartRoutine(c.Immediate());
  EXPECT_EQ(c.ticks, 1);
  EXPECT_FALSE(c.IsRunning(h));
}

TEST_F(Routines, WaitSecondsResumesOnTheFirstFrameWhoseElapsedTimeReachesIt) {
  struct Case {
    float seconds;
    int frames;  // at 60 fps
  };
  // Frames are seconds times 60, so 0.1 s takes 6. A wait of zero still costs one frame, as a wait
  // never resumes inside the start call.
  for (Case k : {Case{0.1f, 6}, Case{1.0f, 60}, Case{0.0f, 1}, Case{0.5f, 30}}) {
    auto& c = Make("A").AddComponent<Counter>();
    c.StartRoutine(c.WaitThenMark(k.seconds));
    int frames = 0;
    // The cap ends the loop if the routine never resumes; it lies well above the longest case, 60
    // frames.
    while (!c.resumedAfterWait && frames < 200) {
      Step();
      ++frames;
    }
    EXPECT_EQ(frames, k.frames) << "wait " << k.seconds;
  }
}

TEST_F(Routines, SwitchingTheObjectOffEndsTheRoutineForGood) {
  SceneObject& a = Make("A");
  auto& c = a.AddComponent<Counter>();
  RoutineHandle h = c.StartRoutine(c.TickEveryFrame());
  Step(2);
  a.SetActive(false);
  EXPECT_FALSE(c.IsRunning(h));
  a.SetActive(true);
  int before = c.ticks;
  Step(3);
  // Switching the object back on does not revive the routine; it would have to be started again.
  EXPECT_EQ(c.ticks, before);  // never resumed
}

TEST_F(Routines, KeepsRunningWhileItsComponentIsDisabled) {
  auto& c = Make("A").AddComponent<Counter>();
  c.StartRoutine(c.TickEveryFrame());
  c.SetEnabled(false);
  int before = c.ticks;
  Step(3);
  // Unlike switching off the object, disabling the component leaves its routines ticking once a
  // frame.
  EXPECT_EQ(c.ticks, before + 3);
}

TEST_F(Routines, StartingOnAnInactiveObjectWarnsAndDoesNothing) {
  SceneObject& a = Make("A");
  auto& c = a.AddComponent<Counter>();
  a.SetActive(false);
  RoutineHandle h = c.StartRoutine(c.TickEveryFrame());
  EXPECT_FALSE(h);
  // Calling TickEveryFrame only makes the routine. Its body would first run in StartRoutine, which
  // refuses here, so not even the first tick happens.
  EXPECT_EQ(c.ticks, 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "inactive"), 1);
}

TEST_F(Routines, DestroyingTheObjectEndsItsRoutinesWithoutResumingThem) {
  SceneObject& a = Make("A");
  auto& c = a.AddComponent<Counter>();
  c.StartRoutine(c.WaitThenMark(0.05f));
  scene().Destroy(&a);
  // Ten frames go well past the 0.05 s wait, so a routine left behind would have had time to
  // resume.
  Step(10);
  EXPECT_EQ(scene().runningRoutineCount(), 0);
}

TEST_F(Routines, WaitUntilAndWaitingOnAnotherRoutine) {
  struct Waiter : Behaviour {
    bool flag = false;
    int stage = 0;
    RoutineHandle child;
    Routine Child() {
      co_await WaitUntil([this] { return flag; });
      stage = 1;
    }
    Routine Parent() {
      child = StartRoutine(Child());
      co_await child;
      stage = 2;
    }
  };
  auto& w = Make("W").AddComponent<Waiter>();
  w.StartRoutine(w.Parent());
  Step(3);
  EXPECT_EQ(w.stage, 0);
  w.flag = true;
  Step();
  // The child sees the flag in this frame, while the parent waiting on it goes on only in the
  // next; had both run now, stage would already be 2.
  EXPECT_EQ(w.stage, 1);
  Step();
  EXPECT_EQ(w.stage, 2);
}

TEST_F(Routines, ARoutineThatSwitchesItsOwnObjectOffStopsAtItsNextWait) {
  struct SelfOff : Behaviour {
    int after = 0;
    Routine Run() {
      co_await NextFrame();
      gameObject().SetActive(false);
      ++after;  // the body goes on to its next wait
      co_await NextFrame();
      ++after;
    }
  };
  auto& s = Make("S").AddComponent<SelfOff>();
  s.StartRoutine(s.Run());
  Step(4);
  EXPECT_EQ(s.after, 1);
  EXPECT_EQ(scene().runningRoutineCount(), 0);
}

TEST_F(Routines, InvokeRunsOnGameTimeSurvivesDeactivationAndCanBeCancelled) {
  SceneObject& a = Make("A");
  auto& c = a.AddComponent<Counter>();
  int calls = 0;
  c.Invoke("TimeOutShot", 0.5f, [&] { ++calls; });
  EXPECT_TRUE(c.IsInvoking("TimeOutShot"));
  // Routines end when their object is switched off, but a pending Invoke still fires.
  a.SetActive(false);
  StepSeconds(0.6f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(c.IsInvoking("TimeOutShot"));
  c.Invoke("Other", 0.2f, [&] { calls += 10; });
  c.CancelInvoke("Other");
  StepSeconds(0.5f);
  // Still 1: the cancelled call would have made it 11.
  EXPECT_EQ(calls, 1);
}

TEST_F(Routines, InvokeDiesWithItsComponentAndRepeats) {
  SceneObject& a = Make("A");
  auto& c = a.AddComponent<Counter>();
  int calls = 0;
  c.InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++calls; });
  StepSeconds(0.55f);
  // Calls fall due at 0.1, 0.2, 0.3, 0.4 and 0.5 s. Stopping at 0.55 s, halfway to the sixth,
  // keeps rounding from changing the count.
  EXPECT_EQ(calls, 5);
  scene().Destroy(&a);
  Step();
  StepSeconds(1.0f);
  EXPECT_EQ(calls, 5);
}

}  // namespace
}  // namespace dl::test
