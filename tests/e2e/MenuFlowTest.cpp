// End-to-end flows through the headless runner from the real menu scene: the consent, the daily reward, the
// character and train choice, the loading into the game scene and the run start there; and back from the
// game's pause to the menu.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "content/Content.h"
#include "engine/core/Settings.h"
#include "engine/runner/HeadlessRunner.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using nlohmann::json;

// Each test here writes an input script, runs it headlessly for a fixed number of frames and
// checks the JSON dump of the final state: scene, objects, prefs, texts and log. The static
// helpers search that dump and never touch the engine, so only what still holds at the last frame,
// or was logged or stored on the way, can be checked.
class MenuFlow : public EngineTest {
 protected:
  void SetUp() override {
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);
  }
  // The running test's name is part of the path, so tests running side by side do not share files.
  // Within one test, the same name gives the same file again.
  std::string Temp(const std::string& name) {
    return ::testing::TempDir() + "dl_menuflow_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           "_" + name;
  }
  // Runs on the fixture's engine with a fixed seed, so the random choices repeat from run to run.
  // A nonzero exit code is recorded as a failure but does not stop here; if no dump was written,
  // the parse then throws on the empty text.
  json Run(int scene, int frames, const std::string& script) {
    RunnerOptions o;
    o.scene = scene;
    o.frames = frames;
    o.seed = 11;
    o.inputFile = Temp("script.json");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the runner starts.
    std::ofstream(o.inputFile) << script;
    o.dumpFile = Temp("dump.json");
    EXPECT_EQ(RunHeadless(engine, o), 0);
    std::ifstream f(o.dumpFile);
    std::stringstream ss;
    ss << f.rdbuf();
    return json::parse(ss.str());
  }
  // The result points into the dump passed in and is valid only while that dump lives; null when
  // no object has the path.
  static const json* Object(const json& d, const std::string& path) {
    for (const auto& o : d["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  // A missing object counts as inactive, so an expected false also passes when the path does not
  // exist.
  static bool Active(const json& d, const std::string& path) {
    const json* o = Object(d, path);
    return o && (*o)["active"].get<bool>();
  }
  static int Count(const json& d, const std::string& name) {
    int n = 0;
    for (const auto& o : d["objects"]) n += o["name"] == name ? 1 : 0;
    return n;
  }
  // Matches the whole text of a log line, not a part of it.
  static int LogCount(const json& d, const std::string& text) {
    int n = 0;
    for (const auto& l : d["log"]) n += l["text"] == text ? 1 : 0;
    return n;
  }
};

TEST_F(MenuFlow, AgreeClaimChooseTheSecondTrainAndLandInTheGameOnIt) {
  // The last click comes at frame 50 of 90, which leaves 40 frames for the loading and the run
  // start.
  const json d = Run(content::kMenuScene, 90, R"({"actions": [
      {"frame": 2, "click": "MenuCanvas/PolicyPanel/Box/Agree"},
      {"frame": 4, "click": "MenuCanvas/RewardPanel/Claim"},
      {"frame": 6, "click": "MenuCanvas/RewardPanel/Next"},
      {"frame": 8, "click": "MenuCanvas/PersonPanel/Play"},
      {"frame": 10, "click": "MenuCanvas/TrainPanel/Next"},
      {"frame": 50, "click": "MenuCanvas/TrainPanel/Play"}]})");
  EXPECT_EQ(d["scene"], content::kGameScene);
  const json& p = d["prefs"];
  EXPECT_EQ(p["Policy"], 1);
  EXPECT_EQ(p["Bond"], 100);
  EXPECT_EQ(p["CurrentRewardIndex"], 1);
  EXPECT_EQ(p["TrainPlay"], 1);
  EXPECT_EQ(p["Person"], 0);
  EXPECT_FLOAT_EQ(p["SpeedShoot"].get<float>(), 0.3f);
  EXPECT_FLOAT_EQ(p["SpeedReload"].get<float>(), 0.25f);
  EXPECT_EQ(LogCount(d, "Claimed reward for day 1"), 1);
  EXPECT_EQ(LogCount(d, "6MoveSpeed"), 1);
  EXPECT_EQ(LogCount(d, "1.2JumpHeight"), 1);
  // The run start switched the trains over.
  EXPECT_TRUE(Active(d, "LineRoot1/Loco2"));
  EXPECT_FALSE(Active(d, "LineRoot1/Loco1"));
  // The music holder and the ads came along, once each.
  EXPECT_EQ(Count(d, "MusicHolder"), 1);
  EXPECT_EQ(Count(d, "Ads"), 1);
  EXPECT_FALSE(Active(d, "MetaHUD/PausePanel"));
  for (const auto& l : d["log"]) EXPECT_NE(l["level"], "error") << l["text"];
}

TEST_F(MenuFlow, TheFirstCardAndTrainAreTheDefaultAndTheLoadingPanelShows) {
  // Stop two frames after Play: still in the menu, behind the loading panel.
  const json d = Run(content::kMenuScene, 14, R"({"actions": [
      {"frame": 2, "click": "MenuCanvas/RewardPanel/Next"},
      {"frame": 6, "click": "MenuCanvas/PersonPanel/Play"},
      {"frame": 12, "click": "MenuCanvas/TrainPanel/Play"}]})");
  EXPECT_EQ(d["scene"], content::kMenuScene);
  EXPECT_TRUE(Active(d, "MenuCanvas/LoadPanel"));
  bool sawLoading = false;
  // Only the start of the text is compared, since what follows it changes as the loading proceeds.
  for (const auto& t : d["texts"])
    if (t["path"] == "MenuCanvas/LoadPanel/TxtLoad") sawLoading = t["text"].get<std::string>().starts_with("Загрузка ");
  EXPECT_TRUE(sawLoading);
  EXPECT_EQ(d["prefs"]["TrainPlay"], 0);
  EXPECT_TRUE(Active(d, "MenuCanvas/PolicyPanel")) << "nobody agreed";
  // Asked with contains because indexing a const json object by a missing key is not allowed.
  EXPECT_FALSE(d["prefs"].contains("Bond")) << "nothing was claimed";
}

TEST_F(MenuFlow, ThePausesMenuButtonReturnsToTheMenu) {
  const json d = Run(content::kGameScene, 40, R"({"actions": [
      {"frame": 5, "key": "Tab", "down": true},
      {"frame": 6, "key": "Tab", "down": false},
      {"frame": 10, "click": "MetaHUD/PausePanel/Box/Menu"}]})");
  EXPECT_EQ(d["scene"], content::kMenuScene);
  EXPECT_TRUE(Active(d, "MenuCanvas/RewardPanel"));
  // A second holder made on the way back to the menu would raise this count to two.
  EXPECT_EQ(Count(d, "MusicHolder"), 1);
  EXPECT_EQ(d["prefs"]["Music"], 1);
  EXPECT_EQ(d["prefs"]["Sound"], 1);
}

TEST_F(MenuFlow, TabPausesTheRunAndResumeCarriesOn) {
  const json paused = Run(content::kGameScene, 20, R"({"actions": [{"frame": 5, "key": "Tab", "down": true}]})");
  EXPECT_TRUE(Active(paused, "MetaHUD/PausePanel"));
  // The fixture's engine has already played the paused run, so the resumed one starts on its own
  // engine with its own scene registration.
  Engine second;
  content::RegisterScenes(second);
  const json resumed = [&] {
    RunnerOptions o;
    o.scene = content::kGameScene;
    o.frames = 30;
    o.seed = 11;
    o.inputFile = Temp("resume.json");
    std::ofstream(o.inputFile) << R"({"actions": [{"frame": 5, "key": "Tab", "down": true},
        {"frame": 6, "key": "Tab", "down": false}, {"frame": 10, "click": "MetaHUD/PausePanel/Box/Resume"}]})";
    o.dumpFile = Temp("resume_dump.json");
    EXPECT_EQ(RunHeadless(second, o), 0);
    std::ifstream f(o.dumpFile);
    std::stringstream ss;
    ss << f.rdbuf();
    return json::parse(ss.str());
  }();
  EXPECT_FALSE(Active(resumed, "MetaHUD/PausePanel"));
  // At 60 frames a second, a run still paused since frame 5 would stand near 0.1 s; resumed at
  // frame 10 of 30, it reaches about 0.4 s.
  EXPECT_GT(resumed["time"].get<double>(), 0.2) << "game time runs again after the resume";
}

}  // namespace
}  // namespace dl::test
