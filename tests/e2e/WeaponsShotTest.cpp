// End to end in the window: the revolver taken from the yard's table and raised shows in the frame's lower
// right, between the context buttons, and changes nothing far from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScreenshotSupport.h"

namespace dl::test {
namespace {

namespace fs = std::filesystem;

// Off the deck to the right, a quarter turn to the table, a look down at the revolver and (with take)
// E and the revolver's slot, a look up and a quarter turn down the dummies' lane.
std::string LaneScript(bool take) {
  std::string s = R"({"actions": [{"frame": 0, "key": "D"}, {"frame": 115, "key": "D", "down": false},
    {"frame": 120, "axis": "Mouse X", "value": 1.0}, {"frame": 138, "axis": "Mouse X", "value": 0.0},
    {"frame": 140, "axis": "Mouse Y", "value": -0.92}, {"frame": 145, "axis": "Mouse Y", "value": 0.0},)";
  if (take)
    s += R"({"frame": 150, "key": "E"}, {"frame": 151, "key": "E", "down": false},
            {"frame": 155, "click": "HUD/Slots/Slot3"},)";
  s += R"({"frame": 158, "axis": "Mouse Y", "value": 1.05}, {"frame": 162, "axis": "Mouse Y", "value": 0.0},
    {"frame": 166, "axis": "Mouse X", "value": 1.0}, {"frame": 184, "axis": "Mouse X", "value": 0.0}]})";
  return s;
}

class WeaponsShot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("dl_weapons_shot_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  bool Take(bool take, const std::string& name, Picture& pic) {
    ShotOptions o;
    o.frames = 200;
    o.inputFile = (dir_ / (name + ".json")).string();
    std::ofstream(o.inputFile) << LaneScript(take);
    std::string error;
    if (!Shoot(o, dir_, name + ".png", pic, error)) {
      ADD_FAILURE() << name << ": " << error;
      return false;
    }
    return true;
  }
  fs::path dir_;
};

TEST_F(WeaponsShot, TheRevolverInHandChangesTheFramesLowerRight) {
  if (std::string why = MissingWindowTools(); !why.empty()) GTEST_SKIP() << why;
  Picture empty, armed;
  if (!Take(false, "empty", empty) || !Take(true, "armed", armed)) return;
  ASSERT_EQ(empty.w, armed.w);
  // Right of the centre line and below the crosshair, above the Drop and Use buttons and left of Reload.
  const Region gun = armed.Fraction(0.46, 0.615, 0.765, 0.715);
  const RegionStats was = empty.Measure(gun, 2);
  const RegionStats is = armed.Measure(gun, 2);
  EXPECT_GT(empty.Difference(armed, gun), 20.0);
  EXPECT_LT(is.luma, was.luma - 25.0) << "the dark steel of the gun over the bright sand";
  // Far from it, the two frames are the same scene.
  const Region upperLeft = armed.Fraction(0.0, 0.2, 0.45, 0.45);
  EXPECT_LT(empty.Difference(armed, upperLeft), 2.0);
}

}  // namespace
}  // namespace dl::test
