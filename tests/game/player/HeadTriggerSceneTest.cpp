// The player rig with the hands rig as the game scene holds them, beside a waiting zombie of the game's own
// template: walking into its attack zone hurts once a second, and staying there long enough ends the run; a
// gunman's bullet hurts once.
#include <gtest/gtest.h>

#include "content/EnemyTemplates.h"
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
      // A zombie that never notices the player, to the right of the start and facing it: its attack zone
      // reaches over x 1.45..2.45 at head height.
      content::EnemyOptions blind;
      blind.detectionRange = 0.0f;
      s.Instantiate(content::ZombieTemplate(blind), {2.7f, -content::kPivotDepth, 0}, Quaternion::Euler(0, -90, 0));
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

TEST_F(HeadTriggerScene, WalkingRightIntoAZombiesAttackZoneHurtsOnceASecond) {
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

TEST_F(HeadTriggerScene, GunmansBulletHitsAPlayerStandingInItsPathOnceAndFliesOn) {
  rig.player->transform().SetPosition({-6, 0, 0});
  StepSeconds(0.2f);
  // Fired from 14 away at head height, along +x towards the player's head.
  Ref<SceneObject> bullet(scene().Instantiate(content::BanditBulletTemplate(), {-20, content::kViewHeight, 0},
                                              Quaternion::Euler(0, 90, 0)));
  StepSeconds(0.1f);
  EXPECT_EQ(AudioRecorder::Current().Count("Damage"), 0);
  StepSeconds(0.3f);  // 70 a second: past the head
  EXPECT_EQ(AudioRecorder::Current().Count("Damage"), 1);
  EXPECT_LT(rig.hub->numLife, 95.0f);  // 10 off (regeneration may give a little back)
  EXPECT_GT(rig.hub->numLife, 85.0f);
  EXPECT_EQ(Ticks(), 0);
  ASSERT_TRUE(bullet);
  EXPECT_GT(bullet->transform().position().x, 0.0f);
}

}  // namespace
}  // namespace dl::test
