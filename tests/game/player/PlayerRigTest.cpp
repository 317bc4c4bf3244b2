/*
 * Loads the complete player rig with sample pick-ups as a scene and checks it from both ends. Some
 * tests look at the wiring: button order, the camera's place in the hierarchy, stick size and
 * slider range. The others feed in keys, touches, clicks or mouse axes, step the engine and read
 * the resulting position, speed, wallet or camera angle. All of them rely on SetUp having loaded
 * the scene and run a few frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/PlayerRig.h"
#include "engine/camrig/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/PlayerController.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/HeadTrigger.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"
#include "game/player/UIVirtualJoystick.h"
#include "support/EngineFixture.h"

namespace dl {
namespace {

// The rig and the sample pick-ups loaded as a scene, the way the game scene builds them.
class PlayerRigTest : public test::EngineTest {
 protected:
  void SetUp() override {
    // The builder runs inside LoadSceneNow, and only then is rig filled. It captures the fixture,
    // so the pointers it stores there belong to the loaded scene.
    engine.RegisterScene(0, "Rig", [this](Scene& s) {
      SceneObject& world = s.CreateObject("World");
      content::PlayerRigOptions o;
      o.worldRoot = &world.transform();
      o.scoreMoney = 250;
      rig = content::BuildPlayerRig(s, o);
      content::BuildPickupSamples(s, &world.transform());
    });
    ASSERT_TRUE(engine.LoadSceneNow(0));
    // Tests read results such as hub->hitObject without stepping first, so the hub needs frames
    // here to cast its ray.
    Step(3);
  }
  content::PlayerRig rig;
};

TEST_F(PlayerRigTest, ContextButtonsSitAtTheirPathsInTheHubsOrder) {
  const char* names[] = {"Interact", "Sack", "Reload", "Drag", "Fix", "Attack", "Dismount", "Drop"};
  // ASSERT rather than EXPECT, because the loop below indexes up to 7 and must not run on a
  // shorter array.
  ASSERT_EQ(rig.hub->objInfoButton.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    SceneObject* o = scene().Find(std::string("HUD/Buttons/") + names[i]);
    ASSERT_NE(o, nullptr) << names[i];
    EXPECT_EQ(o->GetComponent<Button>(), rig.hub->objInfoButton[static_cast<size_t>(i)].get()) << names[i];
  }
  EXPECT_EQ(rig.hub->scoreTextMoney->text, "250$");
}

TEST_F(PlayerRigTest, MainCameraLivesInTheViewPointWithTheHub) {
  Camera* main = Camera::main();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->gameObject().Path(), "Player/ViewPoint/Main Camera/View");
  ASSERT_NE(main->gameObject().ParentObject(), nullptr);
  // The hub sits on the camera's parent, so deactivating the camera's own object leaves the hub
  // running.
  EXPECT_EQ(main->gameObject().ParentObject()->GetComponent<Interactive>(), rig.hub);
  EXPECT_EQ(rig.body->objPlayerCam.get(), &main->gameObject()) << "a monitor switches the view off, not the hub";
  EXPECT_EQ(rig.hub->Player.get(), rig.body);
  EXPECT_EQ(scene().FindWithTag("Head")->GetComponent<HeadTrigger>()->_Interactive.get(), rig.hub);
}

TEST_F(PlayerRigTest, StickContainerIsLargeEnoughAndSensitivityStaysPositive) {
  EXPECT_GE(rig.stick->containerRect->rect().width, 400.0f);
  EXPECT_GE(rig.stick->containerRect->rect().height, 400.0f);
  // The look is divided by the sensitivity, so the slider must not be able to reach 0.
  EXPECT_GT(rig.look->sensitivitySlider->minValue(), 0.0f);
}

TEST_F(PlayerRigTest, HoldingWMovesThePlayerForward) {
  const Vector3 start = rig.player->transform().position();
  Input::SetKeyState(KeyCode::W, true);
  StepSeconds(2.0f);
  Input::SetKeyState(KeyCode::W, false);
  const Vector3 p = rig.player->transform().position();
  // A loose lower bound, 1.25 units per second on average, which leaves room for the run-up from
  // standing.
  EXPECT_GT(p.z - start.z, 2.5f);
  EXPECT_NEAR(p.x, start.x, 0.05f);
  EXPECT_NEAR(p.y, start.y, 0.05f) << "the ground holds the body";
  EXPECT_TRUE(rig.body->Grounded);
}

TEST_F(PlayerRigTest, LookingAtTheBondAndPressingETakesIt) {
  // Written after the scene was loaded, so the 5 below shows that the wallet is read when the bond
  // is taken.
  Prefs::SetInt("Bond", 4);
  ASSERT_NE(rig.hub->hitObject.get(), nullptr);
  EXPECT_EQ(rig.hub->hitObject->name(), "Bond");
  EXPECT_TRUE(rig.hub->IsButtonShown(Interactive::kBtnInteract));
  Input::SetKeyState(KeyCode::E, true);
  Step();
  Input::SetKeyState(KeyCode::E, false);
  Step();
  EXPECT_EQ(Prefs::GetInt("Bond", 0), 5);
  EXPECT_EQ(scene().Find("World/Bond"), nullptr);
}

TEST_F(PlayerRigTest, ClickingTheInteractButtonTakesTheBond) {
  Prefs::SetInt("Bond", 0);
  ASSERT_TRUE(EventSystem::Click(*scene().Find("HUD/Buttons/Interact")));
  // The click only sets the latch. The bond is taken in a frame after it.
  Step(2);
  EXPECT_EQ(Prefs::GetInt("Bond", 0), 1);
}

TEST_F(PlayerRigTest, HalfStickDeflectionRunsAtFour) {
  Input::BeginTouch(0, {200, 200});
  // The stick needs a frame with the finger at its starting point, since the deflection is
  // measured from there.
  Step();
  Input::MoveTouch(0, {230, 200});  // 30 of 420 units, times 7: half deflection
  Step();
  EXPECT_NEAR(rig.body->_joystickMagnitude, 0.5f, 1e-3f);
  EXPECT_NEAR(rig.inputs->move.x, 0.5f, 1e-3f);
  // The speed builds up gradually, so it is checked only after it has had time to settle.
  StepSeconds(3.0f);
  EXPECT_NEAR(rig.body->_speed, 4.0f, 1e-2f);
  Input::EndTouch(0);
  Step(2);
  EXPECT_EQ(rig.inputs->move, Vector2(0, 0));
  EXPECT_EQ(rig.body->_joystickMagnitude, 0.0f);
}

TEST_F(PlayerRigTest, MouseLookTurnsTheCameraThroughTheProvider) {
  Input::SetAxisValue("Mouse X", 1.0f);
  StepSeconds(0.5f);
  Input::SetAxisValue("Mouse X", 0.0f);
  Step();
  const float yaw = Camera::main()->transform().eulerAngles().y;
  // Half a second at full axis should turn about 150 degrees. Euler angles wrap at 360, so a turn
  // the other way would read 210; DeltaAngle makes that -150 and fabs accepts either direction.
  EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(0.0f, yaw)), 150.0f, 10.0f);
}

}  // namespace
}  // namespace dl
