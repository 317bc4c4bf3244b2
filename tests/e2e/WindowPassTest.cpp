// The window's renderer on small hand-built scenes, drawn for real: each test runs again in a child
// under a virtual display (DL_WINDOW_TEST), opens a small window, renders a few frames and reads the
// pixels back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/ScreenshotSupport.h"

#ifdef DL_HAVE_WINDOW_LIB
#include "app/window/GameWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl::test {
namespace {

class WindowScene : public ::testing::Test {
 protected:
  static constexpr int kSize = 128;

  void Open() {
    std::string error;
    ASSERT_TRUE(win_.Open(kSize, kSize, false, "Dustline test", error)) << error;
  }
  void TearDown() override {
    engine_.Shutdown();
    win_.Close();
  }
  Scene& scene() { return engine_.scene(); }

  /// A camera at pos with the given euler angles, orthographic of half-height size when size > 0.
  Camera& MakeCamera(Vector3 pos, Vector3 euler, float orthoSize = 0) {
    SceneObject& o = scene().CreateObject("Camera");
    o.transform().SetPosition(pos);
    o.transform().SetEulerAngles(euler);
    Camera& cam = o.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = Color(0, 0, 0, 1);
    if (orthoSize > 0) {
      cam.orthographic = true;
      cam.orthographicSize = orthoSize;
    }
    return cam;
  }

  /// Steps frames and reads the last one.
  Picture Render(int frames = 2) {
    for (int i = 0; i < frames; ++i) {
      win_.PumpEvents();
      win_.Frame(engine_, 1.0f / 60.0f);
    }
    Picture pic;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(win_.ReadFrame(rgba, pic.w, pic.h));
    const size_t n = static_cast<size_t>(pic.w) * static_cast<size_t>(pic.h);
    pic.rgb.resize(n * 3);
    for (size_t p = 0; p < n && p * 4 + 2 < rgba.size(); ++p)
      for (size_t k = 0; k < 3; ++k) pic.rgb[p * 3 + k] = rgba[p * 4 + k];
    return pic;
  }

  Engine engine_;
  window::GameWindow win_;
};

// Dark and bright runs along row y (threshold at mid grey).
int Runs(const Picture& pic, int y) {
  int runs = 0;
  int last = -1;
  for (int x = 0; x < pic.w; ++x) {
    const int bright = pic.At(x, y)[1] > 127 ? 1 : 0;
    if (bright != last) ++runs;
    last = bright;
  }
  return runs;
}

std::shared_ptr<Texture> Checker() {
  auto t = std::make_shared<Texture>("Checker", 2, 2);
  t->SetPixels({0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255});
  return t;
}

TEST_F(WindowScene, GroundTextureTilesByWorldPositionScaleAndOffset) {
  DL_WINDOW_TEST();
  Open();
  // Looking straight down at a 100-unit ground: the view is 5 units across.
  MakeCamera({0, 10, 0}, {90, 0, 0}, 2.5f);
  SceneObject& ground = scene().CreateObject("Ground");
  ground.transform().SetLocalScale({100, 1, 100});
  MeshRenderer& r = AddPrimitiveRenderer(ground, PrimitiveType::Cube);
  auto mat = Material::Create("Unlit/Texture");
  mat->SetColor(Color::white());
  mat->SetMainTexture(Checker());
  r.SetSharedMaterial(mat);

  struct Case {
    const char* what;
    bool world;
    Vector4 st;
    int minRuns, maxRuns;  // along the middle row
  };
  const Case cases[] = {
      // No "_MainTex_ST" yet (st.x 0: left unset): scale 1, two cells a unit over the 5 units in view.
      {"world, no scale set", true, {0, 0, 0, 0}, 9, 11},
      // The face's own 0..1 coordinates stretch one 2x2 checker over 100 units: one colour in view.
      {"mesh coordinates", false, {1, 1, 0, 0}, 1, 1},
      {"world, scale 1", true, {1, 1, 0, 0}, 9, 11},
      {"world, scale 2", true, {2, 2, 0, 0}, 19, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mat->SetFloat("_WorldUV", c.world ? 1.0f : 0.0f);
    if (c.st.x != 0) mat->SetVector("_MainTex_ST", c.st);
    const Picture pic = Render();
    const int runs = Runs(pic, pic.h / 2);
    EXPECT_GE(runs, c.minRuns);
    EXPECT_LE(runs, c.maxRuns);
  }

  // Half a tile of offset swaps the cells: the centre turns from one colour to the other.
  mat->SetFloat("_WorldUV", 1.0f);
  mat->SetVector("_MainTex_ST", {1, 1, 0, 0});
  const Picture a = Render();
  mat->SetVector("_MainTex_ST", {1, 1, 0.5f, 0});
  const Picture b = Render();
  const int probe = kSize / 2 + 6;  // inside a cell, off the cell edges at the centre
  EXPECT_GT(std::abs(a.At(probe, probe)[1] - b.At(probe, probe)[1]), 200)
      << "an offset of half a tile does not move the pattern";
}

}  // namespace
}  // namespace dl::test

#else
TEST(WindowScene, NeedsTheWindowBuild) {
  GTEST_SKIP() << "this build has no window (DL_BUILD_APP_WINDOW is off)";
}
#endif
