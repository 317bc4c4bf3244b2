// End to end in the window: the revolver by the start, taken and selected, shows in the frame's lower right
// between the context buttons, and changes nothing far from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScreenshotSupport.h"

namespace dl::test {
namespace {

namespace fs = std::filesystem;

// Off the deck to the left, up to the crate with the revolver by the start, a look down, E (the old
// pistol it replaces falls on the crate), then the revolver's slot (armed) or empty hands, and a look back up
// along the track behind the train.
std::string CrateScript(bool armed) {
  std::string s = R"({"actions": [{"frame": 0, "key": "A", "down": true}, {"frame": 60, "key": "A", "down": false},
    {"frame": 80, "axis": "Mouse X", "value": 0.9774}, {"frame": 114, "axis": "Mouse X", "value": 0.0},
    {"frame": 116, "key": "W", "down": true}, {"frame": 195, "key": "W", "down": false},
    {"frame": 215, "axis": "Mouse X", "value": 0.6858}, {"frame": 218, "axis": "Mouse X", "value": 0.0},
    {"frame": 220, "axis": "Mouse Y", "value": -0.9442}, {"frame": 230, "axis": "Mouse Y", "value": 0.0},
    {"frame": 232, "key": "E", "down": true}, {"frame": 233, "key": "E", "down": false},)";
  s += armed ? R"({"frame": 253, "click": "HUD/Slots/Slot3"},)" : R"({"frame": 253, "click": "HUD/Slots/Slot1"},)";
  s += R"({"frame": 257, "axis": "Mouse Y", "value": 0.9442}, {"frame": 267, "axis": "Mouse Y", "value": 0.0}]})";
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
    o.frames = 290;
    o.inputFile = (dir_ / (name + ".json")).string();
    std::ofstream(o.inputFile) << CrateScript(take);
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
