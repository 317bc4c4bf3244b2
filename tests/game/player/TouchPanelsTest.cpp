/*
 * Checks three touch panels that turn finger movement into input: a movement pad, a look pad that
 * feeds a camera rig, and a field that reports movement per frame. The first two get hand-made
 * pointer events passed straight to their handlers, while the field is driven by simulated touches
 * and needs a frame after each change. The numbers are picked so that panel size or screen size
 * divides out to simple fractions.
 */
#include <gtest/gtest.h>

#include "engine/camrig/VirtualCamera.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/FixedTouchField.h"
#include "game/player/FreeLookCamera.h"
#include "game/player/JoystickMove.h"
#include "support/EngineFixture.h"

namespace dl {
namespace {

// A 200 x 100 panel centred at (300, 300) on a canvas at scale 1.
class TouchPanelsTest : public test::EngineTest {
 protected:
  // The canvas is made on the first call and shared by later ones. The panel covers x 200 to 400
  // and y 250 to 350.
  SceneObject& Panel(const char* name) {
    if (!canvas) {
      canvas = &Make("HUD");
      RectTransform::GetOrAdd(*canvas);
      canvas->AddComponent<Canvas>();
    }
    SceneObject& o = Make(name, canvas);
    auto& r = RectTransform::GetOrAdd(o);
    r.anchorMin = r.anchorMax = {0, 0};
    r.anchoredPosition = {300, 300};
    r.sizeDelta = {200, 100};
    o.AddComponent<Image>();
    return o;
  }
  PointerEventData At(Vector2 p, Vector2 delta = {0, 0}, int id = 0) {
    PointerEventData e;
    e.pointerId = id;
    e.position = p;
    e.delta = delta;
    return e;
  }
  SceneObject* canvas = nullptr;
};

TEST_F(TouchPanelsTest, JoystickMoveNormalisesByItsSizeAndFallsBackToTheAxes) {
  SceneObject& pad = Panel("Pad");
  SceneObject& knob = Make("Knob", &pad);
  auto& knobRect = RectTransform::GetOrAdd(knob);
  knob.AddComponent<Image>();
  auto& stick = pad.AddComponent<JoystickMove>();
  Step();
  auto e = At({350, 325});  // (+50, +25) from the centre: a quarter of the size each way
  stick.OnPointerDown(e);
  EXPECT_NEAR(stick.InputHor(), 0.25f, 1e-5f);
  EXPECT_NEAR(stick.InputVer(), 0.25f, 1e-5f);
  EXPECT_NEAR(knobRect.anchoredPosition.x, 25.0f, 1e-4f);
  EXPECT_NEAR(knobRect.anchoredPosition.y, 12.5f, 1e-4f);
  auto far = At({800, 300});
  stick.OnDrag(far);
  EXPECT_NEAR(stick.InputHor(), 1.0f, 1e-5f) << "scaled to length 1";
  stick.OnPointerUp(far);
  EXPECT_EQ(knobRect.anchoredPosition, Vector2(0, 0));
  Input::SetAxisValue("Horizontal", -1.0f);
  Step();
  EXPECT_FLOAT_EQ(stick.InputHor(), -1.0f) << "at rest the keyboard axis answers";
}

// Movement is divided by the screen size, 72 / 720 and 128 / 1280, so a drag adds 0.1 per axis.
// Release clears the rig's axis name and value but not the running sums, so the same drag repeated
// gives 0.2.
TEST_F(TouchPanelsTest, FreeLookSumsCarryOverFromOneDragToTheNext) {
  Screen::SetSize(720, 1280);
  auto& rig = Make("FreeLook").AddComponent<VirtualCamera>();
  SceneObject& panel = Panel("LookPad");
  auto& look = panel.AddComponent<FreeLookCamera>();
  look.camFreeLook = &rig;
  Step();
  auto down = At({300, 300});
  look.OnPointerDown(down);
  EXPECT_EQ(rig.horizontalAxis.inputAxisName, "Mouse X");
  auto drag = At({372, 300}, {72, 128});
  look.OnDrag(drag);
  EXPECT_NEAR(rig.horizontalAxis.inputAxisValue, 0.1f, 1e-6f);
  EXPECT_NEAR(rig.verticalAxis.inputAxisValue, 0.1f, 1e-6f);
  look.OnPointerUp(drag);
  EXPECT_EQ(rig.horizontalAxis.inputAxisName, "");
  EXPECT_EQ(rig.horizontalAxis.inputAxisValue, 0.0f);
  look.OnPointerDown(down);
  look.OnDrag(drag);
  EXPECT_NEAR(rig.horizontalAxis.inputAxisValue, 0.2f, 1e-6f) << "nothing resets the sums";
}

// TouchDist is the change since the previous frame, not since the press: (310, 296) - (300, 300) =
// (10, -4), then zero when the finger rests.
TEST_F(TouchPanelsTest, FixedTouchFieldKeepsTheFingersMovementPerFrame) {
  SceneObject& panel = Panel("Field");
  auto& field = panel.AddComponent<FixedTouchField>();
  Input::BeginTouch(0, {300, 300});
  Step();
  EXPECT_TRUE(field.Pressed);
  Input::MoveTouch(0, {310, 296});
  Step();
  EXPECT_EQ(field.TouchDist, Vector2(10, -4));
  Step();
  EXPECT_EQ(field.TouchDist, Vector2(0, 0)) << "a still finger";
  // The finger moves and lifts within one frame; that last movement is discarded instead of being
  // reported.
  Input::MoveTouch(0, {330, 300});
  Input::EndTouch(0);
  Step();
  EXPECT_FALSE(field.Pressed);
  EXPECT_EQ(field.TouchDist, Vector2(0, 0)) << "released";
}

}  // namespace
}  // namespace dl
