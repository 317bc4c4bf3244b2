// The end camera: the glide to targetX, the menu button and the way back to the menu.
#include <gtest/gtest.h>

#include "HandsFixture.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "game/player/CameraMoving.h"

namespace dl::test::hands {
namespace {

// Build() wires everything while the camera object is inactive, and Start() activates it. Tests
// can therefore tell what happens on activation from what happens on later frames.
class EndCamera : public EngineTest {
 protected:
  /// The end camera starts switched off, as in the scene; Start() switches it on at x.
  void Build(float x) {
    body = &Make("Player").AddComponent<Body>();
    button = &Make("MenuButton");
    button->SetActive(false);
    camObject = &Make("EndCamera");
    camObject->transform().SetPosition({x, 2, 3});
    // Switched off before the component is added, so that btnMenu and Player are set by the time
    // it starts.
    camObject->SetActive(false);
    mover = &camObject->AddComponent<CameraMoving>();
    mover->btnMenu = button;
    mover->Player = body;
  }
  void Start() { camObject->SetActive(true); }
  // The time scale is global, so the zero set by the pause test would otherwise carry over into
  // later tests.
  void TearDown() override {
    Time::SetTimeScale(1);
    EngineTest::TearDown();
  }

  Body* body = nullptr;
  SceneObject* button = nullptr;
  SceneObject* camObject = nullptr;
  CameraMoving* mover = nullptr;
};

TEST_F(EndCamera, FromFourTheMenuButtonShowsAfterSixSecondsAndStays) {
  Build(4);
  Step();
  EXPECT_FALSE(body->isBlockADS);  // nothing happens while the camera is off
  Start();
  // No frame has run since Start(), so aiming is blocked by the activation itself.
  EXPECT_TRUE(body->isBlockADS);
  StepSeconds(5.9f);
  // The camera moves one unit a second: 4 + 5.9 = 9.9.
  EXPECT_NEAR(camObject->transform().position().x, 9.9f, 0.02f);
  EXPECT_FALSE(button->activeSelf());
  EXPECT_FALSE(mover->isWin);
  StepSeconds(0.2f);
  // After 6.1 seconds an unchecked glide would stand at 10.1; it has to stop exactly on the
  // target.
  EXPECT_FLOAT_EQ(camObject->transform().position().x, 10);
  EXPECT_FLOAT_EQ(camObject->transform().position().y, 2);
  EXPECT_FLOAT_EQ(camObject->transform().position().z, 3);
  EXPECT_TRUE(mover->isWin);
  EXPECT_TRUE(button->activeSelf());
  button->SetActive(false);
  Step();
  EXPECT_TRUE(button->activeSelf());  // shown again every frame
}

TEST_F(EndCamera, PausedGameTimeHoldsTheCamera) {
  Build(4);
  Start();
  Step();
  // Taken after one frame of movement, so the pause is tested in mid-glide.
  const float x = camObject->transform().position().x;
  Time::SetTimeScale(0);
  Step(120);
  EXPECT_FLOAT_EQ(camObject->transform().position().x, x);
  EXPECT_FALSE(button->activeSelf());
}

TEST_F(EndCamera, CameraStartingAtTheTargetShowsTheButtonOnItsFirstFrame) {
  Build(10);
  Start();
  Step();
  EXPECT_TRUE(mover->isWin);
  EXPECT_TRUE(button->activeSelf());
}

TEST_F(EndCamera, MenuButtonLoadsTheMenuScene) {
  engine.RegisterScene(0, "Menu", [](Scene& s) { s.CreateObject("MenuRoot"); });
  Build(4);
  Start();
  Step();
  mover->SceneMenu();
  // The scene changes on the frame after the call, here well before the glide has ended.
  Step();
  EXPECT_EQ(scene().buildIndex(), 0);
  EXPECT_NE(scene().Find("MenuRoot"), nullptr);
}

TEST_F(EndCamera, MissingBodyIsLogged) {
  SceneObject& cam = Make("EndCamera");
  cam.SetActive(false);
  // Neither reference is set, and the warning must come from the activation alone, without a
  // frame.
  cam.AddComponent<CameraMoving>();
  cam.SetActive(true);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no body (Player)"), 1);
}

}  // namespace
}  // namespace dl::test::hands
