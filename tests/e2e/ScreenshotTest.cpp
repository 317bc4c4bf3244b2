// End to end: the built dustline binary opens its window under a virtual X display (xvfb-run, Mesa's
// software OpenGL), renders the game scene and writes a PNG, which is read back and checked for a real
// picture: many colours, sky at the top, ground at the bottom. Also: with no display at all the program
// says so in one line and exits with 1 instead of crashing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace dl::test
