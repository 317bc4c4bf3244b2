// The visibility pass keeps renderers in a grid and decides whole cells at once: it must give exactly the
// states a test of every renderer against every camera gives, while objects move, switch off and on,
// change layer or mesh, and while the cameras turn and move.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

class VisibilityGridTest : public EngineTest {
 protected:
  /// What a test of each renderer gives: its bounds meet some enabled camera that takes its layer.
  bool Expected(const MeshRenderer& r) {
    std::vector<Camera*> cams;
    engine.System<RenderSystem>().GetCamerasInDepthOrder(cams);
    for (Camera* c : cams)
      if ((c->cullingMask & Layers::Bit(r.gameObject().layer())) && c->CalculateFrustumPlanes().Intersects(r.bounds()))
        return true;
    return false;
  }
};

TEST_F(VisibilityGridTest, StatesMatchATestOfEveryRendererWhateverMovesOrSwitches) {
  std::mt19937 rng(12345);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

  SceneObject& camA = Make("CamA");
  Camera& a = camA.AddComponent<Camera>();
  a.farClipPlane = 600.0f;
  a.cullingMask = Layers::kAll & ~Layers::Bit(7);
  SceneObject& camB = Make("CamB");
  Camera& b = camB.AddComponent<Camera>();
  b.cullingMask = Layers::Bit(3) | Layers::Bit(7);
  b.farClipPlane = 300.0f;

  // Renderers spread over several cells and blocks, under a few moving groups, some wider than a cell.
  std::vector<SceneObject*> groups;
  for (int g = 0; g < 4; ++g) groups.push_back(&Make("Group" + std::to_string(g)));
  std::vector<MeshRenderer*> renderers;
  for (int i = 0; i < 400; ++i) {
    SceneObject& o = Make("R" + std::to_string(i), groups[static_cast<size_t>(pick(4))]);
    o.transform().SetLocalPosition({uni(-900, 900), uni(-20, 20), uni(-900, 900)});
    const float s = i % 37 == 0 ? uni(150, 400) : uni(0.2f, 8.0f);
    o.transform().SetLocalScale({s, uni(0.2f, 3.0f), s});
    const int layers[3] = {0, 3, 7};
    o.SetLayer(layers[pick(3)]);
    renderers.push_back(&AddPrimitiveRenderer(o, i % 2 ? PrimitiveType::Cube : PrimitiveType::Sphere));
  }
  auto check = [&](int frame) {
    int mismatches = 0;
    for (MeshRenderer* r : renderers)
      if (r->gameObject().activeInHierarchy() && r->isVisible() != Expected(*r)) ++mismatches;
    EXPECT_EQ(mismatches, 0) << "frame " << frame;
  };

  for (int frame = 0; frame < 120; ++frame) {
    switch (frame % 6) {
      case 0: camA.transform().SetEulerAngles({uni(-20, 20), uni(-180, 180), 0}); break;
      case 1: camB.transform().SetPosition({uni(-500, 500), 5, uni(-500, 500)}); break;
      case 2: groups[static_cast<size_t>(pick(4))]->transform().Translate({uni(-60, 60), 0, uni(-300, 300)}); break;
      case 3: {
        SceneObject& o = renderers[static_cast<size_t>(pick(400))]->gameObject();
        o.SetActive(!o.activeSelf());
        break;
      }
      case 4: renderers[static_cast<size_t>(pick(400))]->gameObject().SetLayer(pick(2) ? 7 : 0); break;
      case 5: {
        MeshRenderer* r = renderers[static_cast<size_t>(pick(400))];
        r->GetComponent<MeshFilter>()->SetMesh(Mesh::Primitive(pick(2) ? PrimitiveType::Plane : PrimitiveType::Cube));
        b.SetEnabled(!b.enabled());
        break;
      }
    }
    Step();
    check(frame);
  }
  // Everything back on: the states of the switched-off renderers catch up on the next frame.
  for (MeshRenderer* r : renderers) r->gameObject().SetActive(true);
  Step();
  check(-1);
}

TEST_F(VisibilityGridTest, AStillSceneTestsOnlyTheRenderersAViewEdgeCrosses) {
  SceneObject& cam = Make("Cam");
  cam.AddComponent<Camera>().farClipPlane = 500.0f;
  // A field of 3,000 small renderers, far more than the view's edges cross.
  for (int x = 0; x < 60; ++x)
    for (int z = 0; z < 50; ++z) {
      SceneObject& o = Make("Tile");
      o.transform().SetPosition({x * 40.0f - 1200.0f, 0, z * 40.0f - 1000.0f});
      AddPrimitiveRenderer(o, PrimitiveType::Cube);
    }
  Step();  // the first pass: a full one (later frames under the same view decide only what moved)
  const RenderSystem& rs = engine.System<RenderSystem>();
  EXPECT_EQ(rs.rendererCount(), 3000);
  EXPECT_LT(rs.lastTestedRendererCount(), 600);
  int visible = 0;
  for (const auto& r : rs.renderers()) visible += r->isVisible() ? 1 : 0;
  EXPECT_GT(visible, 0);
}

TEST_F(VisibilityGridTest, UnderAStillCameraOnlyWhatMovedIsDecidedAgain) {
  SceneObject& cam = Make("Cam");
  cam.AddComponent<Camera>().farClipPlane = 500.0f;
  // A field whose cells the view's edges cross, so a full pass tests hundreds of renderers one by one.
  std::vector<MeshRenderer*> field;
  for (int x = 0; x < 60; ++x)
    for (int z = 0; z < 50; ++z) {
      SceneObject& o = Make("Tile");
      o.transform().SetPosition({x * 40.0f - 1200.0f, 0, z * 40.0f - 1000.0f});
      field.push_back(&AddPrimitiveRenderer(o, PrimitiveType::Cube));
    }
  auto mismatches = [&] {
    int n = 0;
    for (MeshRenderer* r : field) n += r->isVisible() != Expected(*r);
    return n;
  };
  const RenderSystem& rs = engine.System<RenderSystem>();
  Step(2);
  ASSERT_EQ(mismatches(), 0);
  EXPECT_EQ(rs.lastTestedRendererCount(), 0) << "nothing moved and the views are the same";

  // Five tiles moved into the view and out of it, one switched off: only the five are decided again.
  const Vector3 into{0, 0, 30}, outOf{0, 0, -30};
  int in = 0, out = 0;
  for (MeshRenderer* r : field) {
    const bool seen = r->isVisible();
    if (seen && out < 3) {
      r->transform().SetPosition(outOf);
      ++out;
    } else if (!seen && in < 2) {
      r->transform().SetPosition(into);
      ++in;
    }
  }
  ASSERT_EQ(in + out, 5);
  SceneObject& off = field.back()->gameObject();
  off.SetActive(false);
  Step();
  EXPECT_EQ(rs.lastTestedRendererCount(), 5);
  EXPECT_EQ(mismatches(), 0);

  // The camera turns a little: everything the view's new edges cross is tested again, and still right.
  cam.transform().SetEulerAngles({0, 7, 0});
  Step();
  EXPECT_GT(rs.lastTestedRendererCount(), 5);
  off.SetActive(true);
  Step();
  EXPECT_EQ(mismatches(), 0);
}

TEST_F(VisibilityGridTest, ANewMeshOrLosingTheFilterChangesTheBoundsOfAStillObject) {
  SceneObject& cam = Make("Cam");
  cam.AddComponent<Camera>();
  // Beside the view: a unit cube there is out of sight, a 10 x 10 plane reaches into it.
  SceneObject& o = Make("Thing");
  o.transform().SetPosition({0, -0.2f, -4.0f});
  MeshRenderer& r = AddPrimitiveRenderer(o, PrimitiveType::Cube);
  Step();
  ASSERT_FALSE(r.isVisible());
  o.GetComponent<MeshFilter>()->SetMesh(Mesh::Plane());
  Step();
  EXPECT_TRUE(r.isVisible());
  Destroy(o.GetComponent<MeshFilter>());
  Step(2);
  EXPECT_FALSE(r.isVisible()) << "with no mesh the bounds are a point at the object";
}

}  // namespace
}  // namespace dl::test
