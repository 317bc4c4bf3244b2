/*
 * Drives the on-screen stick by calling its pointer handlers directly and checks what it emits,
 * where the knob sits and which finger owns it. The fixture builds the area, base and knob, then
 * records each output and magnitude event in a list, so tests can check how many were sent as well
 * as their values. The helpers remember the last position per finger, so a gesture has to run
 * press, drag, release for the deltas to make sense. A release also emits a zero, which matters
 * when counting events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/UIVirtualJoystick.h"

namespace dl {
namespace {

// A 420-unit stick area at the bottom left of a canvas at scale 1 (canvas units are pixels), the base
// (200) anchored at the area's corner, the knob (80) centred in the base.
class StickTest : public test::EngineTest {
 protected:
  void SetUp() override {
    SceneObject& canvas = Make("HUD");
    RectTransform::GetOrAdd(canvas);
    canvas.AddComponent<Canvas>();
    SceneObject& area = Make("Stick", &canvas);
    auto& areaRect = RectTransform::GetOrAdd(area);
    areaRect.anchorMin = areaRect.anchorMax = {0, 0};
    areaRect.pivot = {0, 0};
    areaRect.sizeDelta = {420, 420};
    area.AddComponent<Image>();
    SceneObject& base = Make("Base", &area);
    auto& baseRect = RectTransform::GetOrAdd(base);
    baseRect.anchorMin = baseRect.anchorMax = {0, 0};
    baseRect.sizeDelta = {200, 200};
    base.AddComponent<Image>();
    SceneObject& knob = Make("Knob", &base);
    auto& knobRect = RectTransform::GetOrAdd(knob);
    knobRect.sizeDelta = {80, 80};
    knob.AddComponent<Image>();
    stick = &area.AddComponent<UIVirtualJoystick>();
    stick->containerRect = &areaRect;
    // The stick's baseRect is the whole touch area here; the visible 200-unit base goes into
    // backJoy.
    stick->baseRect = &areaRect;
    stick->backJoy = &baseRect;
    stick->handleRect = &knobRect;
    stick->joystickOutputEvent.AddListener([this](Vector2 v) { outputs.push_back(v); });
    stick->joystickMagnitudeEvent.AddListener([this](float m) { magnitudes.push_back(m); });
    baseObj = &base;
    knobRect_ = &knobRect;
    // One frame lets the stick start up, after which the base is hidden and no finger is held.
    Step();
  }

  PointerEventData Pointer(int id, Vector2 position, Vector2 delta = {0, 0}) {
    PointerEventData e;
    e.pointerId = id;
    e.position = position;
    e.delta = delta;
    return e;
  }
  // Stores the position so that the next DragTo can work out its delta and Up can release at the
  // same place.
  void Down(int id, Vector2 p) {
    auto e = Pointer(id, p);
    stick->OnPointerDown(e);
    last[id] = p;
  }
  void DragTo(int id, Vector2 p) {
    auto e = Pointer(id, p, p - last[id]);
    stick->OnDrag(e);
    last[id] = p;
  }
  void Up(int id) {
    auto e = Pointer(id, last[id]);
    stick->OnPointerUp(e);
  }
  // Taken from the screen rectangle. At canvas scale 1 this can be compared directly with pointer
  // positions.
  Vector2 KnobCentre() const {
    Rect r = knobRect_->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  UIVirtualJoystick* stick = nullptr;
  SceneObject* baseObj = nullptr;
  RectTransform* knobRect_ = nullptr;
  std::vector<Vector2> outputs;
  std::vector<float> magnitudes;
  // Indexed by finger id, so the helpers accept ids 0 to 3.
  Vector2 last[4];
};

TEST_F(StickTest, BaseIsHiddenUntilAFingerLands) {
  EXPECT_FALSE(baseObj->activeSelf());
  EXPECT_EQ(stick->touchId, -1);
}

// The base moves under the finger with the knob centred on it, so a press alone has no offset and
// sends no event.
TEST_F(StickTest, PressWithoutMovingShowsTheBaseAtTheFingerAndEmitsNothing) {
  Down(0, {150, 170});
  EXPECT_TRUE(baseObj->activeSelf());
  EXPECT_EQ(stick->touchId, 0);
  EXPECT_NEAR(KnobCentre().x, 150, 1e-3f);
  EXPECT_NEAR(KnobCentre().y, 170, 1e-3f);
  EXPECT_TRUE(outputs.empty());
  EXPECT_TRUE(magnitudes.empty());
}

// Output is offset / 60 without a cap, while the magnitude is capped at 1 and the knob stops 50
// units out. For (0, -120) that gives output -2, magnitude 1 and knob -50; for (36, 48), whose
// length is 60, output (0.6, 0.8) and knob (30, 40).
TEST_F(StickTest, OffsetOfASeventhOfTheContainerIsFullDeflection) {
  struct Case {
    Vector2 offset;
    Vector2 output;
    float magnitude;
    Vector2 knob;
  };
  // 420 / 7 = 60 units is full deflection; further out the output keeps growing, the magnitude stays 1.
  const Case cases[] = {{{30, 0}, {0.5f, 0}, 0.5f, {25, 0}},
                        {{60, 0}, {1, 0}, 1.0f, {50, 0}},
                        {{0, -120}, {0, -2}, 1.0f, {0, -50}},
                        {{36, 48}, {0.6f, 0.8f}, 1.0f, {30, 40}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
    // Drops the zero sent by the previous case's release, so the count of one covers this drag
    // alone.
    outputs.clear();
    magnitudes.clear();
    Down(0, {200, 200});
    DragTo(0, Vector2{200, 200} + c.offset);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_NEAR(outputs[0].x, c.output.x, 1e-4f);
    EXPECT_NEAR(outputs[0].y, c.output.y, 1e-4f);
    EXPECT_NEAR(magnitudes[0], c.magnitude, 1e-4f);
    EXPECT_NEAR(knobRect_->anchoredPosition.x, c.knob.x, 1e-3f);
    EXPECT_NEAR(knobRect_->anchoredPosition.y, c.knob.y, 1e-3f);
    // The release recentres the knob. Without it the next case would measure its offset from a
    // displaced knob.
    Up(0);
  }
}

// The knob stops at 250, so the second drag to 290 is 40 units away and gives 40 / 60. Measured
// from the press point it would be 90 / 60.
TEST_F(StickTest, OffsetIsMeasuredFromWhereTheKnobNowIs) {
  Down(0, {200, 200});
  DragTo(0, {260, 200});  // knob moves to +50
  DragTo(0, {290, 200});  // 40 units from the knob
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_NEAR(outputs[1].x, 40.0f / 60.0f, 1e-4f);
}

// The offset (18, 24) is 30 long, half of full deflection. The multiplier 2 and the inversion give
// (-0.6, -0.8), while the magnitude stays at 0.5, so neither setting touches it.
TEST_F(StickTest, InvertFlagsNegateTheOutputButNotTheMagnitude) {
  stick->invertXOutputValue = stick->invertYOutputValue = true;
  stick->magnitudeMultiplier = 2;
  Down(0, {200, 200});
  DragTo(0, {218, 224});
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_NEAR(outputs[0].x, -2 * 18 / 60.0f, 1e-4f);
  EXPECT_NEAR(outputs[0].y, -2 * 24 / 60.0f, 1e-4f);
  EXPECT_NEAR(magnitudes[0], 0.5f, 1e-4f);
}

// The first finger owns the stick until its own release. Press, drag and release of finger 1 must
// leave the owner, the event count and the knob as they were; only then does releasing finger 0
// reset everything and send the zeros.
TEST_F(StickTest, SecondFingerChangesNothing) {
  Down(0, {200, 200});
  DragTo(0, {230, 200});
  const Vector2 knob = knobRect_->anchoredPosition;
  const size_t emitted = outputs.size();
  Down(1, {100, 300});
  DragTo(1, {160, 300});
  Up(1);
  EXPECT_EQ(stick->touchId, 0);
  EXPECT_TRUE(baseObj->activeSelf());
  EXPECT_EQ(outputs.size(), emitted);
  EXPECT_EQ(knobRect_->anchoredPosition, knob);
  Up(0);
  EXPECT_EQ(stick->touchId, -1);
  EXPECT_FALSE(baseObj->activeSelf());
  EXPECT_EQ(knobRect_->anchoredPosition, Vector2(0, 0));
  EXPECT_EQ(outputs.back(), Vector2(0, 0));
  EXPECT_EQ(magnitudes.back(), 0.0f);
}

// A zero width is enough to count as no size, even with a height of 420. Full deflection is a
// fraction of that size, so there would be nothing to divide by; the whole gesture logs one error.
TEST_F(StickTest, ContainerWithoutSizeEmitsNothing) {
  stick->containerRect->sizeDelta = {0, 420};
  Down(0, {200, 200});
  DragTo(0, {230, 200});
  EXPECT_TRUE(outputs.empty());
  EXPECT_EQ(log.Count(LogLevel::Error, "containerRect has no size"), 1);
}

}  // namespace
}  // namespace dl
