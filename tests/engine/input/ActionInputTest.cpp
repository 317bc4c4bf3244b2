/*
 * Checks how raw input turns into action calls on the components of one object. The tests inject
 * keyboard, mouse or gamepad state through the static Input, step the engine, and compare the
 * calls that a recording component on the same object collected. Injection comes before the step,
 * because a change is reported by the next frame. Take empties the record, so a comparison covers
 * the calls since the previous Take.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/ActionInput.h"
#include "engine/input/Input.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

// Three decimals let a normalised diagonal compare as text: 0.70710 prints as 0.707. A negative
// zero would print as -0.000 and fail a comparison, so rest has to arrive as positive zero.
std::string Vec(Vector2 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.3f,%.3f)", static_cast<double>(v.x), static_cast<double>(v.y));
  return buf;
}

class Receiver : public Behaviour, public IActionReceiver {
 public:
  // One list for the four actions, in order of arrival, so a comparison checks order and repeats
  // as well as values.
  std::vector<std::string> calls;
  void OnMove(Vector2 v) override { calls.push_back("move" + Vec(v)); }
  void OnLook(Vector2 v) override { calls.push_back("look" + Vec(v)); }
  void OnJump(bool b) override { calls.push_back(std::string("jump:") + (b ? "1" : "0")); }
  void OnSprint(bool b) override { calls.push_back(std::string("sprint:") + (b ? "1" : "0")); }
};

// Reads what the receiver holds during the update of the same frame.
class Reader : public Behaviour {
 public:
  Receiver* receiver = nullptr;
  // Overwritten in every update, so it holds the count seen by the latest one.
  size_t seenInUpdate = 0;
  void OnUpdate() override { seenInUpdate = receiver->calls.size(); }
};

class ActionInputTest : public EngineTest {
 protected:
  // Members initialise in declaration order, and the two references below are taken from player,
  // so player has to stay first.
  SceneObject& player = Make("Player");
  Receiver& receiver = player.AddComponent<Receiver>();
  ActionInput& actions = player.AddComponent<ActionInput>();

  std::vector<std::string> Take() {
    auto c = receiver.calls;
    receiver.calls.clear();
    return c;
  }
};

TEST_F(ActionInputTest, MoveIsSentOnEachChangeAndZeroOnRelease) {
  Input::SetKeyState(KeyCode::W, true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"move(0.000,1.000)"}));
  Step(3);
  EXPECT_TRUE(Take().empty()) << "a held key is sent once";
  Input::SetKeyState(KeyCode::D, true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"move(0.707,0.707)"})) << "diagonals are normalised";
  // Both keys go up between two frames, so one zero vector is expected and no intermediate move
  // for the key released first.
  Input::SetKeyState(KeyCode::W, false);
  Input::SetKeyState(KeyCode::D, false);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"move(0.000,0.000)"}));
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(ActionInputTest, ArrowsMoveLikeLetters) {
  Input::SetKeyState(KeyCode::LeftArrow, true);
  Input::SetKeyState(KeyCode::DownArrow, true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"move(-0.707,-0.707)"}));
}

TEST_F(ActionInputTest, JumpAndSprintSendTheirReleaseToo) {
  Input::SetKeyState(KeyCode::Space, true);
  Input::SetKeyState(KeyCode::LeftShift, true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"jump:1", "sprint:1"}));
  Input::SetKeyState(KeyCode::Space, false);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"jump:0"}));
  // The shifts change over between two frames. At the next frame sprint is still held, so neither
  // a release nor a new press is sent.
  Input::SetKeyState(KeyCode::LeftShift, false);
  Input::SetKeyState(KeyCode::RightShift, true);
  Step();
  EXPECT_TRUE(Take().empty()) << "either shift sprints";
  Input::SetKeyState(KeyCode::RightShift, false);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"sprint:0"}));
}

TEST_F(ActionInputTest, LookIsTheMouseMovementAndComesToRestAtZero) {
  // The first mouse report has no earlier position to differ from, so it gives no look. The next
  // one gives 110 - 100 = 10 and 95 - 100 = -5.
  Input::SetMouse({100, 100});
  Step();
  EXPECT_TRUE(Take().empty());
  Input::SetMouse({110, 95});
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"look(10.000,-5.000)"}));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"look(0.000,0.000)"}));
}

TEST_F(ActionInputTest, GamepadDrivesTheActionsWhileKeyboardAndMouseRest) {
  GamepadState pad;
  pad.connected = true;
  // Stick values pass through unscaled: (0.5, 0.25) is shorter than 1 and is not stretched to unit
  // length.
  pad.leftStick = {0.5f, 0.25f};
  pad.rightStick = {-1.0f, 0.0f};
  pad.buttonSouth = true;
  pad.leftStickButton = true;
  Input::SetGamepad(pad);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"move(0.500,0.250)", "look(-1.000,0.000)", "jump:1", "sprint:1"}));
  // Only move changes here. Look, jump and sprint still come from the pad with the same values, so
  // they are not sent again.
  Input::SetKeyState(KeyCode::S, true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"move(0.000,-1.000)"})) << "the keyboard wins while pressed";
  // The pad keeps its deflected sticks and pressed buttons; clearing the connected flag alone has
  // to bring the four actions to rest.
  pad.connected = false;
  Input::SetGamepad(pad);
  Input::SetKeyState(KeyCode::S, false);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"move(0.000,0.000)", "look(0.000,0.000)", "jump:0", "sprint:0"}))
      << "a disconnected pad reads as rest";
}

TEST_F(ActionInputTest, ActionsArriveBeforeTheUpdatesOfTheSameFrame) {
  auto& reader = Make("Reader").AddComponent<Reader>();
  reader.receiver = &receiver;
  // A frame without input sends nothing, so the count read after the next frame comes from the
  // jump alone.
  Step();
  Input::SetKeyState(KeyCode::Space, true);
  Step();
  EXPECT_EQ(reader.seenInUpdate, 1u);
}

TEST_F(ActionInputTest, DisablingSendsTheReleaseOfWhatIsHeld) {
  Input::SetKeyState(KeyCode::W, true);
  Input::SetKeyState(KeyCode::Space, true);
  Step();
  Take();
  // The releases are expected without a step in between, so disabling sends them itself. Look and
  // sprint were at rest and get no call.
  actions.SetEnabled(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"move(0.000,0.000)", "jump:0"}));
  Step(2);
  EXPECT_TRUE(Take().empty()) << "a disabled component sends nothing";
  // The keys stayed down in Input all the while, so the first frame after enabling reports them as
  // fresh changes.
  actions.SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"move(0.000,1.000)", "jump:1"})) << "re-enabled, it starts from rest";
}

TEST_F(ActionInputTest, EveryReceiverOnTheObjectGetsItAndNoOtherObject) {
  auto& second = player.AddComponent<Receiver>();
  second.SetEnabled(false);  // messages go to the object, enabled or not
  auto& other = Make("Other").AddComponent<Receiver>();
  Input::SetKeyState(KeyCode::Space, true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"jump:1"}));
  EXPECT_EQ(second.calls, (std::vector<std::string>{"jump:1"}));
  EXPECT_TRUE(other.calls.empty());
}

}  // namespace
}  // namespace dl::test
