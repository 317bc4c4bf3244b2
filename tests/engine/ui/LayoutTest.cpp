/*
 * Checks the rectangle maths of the UI: the canvas scale factor, placement by anchors, pivot and
 * size, hit edges, point conversion, canvas lookup and draw order. Two spaces recur: rect() is
 * local, in canvas units with the origin at the pivot, while screenRect() is in pixels from the
 * screen's bottom left, and the canvas scale factor links them. No test here calls Step(), so a
 * value read straight after a change must already reflect it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"

namespace dl::test {
namespace {

class LayoutTest : public UiTest {};

// Compares with a tolerance because thirds and scaled values do not come out exactly; near 2440
// neighbouring floats are already about 0.00024 apart.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what = "") {
  EXPECT_NEAR(r.x, x, 1e-3f) << what;
  EXPECT_NEAR(r.y, y, 1e-3f) << what;
  EXPECT_NEAR(r.width, w, 1e-3f) << what;
  EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

TEST_F(LayoutTest, CanvasScalerBlendsWidthAndHeightInLogSpace) {
  auto& scaler = canvasObject.AddComponent<CanvasScaler>();
  scaler.referenceResolution = {720, 1280};
  struct Case {
    float w, h, match, expected;
  };
  // The factor is 2 to the power of the blend of log2(width ratio) and log2(height ratio). At
  // 1440x1280 with match 0.5 the logs are 1 and 0, their blend 0.5 and the factor about 1.414,
  // where a linear blend would give 1.5. In the last row an unclamped match of 2 would give 2, not
  // 1.
  const Case cases[] = {
      {720, 1280, 0.0f, 1.0f},   {1440, 2560, 0.0f, 2.0f},  {1440, 2560, 1.0f, 2.0f},
      {1440, 1280, 0.0f, 2.0f},  {1440, 1280, 1.0f, 1.0f},  {1440, 1280, 0.5f, std::sqrt(2.0f)},
      {2560, 1440, 1.0f, 1.125f}, {2560, 1440, 0.25f, std::exp2(0.75f * std::log2(2560.0f / 720.0f) + 0.25f * std::log2(1.125f))},
      {360, 1280, 2.0f, 1.0f},   // match clamps to 1
  };
  for (const auto& c : cases) {
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ScaleFor(c.w, c.h), c.expected, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    Screen::SetSize(static_cast<int>(c.w), static_cast<int>(c.h));
    EXPECT_NEAR(canvas.scaleFactor(), c.expected, 1e-5f) << "the canvas takes its scaler's factor";
  }
}

TEST_F(LayoutTest, BadReferenceResolutionWarnsOnceAndScalesByOne) {
  auto& scaler = canvasObject.AddComponent<CanvasScaler>();
  scaler.referenceResolution = {0, 1280};
  EXPECT_EQ(canvas.scaleFactor(), 1.0f);
  EXPECT_EQ(canvas.scaleFactor(), 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "reference resolution"), 1);
  scaler.referenceResolution = {720, 1280};
  scaler.matchWidthOrHeight = NAN;
  // The width ratio is now 2 and the height ratio 1, so the 2 expected below shows that the width
  // alone was used.
  Screen::SetSize(1440, 1280);
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2.0f) << "a match that is not a number counts as 0";
}

TEST_F(LayoutTest, AnchorsPivotAndSizePlaceTheRectangle) {
  // Screen 1440x2560 against 720x1280: two pixels per canvas unit.
  canvasObject.AddComponent<CanvasScaler>().referenceResolution = {720, 1280};
  Screen::SetSize(1440, 2560);
  SceneObject& corner = Make("Corner", &canvasObject);
  auto& c = corner.AddComponent<RectTransform>();
  c.anchorMin = c.anchorMax = {1, 1};
  c.pivot = {1, 1};
  c.sizeDelta = {50, 40};
  c.anchoredPosition = {-10, -20};
  ExpectRect(c.rect(), -50, -40, 50, 40, "local rect, origin at the pivot");
  // Offsets and sizes are doubled: the left edge is 1440 - 10 * 2 - 50 * 2 = 1320 and the bottom
  // 2560 - 20 * 2 - 40 * 2 = 2440, which Fill builds on below.
  ExpectRect(c.screenRect(), 1440 - 20 - 100, 2560 - 40 - 80, 100, 80, "screen pixels");

  // Stretched inside it, with a margin of 5 units each side and a third of its height.
  SceneObject& fill = Make("Fill", &corner);
  auto& f = fill.AddComponent<RectTransform>();
  f.anchorMin = {0, 0};
  f.anchorMax = {1, 1.0f / 3.0f};
  // With the anchors apart, sizeDelta is added to the span between them: 50 - 10 = 40 wide, and 40
  // / 3 + 0 high.
  f.sizeDelta = {-10, 0};
  f.pivot = {0, 0};
  f.anchoredPosition = {5, 0};
  ExpectRect(f.rect(), 0, 0, 40, 40.0f / 3.0f);
  ExpectRect(f.screenRect(), 1320 + 10, 2440, 80, 80.0f / 3.0f);

  // An object without a RectTransform between them passes its parent's rectangle through.
  SceneObject& group = Make("Group", &canvasObject);
  SceneObject& centre = Make("Centre", &group);
  auto& m = centre.AddComponent<RectTransform>();
  m.sizeDelta = {100, 100};
  ExpectRect(m.screenRect(), 720 - 100, 1280 - 100, 200, 200);
}

TEST_F(LayoutTest, TheRootCanvasSpansTheScreenWhateverItsOwnSettings) {
  auto* rt = canvasObject.GetComponent<RectTransform>();
  rt->sizeDelta = {10, 10};
  rt->anchoredPosition = {300, 300};
  ExpectRect(rt->screenRect(), 0, 0, 720, 1280);
  // The settings above change nothing: the size is the screen's, and the origin is at the centre
  // pivot, half of 720 and of 1280 from the corner.
  ExpectRect(rt->rect(), -360, -640, 720, 1280);
}

TEST_F(LayoutTest, WorldCornersGoClockwiseFromTheBottomLeft) {
  SceneObject& e = Element("E", {100, 200}, {40, 60});
  auto corners = e.GetComponent<RectTransform>()->GetWorldCorners();
  EXPECT_EQ(corners[0], Vector3(80, 170, 0));
  EXPECT_EQ(corners[1], Vector3(80, 230, 0));
  EXPECT_EQ(corners[2], Vector3(120, 230, 0));
  EXPECT_EQ(corners[3], Vector3(120, 170, 0));
}

// Half-open edges keep a point on the border of two touching elements from belonging to both. E
// covers x 80 to 120 and y 170 to 230.
TEST_F(LayoutTest, ContainsTakesTheMinimumEdgesButNotTheMaximumOnes) {
  auto& rt = *Element("E", {100, 200}, {40, 60}).GetComponent<RectTransform>();
  EXPECT_TRUE(rt.Contains({80, 170}));
  EXPECT_TRUE(rt.Contains({119.9f, 229.9f}));
  EXPECT_FALSE(rt.Contains({120, 200}));
  EXPECT_FALSE(rt.Contains({100, 230}));
  EXPECT_FALSE(rt.Contains({79.9f, 200}));
}

TEST_F(LayoutTest, ScreenPointToLocalPointIsRelativeToThePivotInCanvasUnits) {
  canvasObject.AddComponent<CanvasScaler>().referenceResolution = {720, 1280};
  Screen::SetSize(1440, 2560);
  SceneObject& base = Make("Base", &canvasObject);
  auto& rt = base.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = {0, 0};
  rt.sizeDelta = {200, 200};
  rt.anchoredPosition = {50, 100};  // bottom left at (100, 200) px
  struct Case {
    Vector2 screen, local;
  };
  // Subtract the pivot's pixel position (100, 200), then divide by the scale 2: (300, 600) becomes
  // (200, 400) / 2 = (100, 200). The point (0, 0) is outside the rectangle and still converts, so
  // true does not mean inside.
  const Case cases[] = {{{100, 200}, {0, 0}}, {{300, 600}, {100, 200}}, {{0, 0}, {-50, -100}}};
  for (const auto& c : cases) {
    Vector2 local{123, 456};
    EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, c.screen, nullptr, local));
    EXPECT_EQ(local, c.local);
  }
  // The pivot stays at the anchored position and the rectangle moves around it.
  rt.pivot = {0.5f, 0.5f};
  Vector2 local;
  EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {300, 600}, nullptr, local));
  EXPECT_EQ(local, Vector2(100, 200));
  ExpectRect(rt.rect(), -100, -100, 200, 200);
  ExpectRect(rt.screenRect(), 100 - 200, 200 - 200, 400, 400);

  Vector2 untouched{7, 7};
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {NAN, 1}, nullptr, untouched));
  rt.anchoredPosition.x = NAN;
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {1, 1}, nullptr, untouched));
  EXPECT_EQ(untouched, Vector2(7, 7));
  EXPECT_EQ(log.Count(LogLevel::Warning, "ScreenPointToLocalPointInRectangle"), 2);
}

TEST_F(LayoutTest, NearestCanvasIsFoundAmongTheObjectAndItsParents) {
  SceneObject& panel = Element("Panel", {100, 100}, {50, 50});
  SceneObject& sub = Make("Sub", &panel);
  RectTransform::GetOrAdd(sub);
  auto& nested = sub.AddComponent<Canvas>();
  SceneObject& leaf = Element("Leaf", sub, {100, 100}, {10, 10});
  EXPECT_EQ(Canvas::FindFor(panel), &canvas);
  EXPECT_EQ(Canvas::FindFor(leaf), &nested);
  // The search starts at the object itself, so an object with its own canvas finds that one and
  // not its parent's.
  EXPECT_EQ(Canvas::FindFor(sub), &nested);
  EXPECT_EQ(leaf.GetComponent<Image>()->canvas(), &nested);
  EXPECT_EQ(&nested.rootCanvas(), &canvas);
  EXPECT_FALSE(nested.isRootCanvas());
  EXPECT_EQ(Canvas::FindFor(Make("Outside")), nullptr);
  EXPECT_EQ(canvas.renderMode(), RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(canvas.worldCamera(), nullptr);
  // A nested canvas switched off hides its subtree only.
  EXPECT_TRUE(leaf.GetComponent<Image>()->IsShown());
  nested.SetEnabled(false);
  EXPECT_FALSE(leaf.GetComponent<Image>()->IsShown());
  EXPECT_TRUE(panel.GetComponent<Image>()->IsShown());
}

TEST_F(LayoutTest, DrawListRunsBackToFrontAcrossCanvases) {
  SceneObject& top = MakeCanvas("Top", 10);
  Element("OnTop", top, {10, 10}, {10, 10});
  Element("First", {10, 10}, {10, 10});
  SceneObject& second = Element("Second", {10, 10}, {10, 10});
  Element("Child", second, {10, 10}, {10, 10}).AddComponent<Text>();
  Element("Hidden", {10, 10}, {10, 10}).GetComponent<Image>()->SetEnabled(false);
  std::vector<UIDrawItem> items;
  engine.System<EventSystem>().CollectDrawList(items);
  std::vector<std::string> names;
  for (const auto& i : items) names.push_back(i.graphic->gameObject().name() + ":" + i.graphic->TypeName());
  // Within a canvas, parents come before children and earlier siblings before later ones; on Child
  // the image was added before the text. Top was made first, but its order of 10 puts it last, and
  // Hidden is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"First:Image", "Second:Image", "Child:Image", "Child:Text",
                                             "OnTop:Image"}));
  ExpectRect(items[0].screenRect, 5, 5, 10, 10);
}

}  // namespace
}  // namespace dl::test
