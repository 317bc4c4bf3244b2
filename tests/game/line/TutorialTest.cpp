// The first-run tutorial: start or skip, the reach latch and the money tests, the per-frame order that
// lets the last three steps pass in one frame, the body's trigger, no active train, and the pointer line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/LineRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/line/Arrow.h"
#include "game/line/Loco.h"
#include "game/line/Tutorial.h"
#include "game/meta/PrefsKeys.h"
#include "game/player/Interactive.h"
#include "support/EngineFixture.h"

namespace dl::test::line {
namespace {

// Targets lie 20 apart along x; the player starts far from all of them.
Vector3 TargetPosition(int i) { return {20.0f * static_cast<float>(i + 1), 0, 0}; }

// A complete tutorial scene with two trains, of which the first is active, plus stand-alone
// objects for the targets, texts and markers. Nothing starts until a test calls LoadTutor, so a
// test can first change the prefs or the trains; after that, progress is driven by moving the
// player and writing money, fuel and speed.
class TutorialTest : public EngineTest {
 protected:
  void SetUp() override {
    // The finished flag is kept in the prefs, and one left from an earlier run would end the
    // tutorial as soon as it starts.
    Prefs::DeleteAll();
    Scene::BuildScope scope(scene());
    player = &Make("Player");
    player->transform().SetPosition({0, 0, -50});
    SceneObject& holders = Make("Holders");  // the hub only holds its money here
    holders.SetActive(false);
    hub = &holders.AddComponent<Interactive>();
    for (int i = 0; i < 2; ++i) {
      locoObj[i] = &Make("Loco" + std::to_string(i));
      loco[i] = &locoObj[i]->AddComponent<Loco>();
      loco[i]->SetEnabled(false);  // the tests set its fuel and speed
      firebox[i] = &Make("Firebox" + std::to_string(i), locoObj[i]);
    }
    // One active train makes the choice clear: the tutorial should bind train 0 with its firebox
    // and marker.
    locoObj[1]->SetActive(false);

    tutorialObj = &Make("Tutorial");
    // Far from the player and the targets, so that the tutorial's own trigger is touched only when
    // a test means it to be.
    tutorialObj->transform().SetPosition({0, 0, 100});
    tutorialObj->AddComponent<BoxCollider>(Vector3{4, 4, 4}).SetIsTrigger(true);
    tutorial = &tutorialObj->AddComponent<Tutorial>();
    panel = &Make("Panel");
    panel->SetActive(false);
    for (int i = 0; i < Tutorial::kStepCount; ++i) {
      SceneObject& t = Make("Text" + std::to_string(i), panel);
      // The first step's text starts shown inside the hidden panel, so opening the panel is enough
      // to reveal it.
      t.SetActive(i == 0);
      tutorial->textTutor.emplace_back(&t.AddComponent<Text>());
    }
    coalHint = &Make("CoalHint", panel);
    for (int i = 0; i < 5; ++i) {
      targets.push_back(&Make("Target" + std::to_string(i)));
      targets.back()->transform().SetPosition(TargetPosition(i));
      tutorial->target.emplace_back(targets.back());
    }
    // The first two markers belong to the trains' cabs; the third marks the coal for the first
    // train.
    for (int i = 0; i < 3; ++i) {
      chair[i] = &Make("Marker" + std::to_string(i));
      chair[i]->SetActive(false);
      tutorial->chair.emplace_back(chair[i]);
    }
    SceneObject& line = Make("Arrow", tutorialObj);
    line.AddComponent<LineRenderer>().SetEnabled(false);
    arrow = &line.AddComponent<Arrow>();
    arrow->startObject = player;
    arrow->endObject = targets[0];

    tutorial->objText = panel;
    tutorial->objTextCoal = coalHint;
    tutorial->myTransform = &player->transform();
    tutorial->Arrow = arrow;
    tutorial->objLoco = {locoObj[0], locoObj[1]};
    tutorial->objTopka = {firebox[0], firebox[1]};
    tutorial->_Interactive = hub;
  }
  void TearDown() override {
    EngineTest::TearDown();
    Prefs::Close();
  }

  void Start() {
    tutorial->LoadTutor();
    Step();
  }
  // The default offset of 1.5 lies inside the reach distance of 2. Tests pass another offset to
  // check the limit itself.
  void GoTo(int targetIndex, float offset = 1.5f) {
    player->transform().SetPosition(TargetPosition(targetIndex) + Vector3{0, 0, offset});
    Step();
  }
  void WalkAway() {
    player->transform().SetPosition({0, 0, -50});
    Step();
  }
  bool Shown(int text) const { return tutorial->textTutor[static_cast<size_t>(text)]->gameObject().activeSelf(); }
  bool ArrowShown() const { return arrow->gameObject().activeSelf(); }
  /// Through steps 0 and 1 the way a player does: the bag, then a buy.
  void PassMoneySteps() {
    GoTo(0);
    hub->scoreMoney = 200;
    Step();
    GoTo(1);
    hub->scoreMoney = 50;
    Step();
    // A failed ASSERT in a helper returns from the helper only, so the calling test carries on
    // from whatever step was reached.
    ASSERT_EQ(tutorial->numberTutor, 2);
  }

  SceneObject* player = nullptr;
  Interactive* hub = nullptr;
  SceneObject* locoObj[2] = {};
  Loco* loco[2] = {};
  SceneObject* firebox[2] = {};
  SceneObject* tutorialObj = nullptr;
  Tutorial* tutorial = nullptr;
  SceneObject* panel = nullptr;
  SceneObject* coalHint = nullptr;
  std::vector<SceneObject*> targets;
  SceneObject* chair[3] = {};
  Arrow* arrow = nullptr;
};

TEST_F(TutorialTest, DoneBeforeTheTutorialIsGoneAfterTheFirstFrameAndShowsNothing) {
  Prefs::SetInt(PrefsKeys::Tutor, 1);
  // The Ref turns false once its object is destroyed, so it can be asked afterwards where the raw
  // pointer could not.
  Ref<SceneObject> ref(tutorialObj);
  Start();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(panel->activeSelf());
  for (SceneObject* m : chair) EXPECT_FALSE(m->activeSelf());
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Tutor), 1);
}

TEST_F(TutorialTest, StartingBindsTheActiveTrainItsFireboxAndItsCabMarkerAndShowsThePanel) {
  Start();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(Shown(0));
  EXPECT_EQ(tutorial->_Loco.get(), loco[0]);
  // The fourth target set up by the fixture was a filler; starting replaces it with the bound
  // train's firebox.
  EXPECT_EQ(tutorial->target[3].get(), firebox[0]);
  EXPECT_TRUE(chair[0]->activeSelf());
  EXPECT_FALSE(chair[1]->activeSelf());
  EXPECT_FALSE(Prefs::HasKey(PrefsKeys::Tutor));
}

TEST_F(TutorialTest, TheMoneyLatchTwentyDoesNotPassTwentyOneDoesAfterWalkingAway) {
  Start();
  hub->scoreMoney = 20;
  GoTo(0, 2.0f);  // exactly 2 away counts as reached
  EXPECT_TRUE(tutorial->isDone);
  EXPECT_FALSE(ArrowShown()) << "reaching a target hides the line";
  EXPECT_EQ(tutorial->numberTutor, 0);
  WalkAway();
  EXPECT_TRUE(tutorial->isDone) << "the latch stays set after leaving";
  EXPECT_EQ(tutorial->numberTutor, 0);
  // The limit is strict: 20 was not enough, 21 is. The step passes although the player is far
  // away, because the reach was latched earlier.
  hub->scoreMoney = 21;
  Step();
  EXPECT_EQ(tutorial->numberTutor, 1);
  // The latch is cleared on the way to the next step, otherwise step 1 would count as reached
  // without a visit to the counter.
  EXPECT_FALSE(tutorial->isDone);
  EXPECT_FALSE(Shown(0));
  EXPECT_TRUE(Shown(1));
  EXPECT_TRUE(ArrowShown());
  EXPECT_EQ(arrow->endObject.get(), targets[1]);
}

TEST_F(TutorialTest, MoneyWithoutReachingTheTargetDoesNotPass) {
  Start();
  hub->scoreMoney = 500;
  // Just over the distance of 2, so plenty of money alone does not help.
  GoTo(0, 2.1f);
  EXPECT_FALSE(tutorial->isDone);
  EXPECT_EQ(tutorial->numberTutor, 0);
}

TEST_F(TutorialTest, StepOnePassesOnlyOnceMoneyFallsBelowSeventyAfterTheCounterWasReached) {
  Start();
  GoTo(0);
  hub->scoreMoney = 200;
  Step();
  ASSERT_EQ(tutorial->numberTutor, 1);
  hub->scoreMoney = 50;
  Step();
  EXPECT_EQ(tutorial->numberTutor, 1) << "not reached yet";
  // Money goes back up before the counter is reached; with 50 still in hand, the step would pass
  // on arrival.
  hub->scoreMoney = 200;
  GoTo(1);
  WalkAway();
  // 70 itself is still too much, as the test is for less than 70; 69 passes.
  for (int money : {100, 70}) {
    hub->scoreMoney = money;
    Step();
    EXPECT_EQ(tutorial->numberTutor, 1) << money;
  }
  EXPECT_TRUE(coalHint->activeSelf());
  hub->scoreMoney = 69;
  Step();
  EXPECT_EQ(tutorial->numberTutor, 2);
  EXPECT_FALSE(coalHint->activeSelf());
  EXPECT_TRUE(Shown(2));
  EXPECT_EQ(arrow->endObject.get(), targets[2]);
}

TEST_F(TutorialTest, TheCoalStepWaitsForFuelWithTheLineOnTheFireboxThenTheTrainMustMove) {
  Start();
  PassMoneySteps();
  // The cab step asks for nothing but the reach, so it passes in the frame the player arrives.
  GoTo(2);
  EXPECT_EQ(tutorial->numberTutor, 3);
  EXPECT_TRUE(tutorial->isDone) << "stays set through the coal step";
  EXPECT_TRUE(ArrowShown());
  EXPECT_EQ(arrow->endObject.get(), firebox[0]);
  EXPECT_TRUE(chair[2]->activeSelf()) << "the coal marker, for the first train";
  WalkAway();
  EXPECT_TRUE(ArrowShown()) << "the line stays on the firebox until coal goes in";

  loco[0]->currentFuel = 10;
  Step();
  EXPECT_EQ(tutorial->numberTutor, 4);
  EXPECT_FALSE(tutorial->isDone);
  EXPECT_FALSE(ArrowShown());
  EXPECT_FALSE(chair[2]->activeSelf());
  EXPECT_TRUE(Shown(4));
  EXPECT_FALSE(Prefs::HasKey(PrefsKeys::Tutor)) << "written only at the end";

  // Taken before the last step, since that step destroys the tutorial's object.
  Ref<SceneObject> ref(tutorialObj);
  // Half a unit of speed is enough: the last step asks whether the train moves, not how fast.
  loco[0]->currentSpeed = 0.5f;
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Tutor), 1);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(TutorialTest, AFuelledMovingTrainEndsTheWholeTutorialTheFrameTheCabIsReached) {
  Start();
  PassMoneySteps();
  // Fuel and speed are in place before the cab is reached, so the cab, coal and driving steps find
  // their conditions met one after another within the single frame GoTo runs.
  loco[0]->currentFuel = 30;
  loco[0]->currentSpeed = 1;
  Ref<SceneObject> ref(tutorialObj);
  GoTo(2);
  EXPECT_FALSE(ref) << "done and gone in the frame the cab was reached";
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Tutor), 1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(chair[2]->activeSelf());
}

TEST_F(TutorialTest, WithNoActiveTrainThePanelShowsTheLastStepsNeverPassAndTheBodyTriggerEndsIt) {
  locoObj[0]->SetActive(false);
  Start();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(tutorial->_Loco);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no locomotive is active"), 1);
  // The money steps and the cab step do not depend on a train, so progress halts only at the coal
  // step, which has no fuel to read.
  PassMoneySteps();
  GoTo(2);
  EXPECT_EQ(tutorial->numberTutor, 3);
  Step(10);
  EXPECT_EQ(tutorial->numberTutor, 3);

  // The body trigger walks into the tutorial's own trigger.
  SceneObject& head = Make("Head");
  head.SetTag("Head");
  head.AddComponent<SphereCollider>().SetIsTrigger(true);
  head.AddComponent<Rigidbody>().SetIsKinematic(true);
  // Runs one frame with the head still at the origin, 100 away from the trigger, so the move below
  // is a real entry.
  Step();
  Ref<SceneObject> ref(tutorialObj);
  head.transform().SetPosition(tutorialObj->transform().position());
  Step(2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Prefs::GetInt(PrefsKeys::Tutor), 1);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(TutorialTest, AGoneTargetIsSkippedAndTheShowTheWayButtonBringsTheLineBack) {
  Start();
  // 20 money keeps step 0 open while its target is reached, which is the state where the line is
  // hidden and the button has something to bring back.
  hub->scoreMoney = 20;
  GoTo(0);
  EXPECT_FALSE(ArrowShown());
  tutorial->ButtonGetTutor();
  EXPECT_TRUE(ArrowShown());
  EXPECT_EQ(arrow->endObject.get(), targets[0]) << "still the current target";

  hub->scoreMoney = 200;
  Step();
  ASSERT_EQ(tutorial->numberTutor, 1);
  scene().Destroy(targets[1]);
  Step();
  hub->scoreMoney = 50;
  // The player stands exactly where the lost target was, with money low enough for step 1. The
  // step must stay open, and the empty target must not log an error.
  GoTo(1, 0.0f);
  EXPECT_FALSE(tutorial->isDone);
  EXPECT_EQ(tutorial->numberTutor, 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Moves its object during the frame's updates.
struct Mover : Behaviour {
  Vector3 to;
  void OnUpdate() override { transform().SetPosition(to); }
};

TEST_F(TutorialTest, ThePointerLineJoinsItsEndsWhereverTheyMovedDuringTheFrame) {
  // LoadTutor is not called here: the line works from its two end objects alone, without a running
  // tutorial.
  Step();
  LineRenderer* line = arrow->GetComponent<LineRenderer>();
  EXPECT_TRUE(line->enabled()) << "the line enables itself";
  ASSERT_EQ(line->positionCount(), 2);
  Mover& m = targets[0]->AddComponent<Mover>();
  // The target jumps during the updates of the coming frame. The line can match it in that same
  // frame only if it reads both ends after the updates have run.
  m.to = {3, 4, 5};
  player->transform().SetPosition({1, 0, 1});
  Step();
  EXPECT_EQ(line->GetPosition(0), Vector3(1, 0, 1));
  EXPECT_EQ(line->GetPosition(1), Vector3(3, 4, 5));
}

}  // namespace
}  // namespace dl::test::line
