/*
 * Checks the static Input and Cursor state as game code sees it from frame to frame. Tests inject
 * keys, mouse, touches or axis values, step the engine, then read the result; injected events take
 * effect in the next frame, where edges such as key down last for that frame alone. Some tests
 * read through a component inside the frame, to compare fixed steps with the update. Others create
 * a second Engine, which starts with input and cursor state of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

// Reads the input from inside the frame: every fixed step and the update.
class Probe : public Behaviour {
 public:
  KeyCode key = KeyCode::W;
  std::vector<std::string> seen;
  void OnFixedUpdate() override { Note("fixed"); }
  void OnUpdate() override { Note("update"); }

 private:
  // Builds one entry per callback, such as "fixed:downheld:touches=0". A key that is neither held
  // nor at an edge leaves the middle part empty, as in "fixed::touches=0".
  void Note(const char* where) {
    std::string s = std::string(where) + ":";
    if (Input::GetKeyDown(key)) s += "down";
    if (Input::GetKey(key)) s += "held";
    if (Input::GetKeyUp(key)) s += "up";
    s += ":touches=" + std::to_string(Input::touchCount());
    seen.push_back(s);
  }
};

class InputTest : public EngineTest {};

TEST_F(InputTest, KeyDownAndUpLastExactlyOneFrameForEveryReaderOfIt) {
  auto& probe = Make("Probe").AddComponent<Probe>();
  Input::SetKeyState(KeyCode::W, true);
  // The first fixed step must not use up the edge: both fixed steps and the update that follows
  // them see the same press.
  Step(1, 0.04f);  // two fixed steps and an update in this frame
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"fixed:downheld:touches=0", "fixed:downheld:touches=0",
                                                  "update:downheld:touches=0"}));
  probe.seen.clear();
  Step(1, 0.02f);
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"fixed:held:touches=0", "update:held:touches=0"}));
  probe.seen.clear();
  Input::SetKeyState(KeyCode::W, false);
  Step(1, 0.02f);
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"fixed:up:touches=0", "update:up:touches=0"}));
  probe.seen.clear();
  Step(1, 0.02f);
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"fixed::touches=0", "update::touches=0"}));
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesStillShowBothEdges) {
  // Down and up arrive before one frame. Both edges are kept for it, while the held state is
  // already the final one, so GetKey is false.
  Input::SetKeyState(KeyCode::E, true);
  Input::SetKeyState(KeyCode::E, false);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
  EXPECT_FALSE(Input::GetKey(KeyCode::E));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::E));
}

TEST_F(InputTest, RepeatingTheHeldStateIsNoNewPress) {
  Input::SetKeyState(KeyCode::Space, true);
  Step();
  Input::SetKeyState(KeyCode::Space, true);
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, AnyKeyCountsKeysAndMouseButtonsButNotTouches) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; they act on the
    // static Input.
    void (*inject)();
    bool expected;
  };
  const Case cases[] = {
      {"key", [] { Input::SetKeyState(KeyCode::Tab, true); }, true},
      {"mouse button", [] { Input::SetMouseButton(1, true); }, true},
      {"touch", [] { Input::BeginTouch(0, {10, 10}); }, false},
      {"mouse move", [] { Input::SetMouse({5, 5}); }, false},
  };
  for (const auto& c : cases) {
    // Built inside the loop and destroyed at its end, so a key held by one case cannot leak into
    // the next. It must exist before the injection, which has to reach this engine and not the
    // fixture's.
    Engine fresh;  // each case from a clean input state
    c.inject();
    fresh.Step(1.0f / 60.0f);
    EXPECT_EQ(Input::anyKeyDown(), c.expected) << c.what;
    EXPECT_EQ(Input::anyKey(), c.expected) << c.what;
    fresh.Step(1.0f / 60.0f);
    EXPECT_FALSE(Input::anyKeyDown()) << c.what << ": the edge lasts one frame";
  }
}

TEST_F(InputTest, MouseButtonsAreTheMouseKeys) {
  Input::SetMouseButton(0, true);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  Input::SetMouseButton(0, false);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

// Lower-case "e" is accepted for E, and a single digit stands for its Alpha key. "None" and the
// empty string give no key, and "10" is not read as a digit.
TEST_F(InputTest, KeyNamesOfTheInputScriptResolve) {
  struct Case {
    const char* name;
    std::optional<KeyCode> key;
  };
  const Case cases[] = {
      {"W", KeyCode::W},           {"e", KeyCode::E},           {"Space", KeyCode::Space},
      {"Tab", KeyCode::Tab},       {"LeftShift", KeyCode::LeftShift}, {"Escape", KeyCode::Escape},
      {"Return", KeyCode::Return}, {"0", KeyCode::Alpha0},       {"9", KeyCode::Alpha9},
      {"Alpha5", KeyCode::Alpha5}, {"UpArrow", KeyCode::UpArrow}, {"Mouse0", KeyCode::Mouse0},
      {"None", std::nullopt},      {"", std::nullopt},           {"Spacebar", std::nullopt},
      {"10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Input::KeyFromName(c.name), c.key) << c.name;
  // A round trip over the codes from 1 up. It needs a distinct name for each code, because a name
  // shared by two codes could resolve to just one of them.
  for (int i = 1; i < kKeyCodeCount; ++i) {
    auto k = static_cast<KeyCode>(i);
    EXPECT_EQ(Input::KeyFromName(KeyCodeName(k)), k) << KeyCodeName(k);
  }
}

TEST_F(InputTest, TouchPhasesFollowTheFingerFrameByFrame) {
  auto phases = [] {
    std::string s;
    for (int i = 0; i < Input::touchCount(); ++i) {
      Touch t = Input::GetTouch(i);
      // Indexed by the numeric value of the phase, so the order here has to match the order of
      // TouchPhase.
      const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
      s += std::to_string(t.fingerId) + ":" + names[static_cast<int>(t.phase)] + "(" +
           std::to_string(static_cast<int>(t.deltaPosition.x)) + "," +
           std::to_string(static_cast<int>(t.deltaPosition.y)) + ") ";
    }
    return s;
  };
  Input::BeginTouch(0, {100, 200});
  Step();
  EXPECT_EQ(phases(), "0:Began(0,0) ");
  Step();
  EXPECT_EQ(phases(), "0:Stationary(0,0) ");
  // The delta is the movement since the last frame: from (100,200) to (130,190) is (30,-10). The
  // finger that began first stays first in the list.
  Input::MoveTouch(0, {130, 190});
  Input::BeginTouch(3, {400, 400});
  Step();
  EXPECT_EQ(phases(), "0:Moved(30,-10) 3:Began(0,0) ");
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(130, 190));
  // The end carries a position of its own, so the last frame still reports a movement: 135 - 130 =
  // 5.
  Input::EndTouch(0, {135, 190});
  Input::CancelTouch(3);
  Step();
  EXPECT_EQ(phases(), "0:Ended(5,0) 3:Canceled(0,0) ");
  // Ended and cancelled touches stay readable for one frame, then leave the list.
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapBetweenTwoFramesShowsBeganThenEnded) {
  // A touch has one phase per frame, so the end has to wait a frame for Began to be seen. Keys
  // differ: both their edges show in the same frame.
  Input::BeginTouch(1, {50, 50});
  Input::EndTouch(1);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchesAreReadableInFixedSteps) {
  auto& probe = Make("Probe").AddComponent<Probe>();
  Input::BeginTouch(0, {1, 1});
  Step(1, 0.02f);
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"fixed::touches=1", "update::touches=1"}));
}

TEST_F(InputTest, TheMouseIsNeverATouch) {
  Input::SetMouse({200, 300});
  // The button goes down through SetMouseButton and up through the pointer event with id -1, so
  // both routes must act on the same button state.
  Input::SetMouseButton(0, true);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  // A mouse pointer fed the way the runner does it moves the mouse, not a finger.
  EventSystem::InjectPointer(-1, PointerPhase::Move, {250, 300});
  EventSystem::InjectPointer(-1, PointerPhase::Up, {250, 300});
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), Vector3(250, 300, 0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // A finger does not move the mouse either.
  EventSystem::InjectPointer(0, PointerPhase::Down, {10, 10});
  Step();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::mousePosition(), Vector3(250, 300, 0));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, ThePrimaryPointerIsTheFirstFingerElseTheMouse) {
  // The mouse position set here must survive the touches below, because it is the fallback once
  // they are gone.
  Input::SetMouse({5, 6});
  Step();
  EXPECT_EQ(Input::pointerPosition(), Vector3(5, 6, 0));
  EXPECT_FALSE(Input::pointerPressed());
  // Finger 2 goes down before finger 1, so order of arrival decides and not the lower id.
  Input::BeginTouch(2, {100, 100});
  Input::BeginTouch(1, {300, 300});
  Step();
  EXPECT_EQ(Input::pointerPosition(), Vector3(100, 100, 0)) << "the first finger down, whatever its id";
  EXPECT_TRUE(Input::pointerPressed());
  EXPECT_FALSE(Input::GetMouseButton(0)) << "a finger never presses the mouse";
  // In the next frame the two touches are still listed as ended, so pressed cannot simply mean
  // that a touch exists.
  Input::EndTouch(2);
  Input::EndTouch(1);
  Step();
  EXPECT_FALSE(Input::pointerPressed()) << "ending fingers press nothing";
  // The ended touches are gone after this frame, and the pointer falls back to the mouse.
  Step();
  EXPECT_EQ(Input::pointerPosition(), Vector3(5, 6, 0));
  Input::SetMouseButton(0, true);
  Step();
  EXPECT_TRUE(Input::pointerPressed());
}

TEST_F(InputTest, MouseAxesAreTheFrameMovementTimesATenth) {
  Input::SetMouse({100, 100});  // the first report is not a movement
  Step();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  // Movement (30,-20) times 0.1 gives 3 and -2. With no new report the following frame reads 0, as
  // the delta belongs to one frame.
  Input::SetMouse({130, 80});
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -2.0f);
  EXPECT_EQ(Input::mouseDelta(), Vector2(30, -20));
  Step();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  // Relative motion (a locked cursor) counts without moving the position.
  Input::AddMouseMotion({10, 0});
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
  EXPECT_EQ(Input::mousePosition(), Vector3(130, 80, 0));
}

TEST_F(InputTest, InjectedAxisValuesAreHeldUntilChanged) {
  // An injected value is taken as it is, without the factor of a tenth, and it does not fall to
  // zero after a frame as a real movement does.
  Input::SetAxisValue("Mouse X", 4.0f);
  Step(3);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4.0f);
  Input::SetAxisValue("Mouse X", 0.0f);
  Step();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  Input::RegisterAxis("Throttle");  // an axis beyond the built-in ones exists once registered
  Input::SetAxisValue("Throttle", 0.25f);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0.25f);
  // On the keyboard axes an injected value counts at once, unsmoothed, on top of the keys.
  Input::SetAxisValue("Horizontal", -1.0f);
  Step();
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  // The raw value is 1 from the key plus 0.5, limited to 1. The smoothed key part has risen for
  // one frame of 1/60 s at 3 per second, which is 0.05, so the sum is 0.55.
  Input::SetAxisValue("Horizontal", 0.5f);
  Input::SetKeyState(KeyCode::D, true);
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f) << "clamped";
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.55f, 1e-5f) << "the keys' smoothed 0.05 plus 0.5";
}

TEST_F(InputTest, HorizontalAndVerticalComeFromLettersAndArrows) {
  struct Case {
    KeyCode key;
    const char* axis;
    float raw;
  };
  const Case cases[] = {
      {KeyCode::D, "Horizontal", 1},  {KeyCode::RightArrow, "Horizontal", 1}, {KeyCode::A, "Horizontal", -1},
      {KeyCode::LeftArrow, "Horizontal", -1}, {KeyCode::W, "Vertical", 1},    {KeyCode::UpArrow, "Vertical", 1},
      {KeyCode::S, "Vertical", -1},   {KeyCode::DownArrow, "Vertical", -1},
  };
  for (const auto& c : cases) {
    Input::SetKeyState(c.key, true);
    Step();
    EXPECT_EQ(Input::GetAxisRaw(c.axis), c.raw) << KeyCodeName(c.key);
    // The raw axis drops to 0 in the very next frame. The release also keeps one case from adding
    // to the next.
    Input::SetKeyState(c.key, false);
    Step();
    EXPECT_EQ(Input::GetAxisRaw(c.axis), 0.0f) << KeyCodeName(c.key);
  }
  Input::SetKeyState(KeyCode::A, true);
  Input::SetKeyState(KeyCode::D, true);
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f) << "opposite keys cancel";
}

TEST_F(InputTest, SmoothedAxisRisesAtThreePerSecondAndSnapsOnReversal) {
  Input::SetKeyState(KeyCode::D, true);
  Step(1, 0.1f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);
  // 0.3 plus 3 x 0.3 would be 1.2, so the axis stops at 1.
  Step(3, 0.1f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  // Reversing goes through zero at once, then moves on.
  Input::SetKeyState(KeyCode::D, false);
  Input::SetKeyState(KeyCode::A, true);
  // From 1 the value goes to 0 and then moves 0.3 the other way within this one frame. Without the
  // snap it would read 0.7.
  Step(1, 0.1f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f);
  // Letting go falls back at three per second.
  Input::SetKeyState(KeyCode::A, false);
  Step(1, 0.05f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.15f, 1e-5f);
  // Unscaled time: a paused game still smooths.
  Time::SetTimeScale(0.0f);
  // -0.3 rose to -0.15 in the step before, and another 0.05 s at 3 per second reaches 0. The exact
  // comparison means that the fall stops at zero.
  Step(1, 0.05f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, UnknownAxisLogsOnceAndReadsZero) {
  Step();
  // Both getters report the unknown name, yet one error is expected for the two reads.
  EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
  EXPECT_EQ(log.Count(LogLevel::Error, "\"Jump\""), 1);
}

TEST_F(InputTest, InjectingAnUnknownAxisIsRefusedAndKeepsNothing) {
  // A script may name any number of axes: only the known ones are kept.
  for (const char* name : {"Jump", "mouse x", "Mouse X "}) Input::SetAxisValue(name, 1.0f);
  Step();
  EXPECT_EQ(log.Count(LogLevel::Warning, "no such axis"), 3);
  EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
  EXPECT_EQ(log.Count(LogLevel::Error, "\"Jump\" is not set up"), 1) << "the refused name was not kept as an axis";
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "names are exact";
}

TEST_F(InputTest, BadInputIsLoggedAndChangesNothing) {
  // The seven calls before the step are refused with one warning each. The two bad reads below,
  // GetTouch without a touch and GetKey with a negative code, bring the count to 9.
  Input::BeginTouch(-1, {0, 0});
  Input::MoveTouch(7, {0, 0});
  Input::EndTouch(7);
  Input::SetMouseButton(3, true);
  // A refused position must not count as a first mouse report either, which is why mousePresent
  // stays false.
  Input::SetMouse({NAN, 0});
  Input::SetAxisValue("Mouse X", INFINITY);
  Input::SetKeyState(static_cast<KeyCode>(999), true);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::anyKey());
  EXPECT_FALSE(Input::mousePresent());
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  // Reading a touch that is not there gives a default one with finger id 0, so the id alone cannot
  // tell whether a touch exists.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(-4)));
  EXPECT_EQ(log.Count(LogLevel::Warning), 9);
}

TEST_F(InputTest, CursorStartsFreeAndVisibleInEveryEngine) {
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  EXPECT_TRUE(Cursor::visible());
  Cursor::SetLockState(CursorLockMode::Locked);
  Cursor::SetVisible(false);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
  EXPECT_FALSE(Cursor::visible());
  {
    // The cursor state belongs to the engine. The block ends this engine's life before the last
    // check, which must find the outer engine's lock again.
    Engine other;
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible());
  }
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
}

}  // namespace
}  // namespace dl::test
