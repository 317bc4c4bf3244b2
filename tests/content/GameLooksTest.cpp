// What shows motion when the train runs: the ground and the track bed carry a grain that tiles every few
// metres, and every rail piece brings its sleepers and poles as one mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/player/HeadTrigger.h"
#include "tests/content/GameSceneFixture.h"

namespace dl::test {
namespace {

class GameLooks : public GameSceneTest {};

float Luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

TEST_F(GameLooks, GroundAndTrackBedCarryATiledGrainOfAFewMetres) {
  struct Case {
    const char* path;
    float minTile, maxTile;  // metres per repeat
  };
  const Case cases[] = {{"LineGround/Ground", 2, 8},
                        {"LineGround/GroundFinal", 2, 8},
                        {"LineGround/Beyond/GroundBehind", 2, 8},
                        {"LineGround/TrackBed", 0.5f, 3},
                        {"LineGround/Beyond/TrackBedBehind", 0.5f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    MeshRenderer& r = Get<MeshRenderer>(c.path);
    const std::shared_ptr<Material> m = r.sharedMaterial();
    ASSERT_NE(m, nullptr);
    const std::shared_ptr<Texture> t = m->mainTexture();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->hasPixels());
    ASSERT_TRUE(m->HasProperty("_MainTex_ST"));
    const Vector4 st = m->GetVector("_MainTex_ST");
    const Vector3 extent = r.bounds().size();
    EXPECT_GE(extent.x / st.x, c.minTile);
    EXPECT_LE(extent.x / st.x, c.maxTile);
    EXPECT_GE(extent.z / st.y, c.minTile);
    EXPECT_LE(extent.z / st.y, c.maxTile);

    // A grain, not a flat colour; and no seam where the tiles meet: the step across the wrap is like a
    // step between neighbouring columns and rows.
    float lo = 1, hi = 0, inside = 0, seamX = 0, seamY = 0;
    const int w = t->width(), h = t->height();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float l = Luma(t->GetPixel(x, y));
        lo = std::fmin(lo, l);
        hi = std::fmax(hi, l);
        if (x + 1 < w) inside += std::fabs(l - Luma(t->GetPixel(x + 1, y))) / static_cast<float>((w - 1) * h);
      }
    for (int y = 0; y < h; ++y) seamX += std::fabs(Luma(t->GetPixel(w - 1, y)) - Luma(t->GetPixel(0, y))) / h;
    for (int x = 0; x < w; ++x) seamY += std::fabs(Luma(t->GetPixel(x, h - 1)) - Luma(t->GetPixel(x, 0))) / w;
    EXPECT_GT(hi - lo, 0.15f);
    EXPECT_LT(seamX, 1.5f * inside);
    EXPECT_LT(seamY, 1.5f * inside);
  }
}

TEST_F(GameLooks, EveryRailPieceBringsItsSleepersAndPolesAsOneMesh) {
  for (const char* piece : {"LineRoot1/Rails_1", "LineRoot1/Rails_2"}) {
    SCOPED_TRACE(piece);
    SceneObject& p = Obj(piece);
    const auto* filter = Obj(std::string(piece) + "/TrackSide").GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->mesh, nullptr);
    const Bounds b = filter->mesh->bounds;
    EXPECT_GT(b.size().z, HeadTrigger::kRailsLength - 2.0f) << "sleepers under the whole piece";
    EXPECT_GT(b.size().y, 4.0f) << "poles stand beside the track";
    EXPECT_GE(filter->mesh->vertices.size() / 24, static_cast<size_t>(HeadTrigger::kRailsLength)) << "a sleeper a metre";
    // The rails and the track side: three drawn objects, however many sleepers.
    int drawn = 0;
    for (MeshRenderer* r : scene().FindObjectsOfType<MeshRenderer>())
      for (Transform* t = &r->transform(); t; t = t->parent())
        if (t == &p.transform()) {
          ++drawn;
          break;
        }
    EXPECT_EQ(drawn, 3);
  }
}

}  // namespace
}  // namespace dl::test
