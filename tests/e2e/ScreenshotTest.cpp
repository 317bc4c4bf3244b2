// End to end: the built dustline binary opens its window under a virtual X display (xvfb-run, Mesa's
// software OpenGL), renders the game scene and writes a PNG, which is read back and measured: a real
// picture (many colours, sky at the top, ground at the bottom), the day's light from noon through dusk to
// night, a second day that is never blown out. Also: with no display at all the program says so in one
// line and exits with 1 instead of crashing. And one input script drives the window as it drives the
// headless runner, with the dump written after the shot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "engine/core/Settings.h"
#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"
#include "support/ScreenshotSupport.h"

#ifdef DL_HAVE_WINDOW_LIB
#include "app/window/GameWindow.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "game/player/Interactive.h"
#endif

namespace dl::test {
namespace {

namespace fs = std::filesystem;

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("dl_e2e_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  /// Takes the shot, or records why not (skip without the tools, failure otherwise).
  bool Take(const ShotOptions& o, const std::string& name, Picture& pic) {
    if (std::string why = MissingWindowTools(); !why.empty()) {
      skipReason_ = why;
      return false;
    }
    std::string error;
    if (!Shoot(o, dir_, name, pic, error)) {
      ADD_FAILURE() << name << ": " << error;
      return false;
    }
    return true;
  }

  fs::path dir_;
  std::string skipReason_;
};

#define DL_SHOOT(opts, name, pic)                           \
  do {                                                      \
    if (!Take(opts, name, pic)) {                           \
      if (!skipReason_.empty()) GTEST_SKIP() << skipReason_; \
      return;                                               \
    }                                                       \
  } while (0)

TEST_F(Screenshot, GameSceneShowsSkyAboveGround) {
  Picture pic;
  DL_SHOOT(ShotOptions{}, "shot.png", pic);
  ASSERT_EQ(pic.w, 540);
  ASSERT_EQ(pic.h, 960);

  // A real picture has shading.
  EXPECT_GE(pic.Measure(pic.Whole(), 2).colours, 8u) << "the frame is (nearly) flat";

  // PNG rows run top down: the top tenth is sky (blue over red), the bottom tenth sunlit sand (red over blue).
  const RegionStats top = pic.Measure(pic.Fraction(0, 0, 1, 0.1));
  const RegionStats bottom = pic.Measure(pic.Fraction(0, 0.9, 1, 1));
  EXPECT_GT(top.mean[2], top.mean[0] + 20) << "no sky at the top: mean rgb " << top.mean[0] << " " << top.mean[1]
                                           << " " << top.mean[2];
  EXPECT_GT(bottom.mean[0], bottom.mean[2] + 20) << "no ground at the bottom: mean rgb " << bottom.mean[0] << " "
                                                 << bottom.mean[1] << " " << bottom.mean[2];
  // Neither black (nothing drawn) nor blown out.
  for (const RegionStats* s : {&top, &bottom}) {
    EXPECT_GT(s->luma, 30.0);
    EXPECT_LT(s->luma, 250.0);
  }
}

// ---------------------------------------------------------------- day and night
// The clock starts at a set time through its testing setting, so an hour is a few frames away, and frames
// are a tenth of a second. A fade of the sky and sun takes 10 s of game time after the hour. After 05:00
// the world holds only the clock's day values, so a run started in the morning shows what the second day
// shows.

constexpr int kShotW = 270, kShotH = 480;
constexpr const char* kFrameSeconds = "0.1";
constexpr int kFadeFrames = 110;  // the first minute (4 frames) plus the 10 s fade

ShotOptions At(int hour, int minute, int frames) {
  ShotOptions o;
  o.width = kShotW;
  o.height = kShotH;
  o.frames = frames;
  o.args = {"--dt", kFrameSeconds};
  o.env = {"DUSTLINE_CLOCK_STARTHOUR=" + std::to_string(hour), "DUSTLINE_CLOCK_STARTMINUTE=" + std::to_string(minute)};
  return o;
}

// Sunlit sand and wood at noon: warm, fairly bright pixels. Measured at the same places in other shots
// of the same view, so whatever the start view holds, the same surfaces are compared.
std::vector<std::pair<int, int>> GroundMask(const Picture& noon) {
  std::vector<std::pair<int, int>> mask;
  for (int y = noon.h / 3; y < noon.h; ++y)
    for (int x = 0; x < noon.w; ++x) {
      const unsigned char* p = noon.At(x, y);
      const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
      if (p[0] > p[1] && p[1] > p[2] && p[0] - p[2] > 40 && luma > 110) mask.emplace_back(x, y);
    }
  return mask;
}

struct Ground {
  double mean[3] = {0, 0, 0};
  double luma = 0;
  double nearWhite = 0;  // share of the mask with every channel >= 245
};

Ground Measure(const Picture& pic, const std::vector<std::pair<int, int>>& mask) {
  Ground g;
  size_t white = 0;
  for (auto [x, y] : mask) {
    const unsigned char* p = pic.At(x, y);
    for (int k = 0; k < 3; ++k) g.mean[k] += p[k];
    if (p[0] >= 245 && p[1] >= 245 && p[2] >= 245) ++white;
  }
  const double n = static_cast<double>(std::max<size_t>(1, mask.size()));
  for (double& m : g.mean) m /= n;
  g.luma = 0.299 * g.mean[0] + 0.587 * g.mean[1] + 0.114 * g.mean[2];
  g.nearWhite = static_cast<double>(white) / n;
  return g;
}

std::ostream& operator<<(std::ostream& os, const Ground& g) {
  return os << "rgb " << g.mean[0] << " " << g.mean[1] << " " << g.mean[2] << ", luma " << g.luma << ", white "
            << g.nearWhite;
}

TEST_F(Screenshot, NoonDuskAndNightDarkenInTurnAndNightIsBlue) {
  Picture noon, dusk, night;
  DL_SHOOT(At(12, 0, 5), "noon.png", noon);
  DL_SHOOT(At(16, 59, kFadeFrames), "dusk.png", dusk);
  DL_SHOOT(At(21, 59, kFadeFrames), "night.png", night);
  const auto mask = GroundMask(noon);
  ASSERT_GT(mask.size(), static_cast<size_t>(noon.w * noon.h / 20)) << "no sunlit ground in the noon view";
  const Ground n = Measure(noon, mask), d = Measure(dusk, mask), t = Measure(night, mask);
  SCOPED_TRACE(::testing::Message() << "noon " << n << "\ndusk " << d << "\nnight " << t);
  EXPECT_LT(t.luma, 0.4 * n.luma) << "the ground at night is not dark";
  EXPECT_LT(d.luma, n.luma);
  EXPECT_GT(d.luma, t.luma);
  // Dusk is warmer than noon; night is bluer than both (blue holds up while red and green go).
  EXPECT_GT(d.mean[0] / d.mean[2], n.mean[0] / n.mean[2]) << "dusk is not warmer than noon";
  EXPECT_GT(t.mean[2] / t.mean[0], n.mean[2] / n.mean[0]) << "night is not bluer than noon";
  EXPECT_GT(t.mean[2] / t.mean[0], d.mean[2] / d.mean[0]) << "night is not bluer than dusk";
  // The night sky over the ground is dark too (the median: the HUD and the smoke stand in it).
  const Region sky = night.Fraction(0, 0.1, 1, 0.45);
  EXPECT_LT(night.MedianLuma(sky), 60.0) << "the night sky is not dark";
  EXPECT_LT(night.MedianLuma(sky), 0.4 * noon.MedianLuma(sky)) << "the night sky is not darker than noon's";
}

TEST_F(Screenshot, TheLocomotivesSmokeDarkensAtNight) {
  // The same frames of play at noon and at 22:00 show the same plume (the emitter replays exactly); the
  // pixels a noon run's plume changes against its first frame, before there is a plume, are the smoke.
  Picture bare, noon, night;
  DL_SHOOT(At(12, 0, 1), "bare.png", bare);
  DL_SHOOT(At(12, 0, kFadeFrames), "noon.png", noon);
  DL_SHOOT(At(21, 59, kFadeFrames), "night.png", night);
  std::vector<std::pair<int, int>> smoke;
  // Below the HUD's top rows (the frame counter changes there too), above the horizon.
  for (int y = noon.h / 10; y < noon.h / 2; ++y)
    for (int x = 0; x < noon.w; ++x) {
      const unsigned char *a = noon.At(x, y), *b = bare.At(x, y);
      int diff = 0;
      for (int k = 0; k < 3; ++k) diff += std::abs(a[k] - b[k]);
      if (diff > 60) smoke.emplace_back(x, y);
    }
  ASSERT_GT(smoke.size(), static_cast<size_t>(noon.w * noon.h / 200)) << "no plume in the noon view";
  const Ground n = Measure(noon, smoke), t = Measure(night, smoke);
  SCOPED_TRACE(::testing::Message() << "smoke at noon " << n << "\nat night " << t);
  // Unlit, the grey puffs stay as bright over the night sky as they are by day.
  EXPECT_LT(t.luma, 0.5 * n.luma) << "the smoke is not darker at night";
}

TEST_F(Screenshot, SecondDayIsNeverWashedOut) {
  // 05:00 with the fade starting, the fade done, and noon: white ambient under the morning and day sun.
  Picture noon, dawn, morning;
  DL_SHOOT(At(12, 0, 5), "noon.png", noon);
  DL_SHOOT(At(4, 59, 6), "dawn.png", dawn);
  DL_SHOOT(At(4, 59, kFadeFrames), "morning.png", morning);
  const auto mask = GroundMask(noon);
  ASSERT_GT(mask.size(), static_cast<size_t>(noon.w * noon.h / 20)) << "no sunlit ground in the noon view";
  for (const auto& [name, pic] : {std::pair<const char*, const Picture*>{"05:00", &dawn}, {"05:15", &morning},
                                  {"12:00", &noon}}) {
    const Ground g = Measure(*pic, mask);
    SCOPED_TRACE(::testing::Message() << name << ": " << g);
    EXPECT_LT(g.luma, 225.0) << "the ground is blown out";
    EXPECT_LT(g.nearWhite, 0.02) << "the ground clips to white";
    EXPECT_GT(g.mean[0] - g.mean[2], 40.0) << "the sand has lost its colour";
  }
}

#ifdef DL_HAVE_WINDOW_LIB
// ---------------------------------------------------------------- the HUD's bars, drawn
// In the window, in process: the real game scene, a bar's value changed through the game, the bar's
// pixels read back.

class HudInTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    content::RegisterScenes(engine_);
    Settings::Set("data.dir", DL_DATA_DIR);
  }
  void TearDown() override {
    engine_.Shutdown();
    Prefs::Close();
    win_.Close();
  }
  bool Open() {
    std::string error;
    EXPECT_TRUE(win_.Open(kShotW, kShotH, false, "Dustline test", error)) << error;
    Prefs::OpenTemporary();
    EXPECT_TRUE(engine_.LoadSceneNow(content::kGameScene));
    return !::testing::Test::HasFailure();
  }
  Picture Render(int frames) {
    for (int i = 0; i < frames; ++i) {
      win_.PumpEvents();
      win_.Frame(engine_, 1.0f / 60.0f);
    }
    Picture pic;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(win_.ReadFrame(rgba, pic.w, pic.h));
    const size_t n = static_cast<size_t>(pic.w) * static_cast<size_t>(pic.h);
    pic.rgb.resize(n * 3);
    for (size_t i = 0; i < n && i * 4 + 2 < rgba.size(); ++i)
      for (size_t k = 0; k < 3; ++k) pic.rgb[i * 3 + k] = rgba[i * 4 + k];
    return pic;
  }
  /// The picture region of the bar's background between fractions f0 and f1 of its width.
  Region BarPart(const Picture& pic, const std::string& slider, double f0, double f1) {
    std::vector<UIDrawItem> items;
    engine_.System<EventSystem>().CollectDrawList(items);
    for (const UIDrawItem& i : items) {
      const SceneObject& o = i.graphic->gameObject();
      if (o.name() != "Background" || !o.ParentObject() || o.ParentObject()->name() != slider) continue;
      const Rect& r = i.screenRect;
      return {static_cast<int>(r.xMin() + r.width * f0), pic.h - static_cast<int>(r.yMax()),
              static_cast<int>(r.xMin() + r.width * f1), pic.h - static_cast<int>(r.yMin())};
    }
    ADD_FAILURE() << "no drawn background of " << slider;
    return {};
  }
  Scene& scene() { return engine_.scene(); }

  Engine engine_;
  window::GameWindow win_;
};

TEST_F(HudInTheWindow, ABarsFillFollowsItsValue) {
  DL_WINDOW_TEST();
  ASSERT_TRUE(Open());
  Interactive* hub = scene().FindObjectOfType<Interactive>();
  ASSERT_NE(hub, nullptr);
  Slider* sensitivity = nullptr;
  for (Slider* s : scene().FindObjectsOfType<Slider>())
    if (s->gameObject().name() == "SensitivitySlider") sensitivity = s;
  ASSERT_NE(sensitivity, nullptr);

  struct Case {
    const char* slider;
    std::function<void()> lower;  // through the game: damage, or the slider moved down
  };
  const Case cases[] = {
      {"HealthSlider", [&] { hub->DisplayHeal(0, 0.7f * hub->numLifeMax); }},
      {"SensitivitySlider",
       [&] { sensitivity->SetValue(sensitivity->minValue() + 0.05f * (sensitivity->maxValue() - sensitivity->minValue())); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    SceneObject* bar = scene().FindByPath(std::string("HUD/") + c.slider);
    ASSERT_NE(bar, nullptr);
    const Slider* slider = bar->GetComponent<Slider>();
    ASSERT_TRUE(slider && slider->fillRect);
    const Graphic* fill = slider->fillRect->gameObject().GetComponent<Graphic>();
    ASSERT_NE(fill, nullptr);
    if (std::string(c.slider) == "SensitivitySlider") sensitivity->SetValue(sensitivity->maxValue());
    const Picture full = Render(3);
    c.lower();
    const Picture low = Render(2);
    // Between 35% and 60% of the bar: filled before, empty after. A value text may stand on the bar, so
    // what counts is the share of pixels in the fill's colour.
    const Region part = BarPart(full, c.slider, 0.35, 0.6);
    ASSERT_GT(part.width(), 4);
    auto inFill = [&](const Picture& pic) {
      const double f[3] = {fill->color.r * 255.0, fill->color.g * 255.0, fill->color.b * 255.0};
      int n = 0, all = 0;
      for (int y = part.y0; y < part.y1; ++y)
        for (int x = part.x0; x < part.x1; ++x, ++all) {
          double d = 0;
          for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(pic.At(x, y)[k] - f[k]));
          if (d < 30.0) ++n;
        }
      return all ? static_cast<double>(n) / all : 0.0;
    };
    EXPECT_GT(inFill(full), 0.7) << "the full bar is not drawn in its fill colour";
    EXPECT_LT(inFill(low), 0.1) << "the lowered bar still shows its fill there";
    EXPECT_GT(full.Difference(low, part), 25.0) << "the bar's pixels do not change with its value";
  }
}
#endif

TEST_F(Screenshot, MissingDisplayIsOneErrorLineAndExitCodeOne) {
  const std::string binary = DustlineBinary();
  if (binary.empty()) GTEST_SKIP() << MissingWindowTools();
  // No X or Wayland display and no driver forced: the window cannot open.
  RunResult r = RunProgram({binary, "--scene", "1"},
                           EnvWithout({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"}),
                           dir_ / "stderr.txt");
  ASSERT_TRUE(r.exited) << "dustline crashed without a display:\n" << r.err;
  EXPECT_EQ(r.code, 1);
  std::vector<std::string> lines;
  std::stringstream ss(r.err);
  for (std::string l; std::getline(ss, l);)
    if (!l.empty()) lines.push_back(l);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
}

// One input script means the same in the window as headless: a finger on the E button, given in the
// 720x1280 design space, takes the cab's bond in a 360x640 window too. (A finger, not the mouse: the
// window's real mouse is somewhere already, so moving it would also turn the view.) The dump comes after
// the shot, on the clock --dt sets.
TEST_F(Screenshot, AScriptedPressLandsOnTheSameButtonInAnySizeOfWindowAndTheDumpFollowsTheShot) {
  const std::string binary = DustlineBinary();
  if (binary.empty()) GTEST_SKIP() << MissingWindowTools();
  Vector2 button;
  {
    Engine engine;  // the headless screen is the design space
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);
    ASSERT_TRUE(engine.LoadSceneNow(content::kGameScene));
    engine.Step(1.0f / 60.0f);
    SceneObject* e = engine.scene().FindByPath("HUD/Buttons/Interact");
    ASSERT_NE(e, nullptr);
    button = RectTransform::GetOrAdd(*e).screenRect().center();
  }
  const fs::path script = dir_ / "press_e.json";
  std::ofstream(script) << nlohmann::json{
      {"actions",
       {{{"frame", 5}, {"pointer", "down"}, {"id", 0}, {"x", button.x}, {"y", button.y}},
        {{"frame", 6}, {"pointer", "up"}, {"id", 0}, {"x", button.x}, {"y", button.y}}}}};
  auto dumpOf = [](const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
  };

  const fs::path headlessDump = dir_ / "headless.json";
  RunResult h = RunProgram({binary, "--headless", "--frames", "20", "--seed", "7", "--input", script.string(), "--dump",
                            headlessDump.string()},
                           EnvWithout({}), dir_ / "headless_stderr.txt");
  ASSERT_TRUE(h.exited && h.code == 0) << h.err;
  EXPECT_EQ(dumpOf(headlessDump)["prefs"]["Bond"], 1) << "the press missed the button headless";

  const fs::path windowDump = dir_ / "window.json";
  ShotOptions o;
  o.width = 360;
  o.height = 640;
  o.frames = 20;
  o.inputFile = script.string();
  o.args = {"--dt", "0.05", "--dump", windowDump.string()};
  Picture pic;
  DL_SHOOT(o, "shot.png", pic);
  EXPECT_EQ(pic.w, 360);
  const nlohmann::json d = dumpOf(windowDump);
  ASSERT_TRUE(d.is_object()) << "no dump after the shot";
  EXPECT_EQ(d["prefs"]["Bond"], 1) << "the press at (" << button.x << ", " << button.y
                                    << ") missed the button in the window";
  EXPECT_EQ(d["frame"], 20);
  EXPECT_NEAR(d["time"].get<double>(), 20 * 0.05, 1e-4) << "--dt was not the shot's frame length";
}

}  // namespace
}  // namespace dl::test
