/*
 * Checks the three routes by which values reach AmbrelInputs. Device messages pass through the
 * race and look gates, on-screen controls write through a forwarder that ignores both, and keys
 * arrive through an ActionInput on the same object during a frame. The first two tests call the
 * component directly and need no engine; only the last one runs a scene.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "engine/input/ActionInput.h"
#include "engine/input/Input.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/OnScreenInputs.h"

namespace dl {
namespace {

struct GateCase {
  const char* name;
  bool isRace;
  bool cursorInputForLook;
  bool moveArrives, lookArrives, jumpArrives, sprintArrives;
};

TEST(AmbrelInputs, DeviceMessagesFollowTheRaceAndLookGates) {
  // A race stops move, look and jump but lets sprint through; switching cursor look off stops look
  // alone.
  const GateCase cases[] = {
      {"open", false, true, true, true, true, true},
      {"race", true, true, false, false, false, true},
      {"no cursor look", false, false, true, false, true, true},
      {"race and no cursor look", true, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AmbrelInputs in;
    in.isRace = c.isRace;
    in.cursorInputForLook = c.cursorInputForLook;
    in.OnMove({0.5f, 1.0f});
    in.OnLook({3.0f, -2.0f});
    in.OnJump(true);
    in.OnSprint(true);
    // The values sent are non-zero, so a blocked message cannot pass for one that arrived.
    EXPECT_EQ(in.move == Vector2(0.5f, 1.0f), c.moveArrives);
    EXPECT_EQ(in.look == Vector2(3.0f, -2.0f), c.lookArrives);
    EXPECT_EQ(in.jump, c.jumpArrives);
    EXPECT_EQ(in.sprint, c.sprintArrives);
  }
}

TEST(AmbrelInputs, OnScreenSettersIgnoreEveryGate) {
  AmbrelInputs in;
  in.isRace = true;
  in.cursorInputForLook = false;
  OnScreenInputs forwarder;
  forwarder.inputs = &in;
  // 1.4 is longer than a unit vector and must arrive unclamped.
  forwarder.VirtualMoveInput({0.0f, 1.4f});
  forwarder.VirtualLookInput({1.0f, 1.0f});
  forwarder.VirtualJumpInput(true);
  forwarder.VirtualSprintInput(true);
  EXPECT_EQ(in.move, Vector2(0.0f, 1.4f));
  EXPECT_EQ(in.look, Vector2(1.0f, 1.0f));
  EXPECT_TRUE(in.jump);
  EXPECT_TRUE(in.sprint);
}

class AmbrelInputsDevice : public test::EngineTest {};

TEST_F(AmbrelInputsDevice, KeysReachTheValuesThroughTheActionInput) {
  SceneObject& player = Make("Player");
  auto& in = player.AddComponent<AmbrelInputs>();
  player.AddComponent<ActionInput>();
  Input::SetKeyState(KeyCode::W, true);
  Input::SetKeyState(KeyCode::Space, true);
  Step();
  EXPECT_EQ(in.move, Vector2(0.0f, 1.0f));
  EXPECT_TRUE(in.jump);
  // Releasing the key has to send a zero move, or the last direction would stick.
  Input::SetKeyState(KeyCode::W, false);
  Step();
  EXPECT_EQ(in.move, Vector2(0.0f, 0.0f));
}

}  // namespace
}  // namespace dl
