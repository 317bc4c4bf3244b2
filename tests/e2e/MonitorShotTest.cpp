// End to end in the window: one script walks into the monitor hut (the door opened on the way), switches
// the monitor on and picks a camera; the six shots are taken at the same frame, camera 0 to 5. Camera 0 is
// the plain picture; each of the others runs one old-television look over it and must differ clearly from
// it; the posterized one holds at most five values a channel outside the UI.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ScreenshotSupport.h"

namespace dl::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A tenth of a second a frame, so the software renderer draws few frames on the way.
constexpr int kShotFrame = 160;
constexpr const char* kFrameLength = "0.1";

json Key(int frame, const char* key, bool down = true) { return {{"frame", frame}, {"key", key}, {"down", down}}; }
json Axis(int frame, const char* axis, float value) { return {{"frame", frame}, {"axis", axis}, {"value", value}}; }
json Click(int frame, const std::string& path) { return {{"frame", frame}, {"click", path}}; }

// Off the deck, ahead to the hut's height, a quarter turn left to face its door, the door opened, in to
// the monitor, the monitor on, then camera n (the view turns 30 degrees a frame at a held "Mouse X" of 1).
json Script(int camera) {
  return {{"actions",
           {Key(0, "A"), Key(10, "A", false), Key(11, "W"), Key(73, "W", false), Axis(74, "Mouse X", -1),
            Axis(77, "Mouse X", 0), Key(78, "W"), Key(113, "W", false), Click(114, "HUD/UseDoor"), Key(124, "W"),
            Key(147, "W", false), Click(149, "HUD/UseMonitor"),
            Click(150, "MonitorHUD/Panel/Cam" + std::to_string(camera))}}};
}

class MonitorShot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("dl_monitor_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(MonitorShot, SixCamerasAtTheSameFrameCameraZeroPlainEachOtherLookClearlyItsOwn) {
  if (std::string why = MissingWindowTools(); !why.empty()) GTEST_SKIP() << why;
  // A run after the tutorial: no tutorial panel over the picture.
  const fs::path prefs = dir_ / "prefs.json";
  std::ofstream(prefs) << R"({"version": 1, "entries": {"Tutor": {"type": "int", "value": 1}}})";

  Picture shots[6];
  for (int k = 0; k < 6; ++k) {
    const fs::path script = dir_ / ("camera" + std::to_string(k) + ".json");
    std::ofstream(script) << Script(k).dump();
    ShotOptions o;
    o.frames = kShotFrame;
    o.inputFile = script.string();
    o.args = {"--prefs", prefs.string(), "--dt", kFrameLength};
    std::string error;
    ASSERT_TRUE(Shoot(o, dir_, "camera" + std::to_string(k) + ".png", shots[k], error)) << error;
  }

  // The picture between the portrait and the monitor's buttons, clear of every piece of UI.
  const Region view = shots[0].Fraction(0.03, 0.33, 0.97, 0.75);
  const RegionStats plain = shots[0].Measure(view);
  EXPECT_GT(plain.colours, 60u) << "camera 0 shows the camp, not a flat colour";
  const char* looks[6] = {"plain", "distortion", "bleach", "posterize", "colour shift", "scanlines"};
  for (int k = 1; k < 6; ++k) {
    const double d = shots[k].Difference(shots[0], view);
    EXPECT_GT(d, 4.0) << "camera " << k << " (" << looks[k] << ") differs from camera 0 by " << d;
  }
  const RegionStats poster = shots[3].Measure(view);
  for (int c = 0; c < 3; ++c) EXPECT_LE(poster.values[c].size(), 5u) << "channel " << c;
  EXPECT_GT(plain.values[0].size(), 5u) << "the plain picture is not stepped";
}

}  // namespace
}  // namespace dl::test
