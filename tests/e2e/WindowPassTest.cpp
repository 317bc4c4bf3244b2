// The window's renderer on small hand-built scenes, drawn for real: each test runs again in a child
// under a virtual display (DL_WINDOW_TEST), opens a small window, renders a few frames and reads the
// pixels back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/ScreenshotSupport.h"

#ifdef DL_HAVE_WINDOW_LIB
#include "app/window/AdsOverlay.h"
#include "app/window/EffectShaders.h"
#include "app/window/GameWindow.h"
#include "engine/platform/Ads.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectShaderNames.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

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

// ---------------------------------------------------------------- image effects

// Draws the camera's image through its material (a plain copy without one).
class PassThrough : public Behaviour {
 public:
  std::shared_ptr<Material> material;
  void OnRenderImage(RenderTexture& src, RenderTexture& dst) override {
    if (material) Graphics::Blit(src, dst, material.get());
    else Graphics::Blit(src, dst);
  }
};

// A source with detail in both directions and every hue: red across, green up, blue in 8-texel checks.
std::shared_ptr<Texture> TestCard() {
  constexpr int n = 64;
  auto t = std::make_shared<Texture>("TestCard", n, n);
  std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / (n - 1));
      p[1] = static_cast<uint8_t>(y * 255 / (n - 1));
      p[2] = ((x / 8 + y / 8) % 2) ? 230 : 25;
      p[3] = 255;
    }
  t->SetPixels(std::move(px));
  return t;
}

// Each effect's material as its component writes it at the defaults.
std::shared_ptr<Material> AtDefaults(const char* shader) {
  namespace n = EffectShaderNames;
  auto m = Material::Create(shader);
  const std::string s = shader;
  if (s == n::kBadTV) {
    m->SetFloat("_ThickDistort", 3.0f);
    m->SetFloat("_FineDistort", 1.0f);
  } else if (s == n::kBleach) {
    m->SetFloat("_Strength", 1.0f);
  } else if (s == n::kPosterize) {
    m->SetFloat("_Level", 4.0f);
  } else if (s == n::kRGBShift) {
    m->SetFloat("_Amount", 0.05f);
    m->SetFloat("_Speed", 5.0f);
  } else if (s == n::kScanlines) {
    m->SetInt("_Grayscale", 0);
    m->SetInt("_Amount", 800);
    m->SetFloat("_Strength", 0.9f);
    m->SetFloat("_Noise", 0.4f);
    m->SetFloat("_Speed", 5.0f);
  }
  return m;
}

const char* const kEffects[] = {EffectShaderNames::kBadTV, EffectShaderNames::kBleach, EffectShaderNames::kPosterize,
                                EffectShaderNames::kRGBShift, EffectShaderNames::kScanlines};

class EffectPasses : public WindowScene {
 protected:
  static constexpr int kCard = 256;
  void Build() {
    std::string error;
    ASSERT_TRUE(win_.Open(kCard, kCard, false, "Dustline test", error)) << error;
    Camera& cam = MakeCamera({0, 0, -5}, {0, 0, 0}, 0.5f);
    SceneObject& card = scene().CreateObject("Card");
    card.transform().SetLocalScale({1, 1, 1});
    MeshRenderer& r = AddPrimitiveRenderer(card, PrimitiveType::Quad);
    auto mat = Material::Create("Unlit/Texture");
    mat->SetColor(Color::white());
    mat->SetMainTexture(TestCard());
    r.SetSharedMaterial(mat);
    effect_ = &cam.gameObject().AddComponent<PassThrough>();
  }
  Picture With(std::shared_ptr<Material> m, int frames = 1) {
    effect_->material = std::move(m);
    return Render(frames);
  }
  PassThrough* effect_ = nullptr;
};

TEST_F(EffectPasses, EachEffectChangesTheFrameAtItsDefaultsAtAnyMoment) {
  DL_WINDOW_TEST();
  Build();
  const Picture plain = With(nullptr, 2);
  ASSERT_GT(plain.Measure(plain.Whole()).colours, 50u) << "the test card is not drawn";
  for (const char* shader : kEffects) {
    SCOPED_TRACE(shader);
    const auto m = AtDefaults(shader);
    // Moments a little over a second apart, so no wave or beat lines up twice.
    for (int moment = 0; moment < 5; ++moment) {
      engine_.StepFrames(71);
      const Picture p = With(m);
      EXPECT_GT(p.Difference(plain, p.Whole()), 3.0) << "no visible change at moment " << moment;
    }
  }
}

TEST_F(EffectPasses, AnimatedEffectsMoveWithTime) {
  DL_WINDOW_TEST();
  Build();
  for (const char* shader : {EffectShaderNames::kBadTV, EffectShaderNames::kRGBShift, EffectShaderNames::kScanlines}) {
    SCOPED_TRACE(shader);
    const auto m = AtDefaults(shader);
    const Picture a = With(m);
    engine_.StepFrames(17);
    const Picture b = With(m);
    EXPECT_GT(a.Difference(b, a.Whole()), 1.0) << "the picture stands still";
  }
}

TEST_F(EffectPasses, EachEffectDoesWhatItsNameSays) {
  DL_WINDOW_TEST();
  Build();
  const Picture plain = With(nullptr, 2);
  namespace n = EffectShaderNames;

  // Distortion: each row is the plain row slid sideways, by amounts that differ from row to row.
  {
    SCOPED_TRACE("distortion");
    const Picture p = With(AtDefaults(n::kBadTV));
    std::set<int> shifts;
    int moved = 0, rows = 0;
    for (int y = 8; y < p.h - 8; y += 12, ++rows) {
      int best = 0;
      long bestErr = -1;
      for (int s = -24; s <= 24; ++s) {
        long err = 0;
        for (int x = 30; x < p.w - 30; ++x)
          for (int k = 0; k < 3; ++k) err += std::abs(p.At(x, y)[k] - plain.At(x + s, y)[k]);
        if (bestErr < 0 || err < bestErr) bestErr = err, best = s;
      }
      shifts.insert(best);
      if (best != 0) ++moved;
      long still = 0;
      for (int x = 30; x < p.w - 30; ++x)
        for (int k = 0; k < 3; ++k) still += std::abs(p.At(x, y)[k] - plain.At(x, y)[k]);
      if (best != 0) {
        EXPECT_LT(bestErr, still) << "row " << y << " is not a slid copy";
      }
    }
    EXPECT_GE(moved * 2, rows) << "most rows stay in place";
    EXPECT_GE(shifts.size(), 3u) << "the rows all slide alike";
  }
  // Colour shift: green is untouched, red and blue come from elsewhere.
  {
    SCOPED_TRACE("RGB shift");
    const Picture p = With(AtDefaults(n::kRGBShift));
    double d[3] = {0, 0, 0};
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        for (int k = 0; k < 3; ++k) d[k] += std::abs(p.At(x, y)[k] - plain.At(x, y)[k]);
    const double px = static_cast<double>(p.w) * p.h;
    EXPECT_LT(d[1] / px, 1.0);
    EXPECT_GT(d[0] / px, 3.0);
    EXPECT_GT(d[2] / px, 3.0);
  }
  // Posterize: at most _Level values a channel (4 at the defaults, and 2 for a level of 2).
  for (float level : {4.0f, 2.0f}) {
    SCOPED_TRACE(::testing::Message() << "posterize " << level);
    auto m = AtDefaults(n::kPosterize);
    m->SetFloat("_Level", level);
    const RegionStats s = With(m).Measure(plain.Whole());
    for (int k = 0; k < 3; ++k) EXPECT_LE(s.values[k].size(), static_cast<size_t>(level)) << "channel " << k;
    EXPECT_GE(s.values[0].size(), 2u);
  }
  // Bleach: none at strength 0, more the stronger it is.
  {
    SCOPED_TRACE("bleach");
    auto m = AtDefaults(n::kBleach);
    double last = -1;
    for (float strength : {0.0f, 1.0f, 2.0f}) {
      m->SetFloat("_Strength", strength);
      const double d = With(m).Difference(plain, plain.Whole());
      if (strength == 0.0f) {
        EXPECT_LT(d, 0.5);
      } else {
        EXPECT_GT(d, last + 2.0) << "strength " << strength;
      }
      last = d;
    }
  }
  // Scanlines: darker on average, and grey when asked.
  {
    SCOPED_TRACE("scanlines");
    auto m = AtDefaults(n::kScanlines);
    EXPECT_LT(With(m).Measure(plain.Whole()).luma, plain.Measure(plain.Whole()).luma - 10.0);
    m->SetInt("_Grayscale", 1);
    const Picture grey = With(m);
    int coloured = 0;
    for (size_t i = 0; i + 2 < grey.rgb.size(); i += 3)
      if (std::abs(grey.rgb[i] - grey.rgb[i + 1]) > 2 || std::abs(grey.rgb[i + 1] - grey.rgb[i + 2]) > 2) ++coloured;
    EXPECT_EQ(coloured, 0) << "grey scanlines still show colour";
  }
}

TEST_F(EffectPasses, AMaterialWithNothingSetStillShowsThePicture) {
  DL_WINDOW_TEST();
  Build();
  const Picture plain = With(nullptr, 2);
  const double luma = plain.Measure(plain.Whole()).luma;
  for (const char* shader : kEffects) {
    SCOPED_TRACE(shader);
    const Picture p = With(Material::Create(shader));
    const RegionStats s = p.Measure(p.Whole());
    EXPECT_GT(s.luma, 0.5 * luma) << "the picture went dark";
    EXPECT_LT(s.nearBlack, 0.3) << "black pixels: a division by zero?";
  }
}

TEST_F(EffectPasses, AWholeChainDrawsAsOnePassDoingEveryStage) {
  DL_WINDOW_TEST();
  Build();
  const Picture plain = With(nullptr, 2);
  // Bleach then posterize on one camera: one pass, at most 4 values a channel, and not posterize alone.
  auto& second = effect_->gameObject().AddComponent<PassThrough>();
  effect_->material = AtDefaults(EffectShaderNames::kBleach);
  second.material = AtDefaults(EffectShaderNames::kPosterize);
  const Picture both = Render(2);
  EXPECT_EQ(win_.renderStats().passes, 1);
  const RegionStats s = both.Measure(both.Whole());
  for (int k = 0; k < 3; ++k) EXPECT_LE(s.values[k].size(), 4u) << "channel " << k;
  effect_->material = nullptr;  // a plain copy first: the chain is posterize alone
  const Picture posterOnly = Render(2);
  EXPECT_GT(both.Difference(posterOnly, both.Whole()), 2.0) << "the bleach stage did nothing";
  EXPECT_GT(posterOnly.Difference(plain, plain.Whole()), 2.0);
}

// The composer keeps stages apart: two stages with a uniform of the same name get their own.
TEST(EffectChain, StagesGetTheirOwnUniformsAndReadTheStageBefore) {
  const window::EffectShader* rgb = window::FindEffectShader(EffectShaderNames::kRGBShift);
  const window::EffectShader* scan = window::FindEffectShader(EffectShaderNames::kScanlines);
  ASSERT_TRUE(rgb && scan);
  const window::EffectShader* stages[] = {rgb, scan};
  const std::string src = window::ComposeEffectChain(stages);
  for (const char* needle : {"uniform float _Amount_s0;", "uniform float _Amount_s1;", "uniform float _Speed_s0;",
                             "uniform float _Speed_s1;", "float Hash_s1(", "vec4 Effect_s1(vec2 uv)",
                             "fragColor = Effect_s1(vUv);"})
    EXPECT_NE(src.find(needle), std::string::npos) << needle << " in\n" << src;
  // The scanlines read the colour shift's output, which reads the image.
  const size_t scanStart = src.find("vec4 Effect_s1(");
  EXPECT_NE(src.find("Effect_s0(uv)", scanStart), std::string::npos);
  EXPECT_EQ(src.find("uniform float _Amount;"), std::string::npos);
  struct Case {
    const char* composed;
    bool stageUniform;
    const char* name;
    int stage;
  };
  const Case cases[] = {{"_Amount_s1", true, "_Amount", 1}, {"_Thick_Distort_s12", true, "_Thick_Distort", 12},
                        {"_MainTex", false, "", 0}, {"_Time", false, "", 0}, {"_s3", false, "", 0},
                        {"_Amount_s", false, "", 0}, {"_Amount_sx", false, "", 0}};
  for (const Case& c : cases) {
    std::string name;
    int stage = -1;
    EXPECT_EQ(window::SplitStageUniformName(c.composed, name, stage), c.stageUniform) << c.composed;
    if (c.stageUniform) {
      EXPECT_EQ(name, c.name);
      EXPECT_EQ(stage, c.stage);
    }
  }
}

// ---------------------------------------------------------------- world-space canvases

class WorldCanvasInTheWindow : public WindowScene {
 protected:
  static constexpr int kView = 192;
  static constexpr Color kPanel{0.1f, 0.2f, 0.8f, 1.0f};

  void Build() {
    std::string error;
    ASSERT_TRUE(win_.Open(kView, kView, false, "Dustline test", error)) << error;
    cam_ = &MakeCamera({0, 1, -6}, {0, 0, 0});
    // A 2 x 1 unit note (200 x 100 canvas units at scale 0.01) facing the camera, "4711" on its right half.
    SceneObject& note = scene().CreateObject("Note");
    note.transform().SetPosition({0, 1, 0});
    note.transform().SetEulerAngles({0, 180, 0});
    note.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    RectTransform::GetOrAdd(note).sizeDelta = {200, 100};
    note.AddComponent<Canvas>().SetRenderMode(RenderMode::WorldSpace);
    note.AddComponent<Image>().color = kPanel;
    SceneObject& code = scene().CreateObject("Code", &note.transform());
    RectTransform& r = code.AddComponent<RectTransform>();
    r.anchorMin = {0.5f, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    Text& t = code.AddComponent<Text>();
    t.text = "4711";
    t.fontSize = 36;
    t.alignment = TextAnchor::MiddleCenter;
    t.color = Color::white();
    note_ = &note;
  }
  /// The picture pixel where the world point lands.
  static std::pair<int, int> PixelOf(const Camera& cam, const Picture& pic, Vector3 world) {
    const Vector3 s = cam.WorldToScreenPoint(world);
    return {static_cast<int>(s.x), pic.h - 1 - static_cast<int>(s.y)};
  }
  static bool IsPanel(const unsigned char* p) {
    return std::abs(p[0] - 26) < 20 && std::abs(p[1] - 51) < 20 && std::abs(p[2] - 204) < 20;
  }
  /// Bright pixels (the text) in the picture rectangle between the world points a and b.
  static int BrightBetween(const Camera& cam, const Picture& pic, Vector3 a, Vector3 b) {
    auto [x0, y0] = PixelOf(cam, pic, a);
    auto [x1, y1] = PixelOf(cam, pic, b);
    int n = 0;
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
      for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
        if (x >= 0 && y >= 0 && x < pic.w && y < pic.h && pic.At(x, y)[0] > 200 && pic.At(x, y)[1] > 200) ++n;
    return n;
  }
  Camera* cam_ = nullptr;
  SceneObject* note_ = nullptr;
};

TEST_F(WorldCanvasInTheWindow, ANoteIsDrawnWhereItsObjectIsReadableFromTheFront) {
  DL_WINDOW_TEST();
  Build();
  Picture pic = Render();
  // The panel around the object's position; nothing a unit beyond its edge.
  for (Vector3 p : {Vector3(0, 1.3f, 0), Vector3(0.6f, 0.7f, 0), Vector3(-0.6f, 0.7f, 0)}) {
    auto [x, y] = PixelOf(*cam_, pic, p);
    EXPECT_TRUE(IsPanel(pic.At(x, y))) << "no panel at " << p.x << " " << p.y;
  }
  for (Vector3 p : {Vector3(2, 1, 0), Vector3(0, 2.2f, 0)}) {
    auto [x, y] = PixelOf(*cam_, pic, p);
    EXPECT_LT(pic.At(x, y)[2], 30) << "drawn beyond the panel at " << p.x << " " << p.y;
  }
  // The text sits on the right half as the camera sees it (world +X here, the note being turned round).
  const int right = BrightBetween(*cam_, pic, {0.05f, 0.6f, 0}, {0.95f, 1.4f, 0});
  const int left = BrightBetween(*cam_, pic, {-0.95f, 0.6f, 0}, {-0.05f, 1.4f, 0});
  EXPECT_GT(right, 20) << "no text on the right half";
  EXPECT_EQ(left, 0) << "text on the left half: the note is mirrored";

  // Moved, it is drawn at its new place.
  note_->transform().SetPosition({1.5f, 1, 0});
  pic = Render();
  auto [mx, my] = PixelOf(*cam_, pic, {1.5f, 1.3f, 0});
  EXPECT_TRUE(IsPanel(pic.At(mx, my))) << "the moved note is not at its object";
  auto [ox, oy] = PixelOf(*cam_, pic, {-0.6f, 1.3f, 0});
  EXPECT_FALSE(IsPanel(pic.At(ox, oy))) << "the note stayed behind";
}

TEST_F(WorldCanvasInTheWindow, ANoteIsHiddenFromBehindAndBehindWalls) {
  DL_WINDOW_TEST();
  Build();
  const Vector3 centre{0, 1.3f, 0};
  // Turned away from the camera: not drawn.
  note_->transform().SetEulerAngles({0, 0, 0});
  Picture pic = Render();
  auto [x, y] = PixelOf(*cam_, pic, centre);
  EXPECT_FALSE(IsPanel(pic.At(x, y))) << "drawn from behind";
  // Facing the camera again, with a wall between: the wall shows.
  note_->transform().SetEulerAngles({0, 180, 0});
  SceneObject& wall = scene().CreateObject("Wall");
  wall.transform().SetPosition({0, 1, -2});
  wall.transform().SetLocalScale({3, 3, 0.2f});
  auto wallMat = Material::Create("Unlit/Color");
  wallMat->SetColor(Color(0.9f, 0.1f, 0.1f, 1));
  AddPrimitiveRenderer(wall, PrimitiveType::Cube).SetSharedMaterial(wallMat);
  pic = Render();
  EXPECT_GT(pic.At(x, y)[0], 180) << "the wall does not hide the note";
  EXPECT_FALSE(IsPanel(pic.At(x, y)));
  // The wall gone, the note shows.
  wall.SetActive(false);
  pic = Render();
  EXPECT_TRUE(IsPanel(pic.At(x, y)));
}

// ---------------------------------------------------------------- the advertising stand-in

using window::AdsOverlay;

TEST_F(WindowScene, AdvertStandInsAreDrawnLabelledAndTheInterstitialCloses) {
  DL_WINDOW_TEST();
  std::string error;
  ASSERT_TRUE(win_.Open(270, 480, false, "Dustline test", error)) << error;
  Camera& cam = MakeCamera({0, 0, -5}, {0, 0, 0});
  cam.backgroundColor = Color(0.3f, 0.6f, 0.3f, 1);  // a green game under the adverts
  Ads::Initialize(std::string(48, 'a'), AdType::INTERSTITIAL | AdType::BANNER);
  const Picture game = Render(4);
  ASSERT_TRUE(Ads::IsLoaded(AdType::INTERSTITIAL));
  EXPECT_FALSE(AdsOverlay::OnPress({135, 470}, 270, 480)) << "no advert shows yet, nothing is taken";

  ASSERT_TRUE(Ads::Show(ShowStyle::BANNER_TOP));
  const Picture banner = Render(2);
  const AdsOverlay::Layout bl = AdsOverlay::LayoutFor(270, 480);
  ASSERT_TRUE(bl.banner);
  const Region strip{0, 0, 270, static_cast<int>(bl.bannerRect.height) - 2};
  const Region below{0, 200, 270, 280};
  EXPECT_GT(banner.Difference(game, strip), 40.0) << "no banner at the top";
  EXPECT_LT(banner.Difference(game, below), 1.0) << "the banner covers more than the top";
  EXPECT_GT(banner.Measure(strip).nearWhite, 0.001) << "the banner carries no label";
  EXPECT_TRUE(AdsOverlay::OnPress(bl.bannerRect.center(), 270, 480)) << "a press on the banner reaches the game";

  ASSERT_TRUE(Ads::Show(ShowStyle::INTERSTITIAL));
  const Picture ad = Render(2);
  const AdsOverlay::Layout il = AdsOverlay::LayoutFor(270, 480);
  ASSERT_TRUE(il.interstitial);
  EXPECT_FALSE(il.banner) << "the banner is drawn over the interstitial";
  EXPECT_GT(ad.Difference(game, below), 40.0) << "the interstitial does not cover the game";
  const Vector2 close = il.closeRect.center();
  const unsigned char* button = ad.At(static_cast<int>(close.x), 480 - 1 - static_cast<int>(close.y + il.closeRect.height * 0.4f));
  EXPECT_GT(button[0], 150) << "no red close button at the top right";
  EXPECT_LT(button[1], 100);
  // A press anywhere but the button is taken and closes nothing; the button closes it.
  EXPECT_TRUE(AdsOverlay::OnPress({40, 40}, 270, 480));
  EXPECT_TRUE(Ads::interstitialShowing());
  EXPECT_TRUE(AdsOverlay::OnPress(close, 270, 480));
  EXPECT_FALSE(Ads::interstitialShowing());
  const Picture after = Render(2);
  EXPECT_LT(after.Difference(game, below), 1.0) << "the closed interstitial is still drawn";
}

}  // namespace
}  // namespace dl::test

#else
TEST(WindowScene, NeedsTheWindowBuild) {
  GTEST_SKIP() << "this build has no window (DL_BUILD_APP_WINDOW is off)";
}
#endif
