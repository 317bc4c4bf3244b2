// World-space canvases: a panel in its object's plane that takes no pointer input, stays out of the
// screen draw list, and keeps its texts visible to the runner like any other text.
#include <gtest/gtest.h>

#include "engine/runner/RunnerBindings.h"
#include "engine/scene/Transform.h"
#include "UiFixture.h"

namespace dl::test {
namespace {

class WorldCanvas : public UiTest {
 protected:
  void SetUp() override {
    SceneObject& o = Make("Note");
    o.transform().SetPosition({3, 1, 5});
    RectTransform& rt = RectTransform::GetOrAdd(o);
    rt.sizeDelta = {200, 100};
    rt.pivot = {0.5f, 0.5f};
    world_ = &o.AddComponent<Canvas>();
    world_->SetRenderMode(RenderMode::WorldSpace);
    // A code text filling the panel's right half.
    SceneObject& t = Make("Code", &o);
    RectTransform& tr = t.AddComponent<RectTransform>();
    tr.anchorMin = {0.5f, 0};
    tr.anchorMax = {1, 1};
    tr.sizeDelta = {0, 0};
    text_ = &t.AddComponent<Text>();
    text_->text = "4711";
    Record(t, "code");
    Record(o, "panel");
    o.AddComponent<Image>();
    Step();
  }
  Canvas* world_ = nullptr;
  Text* text_ = nullptr;
};

TEST_F(WorldCanvas, LaysOutInItsPlaneInWorldUnitsIgnoringScreenAndScaler) {
  EXPECT_TRUE(world_->isWorldSpace());
  EXPECT_FLOAT_EQ(world_->scaleFactor(), 1.0f);
  const Rect panel = world_->GetComponent<RectTransform>()->screenRect();
  EXPECT_FLOAT_EQ(panel.x, -100);
  EXPECT_FLOAT_EQ(panel.y, -50);
  EXPECT_FLOAT_EQ(panel.width, 200);
  const Rect code = text_->rectTransform()->screenRect();
  EXPECT_FLOAT_EQ(code.x, 0);
  EXPECT_FLOAT_EQ(code.width, 100);
  EXPECT_FLOAT_EQ(code.height, 100);
}

TEST_F(WorldCanvas, TakesNoPointerInputAndNoClicks) {
  // Where its plane rectangles would be as screen pixels, and at the screen centre: nothing is hit.
  for (Vector2 p : {Vector2(50, 0), Vector2(-50, 0), Vector2(360, 640)}) {
    EXPECT_EQ(EventSystem::Ensure().Raycast(p), nullptr);
    MouseClick(p);
  }
  EXPECT_FALSE(EventSystem::Click(text_->gameObject()));
  Step();
  EXPECT_TRUE(trace.empty()) << trace.front();
  EXPECT_TRUE(log.Contains("takes no input"));
}

TEST_F(WorldCanvas, IsInTheWorldDrawListNotTheScreenOne) {
  std::vector<UIDrawItem> screen, world;
  std::vector<WorldCanvasItems> canvases;
  EventSystem::Ensure().CollectDrawList(screen);
  EventSystem::Ensure().CollectWorldDrawList(world, canvases);
  for (const UIDrawItem& i : screen) EXPECT_NE(&i.graphic->gameObject(), &text_->gameObject());
  ASSERT_EQ(canvases.size(), 1u);
  EXPECT_EQ(canvases[0].canvas, world_);
  ASSERT_EQ(canvases[0].count, 2u);  // the panel's image, then the text
  EXPECT_EQ(world[canvases[0].first + 1].graphic, text_);
  // Switched back to the screen it is an overlay again.
  world_->SetRenderMode(RenderMode::ScreenSpaceOverlay);
  EventSystem::Ensure().CollectWorldDrawList(world, canvases);
  EXPECT_TRUE(canvases.empty());
}

TEST_F(WorldCanvas, ItsTextsAreInTheRunnersTextsAsShown) {
  bool found = false;
  for (const auto& t : runner::CollectTexts())
    if (t.text == "4711") {
      found = true;
      EXPECT_TRUE(t.shown);
      EXPECT_EQ(t.path, "Note/Code");
    }
  EXPECT_TRUE(found);
  EXPECT_TRUE(text_->IsShown());
}

TEST_F(WorldCanvas, RefusesTheCameraMode) {
  world_->SetRenderMode(RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(world_->renderMode(), RenderMode::WorldSpace);
  EXPECT_TRUE(log.Contains("cannot draw through a camera"));
}

}  // namespace
}  // namespace dl::test
