// Every ending of a run, reached in the real game scene the way a player reaches it, and the end camera's
// way back to the menu scene.
#include <gtest/gtest.h>

#include <string>

#include "content/Endings.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/platform/Ads.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "game/line/Loco.h"
#include "game/line/TimeManager.h"
#include "game/player/CameraMoving.h"
#include "game/player/Interactive.h"
#include "game/player/PostCam.h"
#include "game/player/ThirdPersonController.h"
#include "tests/content/GameSceneFixture.h"

namespace dl::test {
namespace {

class GameEndings : public GameSceneTest {
 protected:
  ThirdPersonController& Body() { return Only<ThirdPersonController>(); }
  void Kill() {
    Only<Interactive>().DisplayHeal(0, 500);
    StepSeconds(ThirdPersonController::kDeadWait + 0.2f);
  }
  void Click(const std::string& path) {
    ASSERT_TRUE(EventSystem::Click(Obj(path))) << path;
    Step(2);
  }
  /// Steps until the end camera has arrived and shows the menu button (or a cap); returns the seconds.
  float GlideToTheMenuButton() {
    SceneObject& button = Obj("HUD/EndMenu");
    float t = 0;
    while (!button.activeInHierarchy() && t < 60.0f) {
      Step();
      t += 1.0f / 60.0f;
    }
    return t;
  }
};

TEST_F(GameEndings, DeathsMenuButtonGlidesTheEndCameraPastTheTrainAndReturnsToTheMenuScene) {
  Kill();
  ASSERT_TRUE(Obj("HUD/DeadPanel").activeInHierarchy());
  SceneObject& endCamera = Obj("EndCamera");
  EXPECT_FALSE(endCamera.activeSelf());
  Click("HUD/DeadPanel/Menu");
  ASSERT_TRUE(endCamera.activeSelf());
  EXPECT_FALSE(Obj("HUD/DeadPanel").activeSelf()) << "the panel would hide the glide";
  // It starts behind the train it looks at and ends on the train's far side.
  const Vector3 train = Only<Loco>().transform().position();
  const Vector3 start = endCamera.transform().position();
  EXPECT_LT(start.z, train.z);
  EXPECT_LT(start.x, train.x);
  const float seconds = GlideToTheMenuButton();
  EXPECT_NEAR(seconds, content::kEndCameraGlide / content::kEndCameraSpeed, 0.5f);
  EXPECT_GT(endCamera.transform().position().x, train.x);
  EXPECT_NEAR(endCamera.transform().position().z, start.z, 1e-3f) << "it glides along x only";
  Click("HUD/EndMenu");
  EXPECT_EQ(scene().buildIndex(), content::kMenuScene);
}

TEST_F(GameEndings, EndRunIsTheTimeOverEndingAndHandsOverToTheEndCamera) {
  Click("HUD/EndRun");
  ThirdPersonController& body = Body();
  EXPECT_TRUE(body.isInter);
  EXPECT_TRUE(Obj("HUD/Scream").activeSelf());
  EXPECT_FALSE(Obj("HUD/EndRun").activeSelf()) << "a run ends once";
  StepSeconds(ThirdPersonController::kGameOverWait + 0.1f);
  EXPECT_TRUE(Obj("HUD/TextGameOver").activeSelf());
  EXPECT_FALSE(body.gameObject().activeSelf());
  EXPECT_EQ(body.transform().position(), ThirdPersonController::kParkPosition);
  EXPECT_TRUE(Obj("EndCamera").activeSelf()) << "with the body gone, nothing else would draw the scene";
  EXPECT_LT(GlideToTheMenuButton(), 60.0f);
}

TEST_F(GameEndings, TheWinPanelsMenuButtonIsTheDayWonEnding) {
  Only<TimeManager>().OpenFinalPanel();
  Step();
  Click("LineHUD/WinPanel/Menu");
  ThirdPersonController& body = Body();
  EXPECT_FALSE(body.gameObject().activeSelf());
  EXPECT_EQ(body.transform().position(), ThirdPersonController::kParkPosition);
  EXPECT_EQ(AudioRecorder::Current().Count("Sun"), 1);
  EXPECT_TRUE(Obj("EndCamera").activeSelf());
  EXPECT_FALSE(Obj("LineHUD/WinPanel").activeSelf());
}

TEST_F(GameEndings, EndRunDoesNothingOnceTheBodyIsDying) {
  Only<Interactive>().DisplayHeal(0, 500);
  Step();
  ASSERT_TRUE(EventSystem::Click(Obj("HUD/EndRun")));
  Step(2);
  EXPECT_FALSE(Obj("HUD/Scream").activeSelf());
  EXPECT_FALSE(Body().isInter);
}

TEST_F(GameEndings, TheDeadPanelsAdButtonPlaysAnAdUntilItCloses) {
  Ads::Initialize(std::string(48, 'a'), AdType::INTERSTITIAL);
  Step(4);  // initialised, then the first interstitial loads by itself
  ASSERT_TRUE(Ads::IsLoaded(AdType::INTERSTITIAL));
  Kill();
  Click("HUD/DeadPanel/Ad");
  EXPECT_TRUE(Body().isPlayAds);
  EXPECT_TRUE(Ads::interstitialShowing());
  Ads::CloseInterstitial();
  Step();
  EXPECT_FALSE(Body().isPlayAds);
  EXPECT_FALSE(Body().isInter);
}

TEST_F(GameEndings, WithNoAdReadyTheAdButtonSaysSoAndChangesNothing) {
  Kill();
  Click("HUD/DeadPanel/Ad");
  EXPECT_FALSE(Body().isPlayAds);
  EXPECT_EQ(log.Count(LogLevel::Info, "No ad is ready to show"), 1);
}

// The post-effect tick is loaded from its state when the HUD starts (the scene's only caller of LoadPost).
TEST(GameHudStart, ThePostEffectTickIsLoadedWhenTheHudStarts) {
  Engine engine;
  content::RegisterScenes(engine);
  Settings::Set("data.dir", DL_DATA_DIR);
  ASSERT_TRUE(engine.LoadSceneNow(content::kGameScene));
  PostCam* post = engine.scene().FindObjectOfType<PostCam>();
  ASSERT_NE(post, nullptr);
  post->isPost = 1;  // as a stored option would leave it before the first frame
  engine.StepFrames(1);
  ASSERT_TRUE(post->imgYes);
  EXPECT_TRUE(post->imgYes->activeSelf());
  engine.Shutdown();
}

}  // namespace
}  // namespace dl::test
