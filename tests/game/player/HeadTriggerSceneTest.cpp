// The player rig with the hands rig as the game scene holds them: walking into the test attack zone hurts
// once a second, and staying there long enough ends the run.
#include <gtest/gtest.h>

#include "content/HandsRig.h"
#include "content/PlayerRig.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

class HeadTriggerScene : public EngineTest {
 protected:
  void SetUp() override {
    engine.RegisterScene(1, "Game", [this](Scene& s) {
      s.CreateObject("World");
      rig = content::BuildPlayerRig(s);
      hands = content::BuildHandsRig(s, rig, nullptr);
    });
    ASSERT_TRUE(engine.LoadSceneNow(1));
    Step();
  }
  /// Holds D (strafe right) for the given time, then lets go.
  void WalkRight(float seconds) {
    Input::SetKeyState(KeyCode::D, true);
    StepSeconds(seconds);
    Input::SetKeyState(KeyCode::D, false);
  }
  int Ticks() const { return log.Count(LogLevel::Info, "Нанесено урона: 10"); }

  content::PlayerRig rig;
  content::HandsRig hands;
};

TEST_F(HeadTriggerScene, WalkingRightIntoTheTestZoneHurtsOnceASecond) {
  WalkRight(1.0f);
  EXPECT_EQ(log.Count(LogLevel::Info, "Враг вошел в зону"), 1);
  const float x = rig.player->transform().position().x;
  EXPECT_GT(x, 1.0f);
  EXPECT_LT(x, 2.5f);
  // The head entered after about 0.6 s and took its first tick then; 2.5 s later it has had three.
  StepSeconds(2.5f);
  EXPECT_EQ(Ticks(), 3);
  EXPECT_LT(rig.hub->numLife, 100.0f);
  const Text* readout = scene().FindByPath("HUD/HealthValue")->GetComponent<Text>();
  EXPECT_EQ(readout->text, std::to_string(Mathf::CeilToInt(rig.hub->numLife)));
}

TEST_F(HeadTriggerScene, StayingInTheZoneShowsTheDeadPanelThreeSecondsAfterDeath) {
  WalkRight(1.0f);
  int frames = 0;
  while (rig.hub->numLife > 0 && frames++ < 60 * 30) Step();
  ASSERT_LE(rig.hub->numLife, 0.0f);
  SceneObject* panel = scene().FindByPath("HUD/DeadPanel");
  ASSERT_NE(panel, nullptr);
  StepSeconds(2.9f);
  EXPECT_FALSE(panel->activeSelf());
  StepSeconds(0.2f);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(HeadTriggerScene, SweepingTestBulletHitsAPlayerStandingInItsPath) {
  rig.player->transform().SetPosition({-6, 0, 0});
  StepSeconds(1.0f);
  EXPECT_EQ(AudioRecorder::Current().Count("Damage"), 0);
  StepSeconds(1.0f);  // it crosses z = 0 half way through its 3 s sweep
  EXPECT_EQ(AudioRecorder::Current().Count("Damage"), 1);
  EXPECT_LT(rig.hub->numLife, 100.0f);
  EXPECT_EQ(Ticks(), 0);
}

}  // namespace
}  // namespace dl::test
