// The reward stand: its 100 s countdown, the video when a claim is available, and what a claim does.
#include "ActivityFixture.h"
#include "game/activities/TriggerTicket.h"

namespace dl::test::activities {
namespace {

class Stand : public ActivityTest {
 protected:
  void SetUp() override {
    ActivityTest::SetUp();
    SceneObject& o = Make("Stand");
    stand = &o.AddComponent<TriggerTicket>();
    stand->timerText = &UiText("Countdown");
    stand->objVideo = &Make("Video", &o);
    stand->objVideo->SetActive(false);
    stand->btnRewardFood = &Make("ClaimButton", canvas);
    stand->btnRewardFood->SetActive(false);
  }
  /// Steps until the text object hides; returns the last text seen while it was shown and the time taken.
  std::pair<std::string, float> RunOut(float dt) {
    std::string last;
    float t = 0;
    while (stand->timerText->gameObject().activeSelf() && t < 200) {
      Step(1, dt);
      t += dt;
      if (stand->timerText->gameObject().activeSelf()) last = stand->timerText->text;
    }
    return {last, t};
  }
  TriggerTicket* stand = nullptr;
};

TEST_F(Stand, TheCountdownReadsOneHundredFirstAndOneLastThenTheVideoShows) {
  for (float dt : {1.0f / 60.0f, 0.1f, 0.3f}) {
    SCOPED_TRACE(dt);
    stand->RewardFood();
    Step(1, dt);
    EXPECT_EQ(stand->timerText->text, "100");
    const auto [last, t] = RunOut(dt);
    EXPECT_EQ(last, "1");
    EXPECT_NEAR(t, 100.0f, dt + 1e-3f);
    EXPECT_TRUE(stand->objVideo->activeSelf());
    EXPECT_FALSE(stand->timerRunning);
  }
}

TEST_F(Stand, AClaimDuringTheCooldownDoesNothingAfterItStartsTheNextOne) {
  stand->OpenButton();
  StepSeconds(50);
  stand->ClickButton();
  EXPECT_TRUE(stand->btnRewardFood->activeSelf()) << "claims do nothing while it cools down";
  EXPECT_TRUE(stand->isReady);

  StepSeconds(51);
  ASSERT_TRUE(stand->objVideo->activeSelf());
  stand->ClickButton();
  EXPECT_FALSE(stand->btnRewardFood->activeSelf());
  EXPECT_FALSE(stand->isReady);
  EXPECT_FALSE(stand->objVideo->activeSelf());
  Step();
  EXPECT_TRUE(stand->timerText->gameObject().activeSelf());
  EXPECT_EQ(stand->timerText->text, "100");

  // The button comes back only with the next OpenButton.
  StepSeconds(101);
  EXPECT_FALSE(stand->btnRewardFood->activeSelf());
  stand->OpenButton();
  EXPECT_TRUE(stand->btnRewardFood->activeSelf());
}

TEST_F(Stand, KeyEClaimsOnlyWhileThePlayerIsAtTheStand) {
  StepSeconds(101);
  ASSERT_FALSE(stand->timerRunning);
  Press(KeyCode::E);
  EXPECT_FALSE(stand->timerRunning) << "not ready: E does nothing here";
  stand->OpenButton();
  Press(KeyCode::E);
  EXPECT_TRUE(stand->timerRunning);
  EXPECT_FALSE(stand->isReady);
}

}  // namespace
}  // namespace dl::test::activities
