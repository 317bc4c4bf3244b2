/*
 * Follows look input from the mouse or a finger to the values CameraRig reads. TouchLook smooths
 * drags into the static TouchDist, and PlayerController answers the rig's axis queries: the raw
 * mouse axis without a touch, TouchDist divided by the sensitivity with one. That sensitivity is
 * kept under the "Sen" key and tied to a slider, so tests store the key before MakeController,
 * whose Step loads it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/EngineFixture.h"
#include "engine/camrig/CameraRig.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Slider.h"
#include "game/player/PlayerController.h"
#include "game/player/TouchLook.h"

namespace dl {
namespace {

class LookTest : public test::EngineTest {
 protected:
  // TouchDist is static and outlives each test's scene, so a value left by one test would leak
  // into the next.
  void SetUp() override { TouchLook::TouchDist = {0, 0}; }

  /// The controller with a slider bound to SetSen, as the scene has it.
  PlayerController& MakeController(float sliderMin = 0.5f) {
    SceneObject& o = Make("PlayerController");
    auto& slider = o.AddComponent<Slider>();
    slider.SetMinValue(sliderMin);
    slider.SetMaxValue(10);
    auto& pc = o.AddComponent<PlayerController>();
    pc.sensitivitySlider = &slider;
    // Bound before the Step, so the controller's first frame already works with a connected
    // slider. Slider and controller share one object and are destroyed together, which keeps the
    // captured reference valid.
    slider.onValueChanged.AddListener([&pc](float v) { pc.SetSen(v); });
    Step();
    return pc;
  }
  PointerEventData Drag(Vector2 delta) {
    PointerEventData e;
    e.pointerId = 1;
    e.delta = delta;
    return e;
  }
};

TEST_F(LookTest, WithoutTouchesTheMouseAxesDriveTheLookUnscaled) {
  Prefs::SetFloat("Sen", 6);
  MakeController();
  EXPECT_TRUE(CameraRig::HasCustomAxisProvider());
  // A decoy: if it were used, the look would be 9 / 6 = 1.5, and a scaled mouse would give 4 / 6.
  // Only the raw 4 and -2 pass.
  TouchLook::TouchDist = {9, 9};
  Input::SetAxisValue("Mouse X", 4);
  Input::SetAxisValue("Mouse Y", -2);
  Step();
  EXPECT_FLOAT_EQ(CameraRig::GetInputAxis("Mouse X"), 4);
  EXPECT_FLOAT_EQ(CameraRig::GetInputAxis("Mouse Y"), -2);
}

TEST_F(LookTest, WithATouchTheLookIsTouchDistOverTheSensitivity) {
  struct Case {
    float stored;
    float x, y;
  };
  // With TouchDist (6, -3), a sensitivity of 3 gives 2 and -1, and 6 gives 1 and -0.5.
  for (const Case c : {Case{3, 2, -1}, Case{6, 1, -0.5f}}) {
    SCOPED_TRACE(c.stored);
    Prefs::SetFloat("Sen", c.stored);
    auto& pc = MakeController();
    Input::BeginTouch(0, {100, 100});
    // Nonzero on purpose: a touch must take precedence over the mouse.
    Input::SetAxisValue("Mouse X", 4);
    Step();
    TouchLook::TouchDist = {6, -3};
    EXPECT_FLOAT_EQ(pc.HandleAxisInputDelegate("Mouse X"), c.x);
    EXPECT_FLOAT_EQ(CameraRig::GetInputAxis("Mouse Y"), c.y);
    Input::EndTouch(0);
    Step(2);
    // The next case makes its own controller and registers it with the rig, so this one has to be
    // gone first.
    scene().Destroy(&pc.gameObject());
    Step();
  }
}

TEST_F(LookTest, ATouchOnTheStickAloneGivesNoLookAfterARelease) {
  MakeController();
  auto& panel = Make("LookPanel").AddComponent<TouchLook>();
  auto drag = Drag({10, 0});
  panel.OnPointerDown(drag);
  panel.OnDrag(drag);
  // The release zeroes TouchDist. The later touch outside the panel still selects the touch
  // branch, which then yields 0.
  panel.OnPointerUp(drag);
  Input::BeginTouch(3, {50, 50});  // a finger resting on the move stick
  Step();
  EXPECT_FLOAT_EQ(CameraRig::GetInputAxis("Mouse X"), 0);
}

TEST_F(LookTest, UnknownAxisLogsEachTimeAndGivesZero) {
  auto& pc = MakeController();
  EXPECT_EQ(pc.HandleAxisInputDelegate("Fire1"), 0.0f);
  EXPECT_EQ(pc.HandleAxisInputDelegate("Fire1"), 0.0f);
  EXPECT_EQ(log.Count(LogLevel::Error, "Input <Fire1> not recognyzed."), 2);
}

TEST_F(LookTest, SensitivityIsLoadedShownAndStored) {
  Prefs::SetFloat("Sen", 4.5f);
  auto& pc = MakeController();
  EXPECT_FLOAT_EQ(pc.touchSensitivity, 4.5f);
  EXPECT_FLOAT_EQ(pc.sensitivitySlider->value(), 4.5f);
  // Goes the whole way round: the slider's listener calls SetSen, which updates the field and
  // stores the value.
  pc.sensitivitySlider->SetValue(7);
  EXPECT_FLOAT_EQ(pc.touchSensitivity, 7);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Sen", 0), 7);
}

TEST_F(LookTest, MissingSensitivityDefaultsToThree) {
  Prefs::DeleteKey("Sen");
  auto& pc = MakeController();
  EXPECT_FLOAT_EQ(pc.touchSensitivity, 3);
}

TEST_F(LookTest, ZeroOrNegativeSensitivityIsClampedToTheSliderMinimum) {
  // NaN is included because it compares false with everything, so a test for "zero or less" would
  // let it through.
  for (float bad : {0.0f, -2.0f, std::nanf("")}) {
    SCOPED_TRACE(bad);
    Prefs::SetFloat("Sen", bad);
    auto& pc = MakeController(0.5f);
    EXPECT_FLOAT_EQ(pc.touchSensitivity, 0.5f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Sen", 0), 0.5f) << "the clamped value is stored back";
    pc.SetSen(bad);
    EXPECT_FLOAT_EQ(pc.touchSensitivity, 0.5f);
    Input::BeginTouch(0, {1, 1});
    Step();
    TouchLook::TouchDist = {1, 1};
    // Dividing by an unclamped 0 or NaN would hand the camera an infinite or undefined angle.
    EXPECT_TRUE(std::isfinite(CameraRig::GetInputAxis("Mouse X")));
    Input::EndTouch(0);
    Step(2);
    scene().Destroy(&pc.gameObject());
    Step();
  }
  // Two warnings for each of the three bad values: one on loading, one from the direct SetSen
  // call.
  EXPECT_EQ(log.Count(LogLevel::Warning, "not above 0"), 6);
}

TEST_F(LookTest, SliderWhoseMinimumIsZeroStillKeepsTheDivisorPositive) {
  Prefs::SetFloat("Sen", 0);
  // With a slider minimum of 0, clamping to the slider is not enough, so the controller's own
  // lower bound applies.
  auto& pc = MakeController(0.0f);
  EXPECT_FLOAT_EQ(pc.touchSensitivity, PlayerController::kMinSensitivity);
}

TEST_F(LookTest, DragSmoothingReleaseAndRestart) {
  auto& panel = Make("LookPanel").AddComponent<TouchLook>();
  auto d = Drag({10, -4});
  panel.OnPointerDown(d);
  EXPECT_TRUE(panel.Pressed);
  panel.OnDrag(d);
  // Each drag averages the last smoothed value with the new delta: (0 + 10) / 2 = 5, then (5 + 10)
  // / 2 = 7.5.
  EXPECT_EQ(TouchLook::TouchDist, Vector2(5, -2));
  panel.OnDrag(d);
  EXPECT_EQ(TouchLook::TouchDist, Vector2(7.5f, -3));
  panel.OnPointerUp(d);
  EXPECT_EQ(TouchLook::TouchDist, Vector2(0, 0));
  EXPECT_FALSE(panel.Pressed);
  auto still = Drag({0, 0});
  panel.OnPointerDown(still);
  panel.OnDrag(still);
  // The release cleared TouchDist but not the smoothed value behind it, so a drag of zero gives
  // 7.5 / 2 = 3.75.
  EXPECT_EQ(TouchLook::TouchDist, Vector2(3.75f, -1.5f)) << "the smoothing starts from the last value";
}

TEST_F(LookTest, StillFingerZeroStopsTheLookAtTheNextPhysicsStep) {
  auto& panel = Make("LookPanel").AddComponent<TouchLook>();
  Input::BeginTouch(0, {10, 10});
  Input::BeginTouch(1, {500, 500});
  Step();
  auto d = Drag({20, 0});
  panel.OnPointerDown(d);
  // Finger 0 moves: the look stays.
  Input::MoveTouch(0, {15, 10});
  panel.OnDrag(d);
  Step();
  EXPECT_EQ(TouchLook::TouchDist, Vector2(10, 0));
  // Finger 0 rests, finger 1 drags the panel: the next physics step zeroes the look.
  Input::MoveTouch(1, {520, 500});
  Step();
  // This drag makes TouchDist nonzero again, so the zero below can only come from the step that
  // follows, where finger 0 is at rest.
  panel.OnDrag(d);
  Step();
  EXPECT_EQ(TouchLook::TouchDist, Vector2(0, 0));
}

}  // namespace
}  // namespace dl
