// End to end: the built dustline binary opens its window under a virtual X display (xvfb-run, Mesa's
// software OpenGL), renders the game scene and writes a PNG, which is read back and checked for a real
// picture: many colours, sky at the top, ground at the bottom. Also: with no display at all the program
// says so in one line and exits with 1 instead of crashing. And one input script drives the window as it
// drives the headless runner, with the dump written after the shot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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
