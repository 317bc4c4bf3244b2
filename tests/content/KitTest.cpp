// The content kit: a figure part's drawn and solid extent is the size it was given, whatever the
// primitive's own unit size, and the UI builders draw the colours they were given and leave hidden buttons
// unclickable.
#include <gtest/gtest.h>

#include "content/Kit.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

// Runs the content builders and checks the finished objects rather than the numbers passed in:
// renderer bounds for drawn size, a downward ray for solid size, drawnColor for colour and a
// counting listener for clicks. The solid and click checks run a frame between building and
// asking. The shape cases of a test share one scene, so the ray cases are spread out along x.
class Kit : public EngineTest {};

TEST_F(Kit, EveryPartShapeIsDrawnAtTheSizeItWasGiven) {
  struct Case {
    content::Shape shape;
    Vector3 size;
  };
  // The sphere gets three equal sides, and the cylinder and capsule equal x and z, so each can
  // fill its asked size without being stretched out of round.
  const Case cases[] = {{content::Shape::Box, {0.4f, 1.2f, 0.3f}},
                        {content::Shape::Sphere, {0.5f, 0.5f, 0.5f}},
                        {content::Shape::Cylinder, {0.3f, 1.8f, 0.3f}},
                        {content::Shape::Capsule, {0.4f, 1.7f, 0.4f}}};
  SceneObject& root = Make("Figure");
  for (const Case& c : cases) {
    SceneObject& part = content::AddPart(root, {"Part", c.shape, {1, 2, 3}, c.size, Color::red()});
    const Bounds b = part.GetComponent<MeshRenderer>()->bounds();
    EXPECT_NEAR(b.size().x, c.size.x, 1e-3f) << static_cast<int>(c.shape);
    EXPECT_NEAR(b.size().y, c.size.y, 1e-3f) << static_cast<int>(c.shape);
    EXPECT_NEAR(b.size().z, c.size.z, 1e-3f) << static_cast<int>(c.shape);
    EXPECT_NEAR(b.center.y, 2.0f, 1e-3f);
  }
}

TEST_F(Kit, SolidPartsStopARayAtTheirSurface) {
  struct Case {
    content::Shape shape;
    float height;  // the ray comes down from above onto the top of the part
  };
  const Case cases[] = {{content::Shape::Box, 1.2f}, {content::Shape::Sphere, 0.6f},
                        {content::Shape::Cylinder, 1.8f}, {content::Shape::Capsule, 1.6f}};
  float x = 0;
  for (const Case& c : cases) {
    SceneObject& figure = Make("Figure");
    figure.transform().SetPosition({x, 0, 0});
    // Centring the part at half its height stands it on y = 0 with its top at c.height: the 1.8
    // cylinder is centred at 0.9, and the ray from y = 10 must stop at 1.8.
    content::AddPart(figure, {"Part", c.shape, {0, c.height * 0.5f, 0}, {0.6f, c.height, 0.6f}, Color::red(), {}, true});
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 10, 0}, {0, -1, 0}, hit, 20.0f)) << static_cast<int>(c.shape);
    EXPECT_NEAR(hit.point.y, c.height, 0.02f) << static_cast<int>(c.shape);
    // Earlier figures stay in the scene; 5 units between parts 0.6 wide keeps each ray on its own
    // figure.
    x += 5;
  }
}

TEST_F(Kit, ImagesButtonsAndPanelsDrawTheColourTheyWereGivenOnce) {
  SceneObject& canvas = content::ScreenCanvas(scene(), "HUD");
  const Color colours[] = {Color(0.3f, 0, 0, 0.7f), Color(1, 1, 1, 0.25f), Color(0.9f, 0.8f, 0.5f, 1)};
  for (const Color& c : colours) {
    const Image* drawn[] = {
        &content::AddImage(content::Ui(canvas, "Plain", {0.5f, 0.5f}, {0, 0}, {10, 10}).gameObject(), c),
        &content::AddImage(content::Ui(canvas, "Sprite", {0.5f, 0.5f}, {0, 0}, {10, 10}).gameObject(), c, "Pad"),
        content::LabelledButton(canvas, "Act", {0.5f, 0.5f}, {0, 0}, {10, 10}, "Act", {.face = c}).image(),
        content::TitledPanel(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {10, 10}, "Title", c).rect->gameObject().GetComponent<Image>()};
    for (const Image* image : drawn) {
      ASSERT_NE(image, nullptr);
      // Alpha is compared too, because a tint applied in two places multiplies: 0.7 would come out
      // as 0.49 and 0.25 as 0.0625.
      const Color got = image->drawnColor();
      EXPECT_NEAR(got.r, c.r, 1e-5f) << image->gameObject().name();
      EXPECT_NEAR(got.g, c.g, 1e-5f) << image->gameObject().name();
      EXPECT_NEAR(got.b, c.b, 1e-5f) << image->gameObject().name();
      EXPECT_NEAR(got.a, c.a, 1e-5f) << image->gameObject().name();
    }
  }
}

TEST_F(Kit, AHiddenButtonTakesNoClickUntilShown) {
  SceneObject& canvas = content::ScreenCanvas(scene(), "HUD");
  int clicks = 0;
  Button& b = content::LabelledButton(canvas, "Act", {0.5f, 0.5f}, {0, 0}, {100, 100}, "Act", {.shown = false});
  b.onClick.AddListener([&clicks] { ++clicks; });
  Step();
  EXPECT_FALSE(EventSystem::Click(b.gameObject()));
  Step();
  EXPECT_EQ(clicks, 0);
  // Nothing else changes here: switching the target graphic back on is enough for the next click
  // to count.
  b.targetGraphic->SetEnabled(true);
  EXPECT_TRUE(EventSystem::Click(b.gameObject()));
  Step();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace dl::test
