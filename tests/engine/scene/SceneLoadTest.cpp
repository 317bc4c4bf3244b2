/*
 * Exercises scene switching through a running engine, then Euler angle conversion on its own. The
 * fixture registers two scenes by build index. A load test enters scene 0 at once, asks
 * SceneManager for scene 1 and steps frames until the switch lands. What survived is read from the
 * recorder trace, the tick counters and the scene itself. The Euler test needs no engine and
 * compares rotations directly.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Math.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

// Counts frames through an int owned by the test. Set ticks before starting Loop, which writes
// through it on its first pass.
class Looper : public Behaviour {
 public:
  int* ticks = nullptr;
  Routine Loop() {
    for (;;) {
      ++*ticks;
      co_await NextFrame();
    }
  }
};

class SceneLoad : public EngineTest {
 protected:
  void SetUp() override {
    engine.RegisterScene(0, "First", [this](Scene& s) {
      SceneObject& o = s.CreateObject("Old");
      o.AddComponent<Recorder>(&trace, "Old");
      auto& l = o.AddComponent<Looper>();
      // The counters belong to the fixture, so oldTicks can still be read once Old has been
      // destroyed.
      l.ticks = &oldTicks;
      SceneObject& kept = s.CreateObject("Kept");
      kept.AddComponent<Recorder>(&trace, "Kept");
      auto& kl = kept.AddComponent<Looper>();
      kl.ticks = &keptTicks;
      // Only Kept is marked to outlive a load; Old is built the same way without the mark, for
      // contrast.
      s.KeepAcrossLoads(kept);
    });
    engine.RegisterScene(1, "Second", [this](Scene& s) { s.CreateObject("New").AddComponent<Recorder>(&trace, "New"); });
  }
  Trace trace;
  int oldTicks = 0;
  int keptTicks = 0;
};

TEST_F(SceneLoad, LoadEndsTheOldScenesRoutinesAndKeepsKeptObjects) {
  engine.LoadSceneNow(0);
  // Both loops must already be running before the switch, or a stopped routine could not be told
  // from one that was not started.
  for (auto* l : scene().FindObjectsOfType<Looper>()) l->StartRoutine(l->Loop());
  Step(2);
  int sceneLoadedCalls = 0;
  bool newExistedWhenRaised = false;
  engine.sceneLoaded.AddListener([&](int i) {
    ++sceneLoadedCalls;
    EXPECT_EQ(i, 1);
    // Looked up inside the listener, because a check after the frame could not show that New
    // existed when the event was raised.
    newExistedWhenRaised = scene().Find("New") != nullptr;
  });
  // Drops the entries from loading scene 0, so what the trace holds from here on belongs to the
  // switch.
  trace.clear();
  SceneManager::LoadScene(1);
  EXPECT_NE(scene().Find("Old"), nullptr);  // switch happens at the end of the frame
  Step();
  EXPECT_EQ(scene().Find("Old"), nullptr);
  EXPECT_NE(scene().Find("Kept"), nullptr);
  EXPECT_EQ(scene().buildIndex(), 1);
  EXPECT_EQ(sceneLoadedCalls, 1);
  EXPECT_TRUE(newExistedWhenRaised);
  EXPECT_NE(IndexOf(trace, "Old:Destroy"), -1);
  EXPECT_EQ(IndexOf(trace, "Kept:Destroy"), -1);
  // Baseline taken after the switch: three more frames must add 3 to the kept counter and 0 to the
  // old one.
  int oldBefore = oldTicks, keptBefore = keptTicks;
  Step(3);
  EXPECT_EQ(oldTicks, oldBefore);
  EXPECT_EQ(keptTicks, keptBefore + 3);
}

TEST_F(SceneLoad, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
  engine.LoadSceneNow(0);
  auto op = SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  // Starts below 0 so that a first progress of 0 passes the check that it does not fall.
  float last = -1;
  for (int i = 0; i < 10; ++i) {
    Step();
    EXPECT_GE(op->progress(), last);
    EXPECT_LE(op->progress(), 0.9f);
    last = op->progress();
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(scene().buildIndex(), 0);
  op->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(scene().buildIndex(), 1);
}

TEST_F(SceneLoad, SecondRequestWhilePendingIsIgnoredWithAWarningAndUnknownIndexIsAnError) {
  engine.LoadSceneNow(0);
  auto op = SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  SceneManager::LoadScene(0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "already pending"), 1);
  // With a load still pending, even an unknown index is answered with the pending warning, taking
  // the count from 1 to 2.
  SceneManager::LoadSceneAsync(42);
  EXPECT_EQ(log.Count(LogLevel::Warning, "already pending"), 2);
  op->allowSceneActivation = true;
  Step(4);
  // Scene 1 being active shows that the refused request for scene 0 did not replace the pending
  // one.
  EXPECT_EQ(scene().buildIndex(), 1);
  SceneManager::LoadScene(42);
  EXPECT_EQ(log.Count(LogLevel::Error, "build index 42"), 1);
  Step();
  EXPECT_EQ(scene().buildIndex(), 1);
}

TEST(Euler, ZXYRoundTripsAndAxes) {
  struct Case {
    Vector3 euler;
  };
  const Case cases[] = {{{0, 0, 0}}, {{10, 20, 30}}, {{-45, 170, 5}}, {{80, -105, 0}}, {{0, -105, 0}},
                        {{30, 0, 60}}, {{89, 45, 0}}};
  for (const auto& c : cases) {
    Quaternion q = Quaternion::Euler(c.euler);
    // Compares the rotations and not the angles, since different Euler triples can describe the
    // same rotation.
    Quaternion back = Quaternion::Euler(q.eulerAngles());
    EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
  }
  // R = Ry * Rx * Rz
  Quaternion composed = Quaternion::AngleAxis(20, Vector3::up()) * Quaternion::AngleAxis(10, Vector3::right()) *
                        Quaternion::AngleAxis(30, Vector3::forward());
  // The rightmost factor acts first: 30 degrees about forward, then 10 about right, then 20 about
  // up.
  EXPECT_LT(Quaternion::Angle(composed, Quaternion::Euler(10, 20, 30)), 1e-3f);
  EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3(1, 0, 0));
  EXPECT_EQ(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3(0, -1, 0));
}

}  // namespace
}  // namespace dl::test
