// The window's renderer skipping what its camera cannot see inside one large mesh, drawn for real: each
// test runs again in a child under a virtual display (DL_WINDOW_TEST).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/ScreenshotSupport.h"

#ifdef DL_HAVE_WINDOW_LIB
#include "app/window/GameWindow.h"
#include "app/window/GpuCache.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl::test {
namespace {

constexpr int kView = 160;

// Quads facing the camera (which looks along +z from the origin), one every 0.5 along z from zFrom up to
// zTo, scattered in x and y by their z so that far ones show past near ones; in index order along z.
std::shared_ptr<Mesh> QuadRow(float zFrom, float zTo) {
  const std::shared_ptr<const Mesh> quad = Mesh::Quad();
  auto m = std::make_shared<Mesh>();
  m->name = "QuadRow";
  for (float z = zFrom; z < zTo; z += 0.5f) {
    const int i = static_cast<int>(std::lround((z + 1000.0f) * 2.0f));
    const Vector3 at(static_cast<float>(i % 7) * 0.9f - 2.7f, static_cast<float>(i % 5) * 0.8f - 1.6f, z);
    const uint32_t base = static_cast<uint32_t>(m->vertices.size());
    for (size_t v = 0; v < quad->vertices.size(); ++v) {
      m->vertices.push_back(quad->vertices[v] * 0.5f + at);
      m->normals.push_back(quad->normals[v]);
    }
    for (uint32_t t : quad->triangles) m->triangles.push_back(base + t);
  }
  m->RecalculateBounds();
  return m;
}

class WindowCull : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!IsWindowChild()) return;
    std::string error;
    ASSERT_TRUE(win_.Open(kView, kView, false, "Dustline test", error)) << error;
    SceneObject& o = engine_.scene().CreateObject("Camera");
    Camera& cam = o.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = Color(0, 0, 0, 1);
    cam.farClipPlane = 1000.0f;
  }
  void TearDown() override {
    engine_.Shutdown();
    win_.Close();
  }
  void AddMesh(const std::string& name, std::shared_ptr<const Mesh> mesh) {
    SceneObject& o = engine_.scene().CreateObject(name);
    o.AddComponent<MeshFilter>(std::move(mesh));
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    auto mat = Material::Create("Unlit/Color");
    mat->SetColor(Color(0.9f, 0.6f, 0.2f, 1));
    r.SetSharedMaterial(mat);
  }
  std::vector<uint8_t> Render() {
    for (int i = 0; i < 2; ++i) {
      win_.PumpEvents();
      win_.Frame(engine_, 1.0f / 60.0f);
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(win_.ReadFrame(rgba, w, h));
    return rgba;
  }
  Engine engine_;
  window::GameWindow win_;
};

// A row of quads running from behind the camera far ahead of it, as one mesh big enough to be kept in
// chunks, draws the same picture as the same quads cut into meshes too small for chunks, with the chunks
// behind the camera left out.
TEST_F(WindowCull, AMeshInChunksDrawsOnlyWhatIsInViewAndTheSamePicture) {
  DL_WINDOW_TEST();
  constexpr float kFrom = -200.0f, kTo = 200.0f, kPiece = 40.0f;
  const std::shared_ptr<Mesh> whole = QuadRow(kFrom, kTo);
  const int wholeTriangles = whole->triangleCount();
  ASSERT_GE(wholeTriangles, window::GpuCache::kChunkMinTriangles) << "the row must be big enough for chunks";
  AddMesh("Row", whole);
  const std::vector<uint8_t> chunked = Render();
  const int drawn = win_.renderStats().triangles;
  EXPECT_GT(drawn, 0);
  EXPECT_LT(drawn, wholeTriangles * 6 / 10) << "the half behind the camera was drawn";

  engine_.scene().Destroy(engine_.scene().Find("Row"));
  int pieces = 0;
  for (float z = kFrom; z < kTo; z += kPiece, ++pieces) {
    const std::shared_ptr<Mesh> piece = QuadRow(z, z + kPiece);
    ASSERT_LT(piece->triangleCount(), window::GpuCache::kChunkMinTriangles);
    AddMesh("Piece" + std::to_string(pieces), piece);
  }
  const std::vector<uint8_t> pieced = Render();
  ASSERT_EQ(chunked.size(), pieced.size());
  size_t lit = 0, differing = 0;
  for (size_t i = 0; i + 3 < chunked.size(); i += 4) {
    if (chunked[i] > 100) ++lit;
    for (size_t k = 0; k < 3; ++k)
      if (chunked[i + k] != pieced[i + k]) {
        ++differing;
        break;
      }
  }
  EXPECT_GT(lit, static_cast<size_t>(kView * kView / 20)) << "the quads ahead do not show";
  EXPECT_EQ(differing, 0u) << "a chunk in view was left out, or one out of view drawn wrongly";
}

}  // namespace
}  // namespace dl::test
#endif
