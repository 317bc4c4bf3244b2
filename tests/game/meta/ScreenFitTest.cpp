// Screen fitting: the weight chosen from the aspect, and the fitted field of view and orthographic size.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "game/meta/CameraWH.h"
#include "game/meta/ChangeScreen.h"
#include "support/EngineFixture.h"

namespace dl::test::meta {
namespace {

// Puts the camera and its fitter on one object and the scaler and changer on another, joined only
// by the two references set below. Each test changes the camera, window or weight, runs a frame
// and reads the result back from these components.
class ScreenFit : public EngineTest {
 protected:
  void SetUp() override {
    SceneObject& cam = Make("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<Camera>();
    fitter = &cam.AddComponent<CameraWH>();
    SceneObject& canvas = Make("Canvas");
    scaler = &canvas.AddComponent<CanvasScaler>();
    changer = &canvas.AddComponent<ChangeScreen>();
    changer->CameraWH = fitter;
    changer->CanvasScaler = scaler;
  }
  Camera* camera = nullptr;
  CameraWH* fitter = nullptr;
  CanvasScaler* scaler = nullptr;
  ChangeScreen* changer = nullptr;
};

TEST_F(ScreenFit, WideScreensKeepTheHeightAndNarrowOnesTheWidth) {
  struct Case {
    float aspect;
    float weight;
  };
  // The switch lies above 1.6 and no higher than 1.7: 16:9 is about 1.78 and counts as wide, while
  // 4:3, about 1.33, counts as narrow.
  const Case cases[] = {{16.0f / 9.0f, 1}, {19.5f / 9.0f, 1}, {1.7f, 1}, {1.6f, 0}, {4.0f / 3.0f, 0}, {0.5625f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aspect);
    // Neither outcome is 0.5, so a frame that writes no weight fails in every row.
    fitter->WidthOrHeight = 0.5f;
    scaler->matchWidthOrHeight = 0.5f;
    camera->SetAspect(c.aspect);
    Step();
    EXPECT_FLOAT_EQ(fitter->WidthOrHeight, c.weight);
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.weight);
  }
  // The camera refuses a non-number aspect itself; the rule leaves one alone as well.
  EXPECT_FALSE(ChangeScreen::WeightFor(std::numeric_limits<double>::quiet_NaN()).has_value());
  // The float 1.7 widens to about 1.70000005, a little above the double 1.7, and has to count as
  // wide.
  EXPECT_EQ(ChangeScreen::WeightFor(static_cast<double>(1.7f)), 1.0f);
}

TEST_F(ScreenFit, TheWindowShapeDecidesThroughTheMainCamera) {
  struct Case {
    int w, h;
    float weight;
  };
  for (const Case& c : {Case{540, 960, 0}, Case{1280, 720, 1}, Case{1024, 768, 0}}) {
    Screen::SetSize(c.w, c.h);
    Step();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.weight) << c.w << "x" << c.h;
  }
}

TEST_F(ScreenFit, FourByThreeKeepsTheDesignWidth) {
  changer->SetEnabled(false);  // the weight is set by hand here
  // This has to be set before the first frame: the fitter works from the view it finds then, which
  // is why weight 1 gives 60 again below after the field has been overwritten with 27.38.
  camera->fieldOfView = 60.0f;
  camera->SetAspect(4.0f / 3.0f);
  Step();
  // Keeping the width of a 720x1280 view: tan(30°) x 0.5625 / 1.3333 is about 0.2436, whose
  // arctangent is 13.69°, and twice that is 27.38°.
  EXPECT_NEAR(camera->fieldOfView, 27.38f, 0.01f);
  fitter->WidthOrHeight = 1.0f;
  Step();
  EXPECT_NEAR(camera->fieldOfView, 60.0f, 1e-4f);
  fitter->WidthOrHeight = 3.0f;  // clamped to 1
  Step();
  EXPECT_NEAR(camera->fieldOfView, 60.0f, 1e-4f);
  // At the design's own aspect both weights give the camera's own view.
  fitter->WidthOrHeight = 0.0f;
  camera->SetAspect(720.0f / 1280.0f);
  Step();
  EXPECT_NEAR(camera->fieldOfView, 60.0f, 1e-3f);
  EXPECT_NEAR(CameraWH::CalcVerticalFov(90.0f, 1.0f), 90.0f, 1e-4f);
}

TEST_F(ScreenFit, OrthographicSizeFollowsTheSameRule) {
  changer->SetEnabled(false);
  camera->orthographic = true;
  camera->orthographicSize = 5.0f;
  camera->SetAspect(4.0f / 3.0f);
  Step();
  // The same width rule without the tangent: 5 x 0.5625 / 1.3333 = 2.109375.
  EXPECT_NEAR(camera->orthographicSize, 2.109375f, 1e-5f);
  fitter->WidthOrHeight = 1.0f;
  Step();
  EXPECT_NEAR(camera->orthographicSize, 5.0f, 1e-5f);
}

TEST(ScreenFitSetup, WithoutACameraTheFitterLogsAndDoesNothing) {
  Engine engine;
  LogCapture log;
  engine.scene().CreateObject("NoCamera").AddComponent<CameraWH>();
  // Two frames, so an error repeated on each frame would be counted twice and fail.
  engine.StepFrames(2);
  EXPECT_EQ(log.Count(LogLevel::Error, "no camera"), 1);
}

}  // namespace
}  // namespace dl::test::meta
