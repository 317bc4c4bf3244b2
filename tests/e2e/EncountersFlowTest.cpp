// End-to-end flows of the encounters through the headless runner on the real game scene: walking into the
// stalker's compound, and holding the bridge at the finale; and a window shot of the stalker's catch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/EncounterRig.h"
#include "engine/core/Settings.h"
#include "engine/runner/HeadlessRunner.h"
#include "support/EngineFixture.h"
#include "support/ScreenshotSupport.h"

namespace dl::test {
namespace {

using nlohmann::json;

class EncountersFlow : public ::testing::Test {
 protected:
  void TearDown() override { Settings::Set("game.start", ""); }
  std::string Temp(const std::string& name) {
    return ::testing::TempDir() + "dl_enc_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           name;
  }
  /// One run from the load on, in a fresh engine: the dump after `frames` frames.
  json Run(int frames, const std::string& script, const std::string& start = "") {
    Engine engine;
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);
    Settings::Set("game.start", start);
    RunnerOptions o;
    o.scene = content::kGameScene;
    o.frames = frames;
    o.seed = 7;
    o.inputFile = Temp("script.json");
    std::ofstream(o.inputFile) << script;
    o.dumpFile = Temp("dump.json");
    EXPECT_EQ(RunHeadless(engine, o), 0);
    engine.Shutdown();
    std::ifstream f(o.dumpFile);
    std::stringstream ss;
    ss << f.rdbuf();
    return json::parse(ss.str());
  }
  static const json& Named(const json& d, const std::string& name) {
    for (const auto& o : d["objects"])
      if (o["name"] == name) return o;
    static const json none;
    ADD_FAILURE() << "no object named " << name;
    return none;
  }
  static Vector3 Position(const json& o) {
    if (!o.contains("position")) return {};
    return {o["position"][0].get<float>(), o["position"][1].get<float>(), o["position"][2].get<float>()};
  }
  static std::string Text(const json& d, const std::string& path) {
    for (const auto& t : d["texts"])
      if (t["path"] == path) return t["text"];
    ADD_FAILURE() << "no text at " << path;
    return {};
  }
  static int Plays(const json& d, const std::string& clip) {
    int n = 0;
    for (const auto& s : d["sounds"]) n += s["clip"] == clip;
    return n;
  }
  static int LogCount(const json& d, const std::string& text) {
    int n = 0;
    for (const auto& l : d["log"]) n += l["text"].get<std::string>().find(text) != std::string::npos;
    return n;
  }
};

// From the deck to the compound's gate behind the train, in three legs with the view turned by "Mouse X"
// (5 degrees a frame per unit): right off the deck, back along the track to the gate's line, then right
// again with W held for the rest of the run, through the gate and on towards the east wall, into the
// stalker's view.
constexpr const char* kIntoTheCompound = R"({"actions": [
  {"frame": 5, "axis": "Mouse X", "value": 1.8}, {"frame": 15, "axis": "Mouse X", "value": 0.0},
  {"frame": 20, "key": "W"}, {"frame": 300, "key": "W", "down": false},
  {"frame": 320, "axis": "Mouse X", "value": 1.8}, {"frame": 330, "axis": "Mouse X", "value": 0.0},
  {"frame": 335, "key": "W"}, {"frame": 641, "key": "W", "down": false},
  {"frame": 655, "axis": "Mouse X", "value": -1.8}, {"frame": 665, "axis": "Mouse X", "value": 0.0},
  {"frame": 670, "key": "W"}]})";

TEST_F(EncountersFlow, WalkingIntoTheCompoundInViewTheStalkerCatchesThePlayerAndTheRunEnds) {
  const json d = Run(60 * 70, kIntoTheCompound);
  EXPECT_GE(Plays(d, "ChaseDrone"), 1) << "the chase drone fades in on sight";
  // The catch holds the body where it was caught, W held or not, until the death ending switches it off.
  const Vector3 player = Position(Named(d, "Player"));
  EXPECT_GT(player.x, content::kCompoundMinX) << "inside the compound";
  EXPECT_LE(Vector3::Distance(player, Position(Named(d, "Stalker"))), 3.0f);
  EXPECT_TRUE(Named(d, "DeadPanel")["active"].get<bool>()) << "the catch ends the run";
  EXPECT_FALSE(Named(d, "Player")["active"].get<bool>());
  float drone = -1.0f, over = -1.0f;
  for (const auto& s : d["sounds"]) {
    if (s["clip"] == "ChaseDrone" && drone < 0.0f) drone = s["time"];
    if (s["clip"] == "GameOver") over = s["time"];
  }
  EXPECT_GT(over, drone) << "sight, then the catch, then the death";
  for (const auto& l : d["log"]) EXPECT_NE(l["level"], "error") << l["text"];
}

// A quarter turn left off the deck, along the planks and into the sample yard until its zombie notices,
// then a half turn and back out of the gate past the yard's turret, the zombie on the player's heels.
constexpr const char* kPastTheYardTurret = R"({"actions": [
  {"frame": 5, "axis": "Mouse X", "value": -1.8}, {"frame": 15, "axis": "Mouse X", "value": 0.0},
  {"frame": 20, "key": "W"}, {"frame": 1300, "key": "W", "down": false},
  {"frame": 1310, "axis": "Mouse X", "value": 3.6}, {"frame": 1320, "axis": "Mouse X", "value": 0.0},
  {"frame": 1325, "key": "W"}, {"frame": 1800, "key": "W", "down": false}]})";

TEST_F(EncountersFlow, TheYardTurretShootsTheZombieChasingThePlayerPastItUntilItLiesAsACorpse) {
  const json d = Run(1900, kPastTheYardTurret);
  std::vector<float> shots;
  float death = -1.0f;
  for (const auto& s : d["sounds"]) {
    if (s["clip"] == "TurretShot") shots.push_back(s["time"]);
    if (s["clip"] == "ZombieDeath") death = s["time"];
  }
  ASSERT_EQ(shots.size(), 4u) << "a zombie's 100 health is four turret shots";
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 1.5f, 1.5f / 60.0f);
  EXPECT_NEAR(death, shots.back(), 1e-3f) << "it dies to the fourth";
  EXPECT_EQ(Text(d, "HUD/TurretAmmo/YardTurret/Count"), "96");
  bool corpse = false, zombie = false;
  for (const auto& o : d["objects"]) {
    if (o["path"] == "LineRoot1/SampleYard/Zombie") zombie = true;
    if (o["path"] == "LineRoot1/ParrentBot/Hips") corpse = o["layer"] == 10 && o["tag"] == "Bot";
  }
  EXPECT_FALSE(zombie) << "the zombie's object is gone";
  EXPECT_TRUE(corpse) << "its corpse lies on the carriable layer";

  // The count as the first shot lands: 100, then 99.
  const int first = static_cast<int>(std::lround(shots.front() * 60.0f));
  EXPECT_EQ(Text(Run(first - 2, kPastTheYardTurret), "HUD/TurretAmmo/YardTurret/Count"), "100");
  EXPECT_EQ(Text(Run(first + 2, kPastTheYardTurret), "HUD/TurretAmmo/YardTurret/Count"), "99");
}

// From the finale start: two seconds of W into the bridge's trigger, E, then a half turn and away down the
// line, out of the reach of what comes across the wash.
constexpr const char* kHoldTheBridge = R"({"actions": [
  {"frame": 10, "key": "W"}, {"frame": 130, "key": "W", "down": false},
  {"frame": 140, "key": "E"}, {"frame": 142, "key": "E", "down": false},
  {"frame": 150, "axis": "Mouse X", "value": 3.6}, {"frame": 160, "axis": "Mouse X", "value": 0.0},
  {"frame": 170, "key": "W"}, {"frame": 1670, "key": "W", "down": false}]})";

TEST_F(EncountersFlow, AtTheFinaleEInTheBridgeTriggerStartsTheCountdownAndHoldingOutWins) {
  const json start = Run(150, kHoldTheBridge, "finale");
  EXPECT_EQ(Text(start, "LineHUD/BridgeTimer"), "03:59");
  EXPECT_EQ(Plays(start, "BridgeHorn"), 1);

  const json end = Run(60 * 250, kHoldTheBridge, "finale");
  EXPECT_EQ(Text(end, "LineHUD/BridgeTimer"), "00:00");
  EXPECT_TRUE(Named(end, "WinPanel")["active"].get<bool>());
  const std::string record = Text(end, "LineHUD/WinPanel/Record");
  EXPECT_TRUE(std::regex_match(record, std::regex(R"(\d\d:\d\d:\d\d)"))) << record;
  EXPECT_EQ(record, "00:04:02") << "the run's time from the load";
  EXPECT_FALSE(Named(end, "Player")["active"].get<bool>());
  EXPECT_FALSE(Named(end, "BridgeSound")["active"].get<bool>());
  EXPECT_EQ(Plays(end, "BridgeWon"), 1);
}

// ---------------------------------------------------------------- a window shot

TEST_F(EncountersFlow, TheCatchViewShowsThePaleMaskWithItsGlowingCyanEyes) {
  if (std::string why = MissingWindowTools(); !why.empty()) GTEST_SKIP() << why;
  // The same run headless first: the death's sound comes 5 s after the catch; the shot is taken 1 s into it.
  const json d = Run(60 * 70, kIntoTheCompound);
  float over = -1.0f;
  for (const auto& s : d["sounds"])
    if (s["clip"] == "GameOver") over = s["time"];
  ASSERT_GT(over, 5.0f) << "no catch to look at";
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("dl_enc_shot_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "script.json") << kIntoTheCompound;
  ShotOptions o;
  o.frames = static_cast<int>((over - 4.0f) * 60.0f);
  o.inputFile = (dir / "script.json").string();
  Picture pic;
  std::string error;
  ASSERT_TRUE(Shoot(o, dir, "catch.png", pic, error)) << error;
  // The mask fills the middle of the view, pale over the dark coat below it; the eyes are cold cyan
  // pixels on it.
  const RegionStats mask = pic.Measure(pic.Fraction(0.45, 0.47, 0.55, 0.55));
  const RegionStats coat = pic.Measure(pic.Fraction(0.4, 0.68, 0.6, 0.78));
  EXPECT_GT(mask.luma, coat.luma + 50.0) << "mask " << mask.luma << ", coat " << coat.luma;
  EXPECT_LT(std::fabs(mask.mean[0] - mask.mean[2]), 60.0) << "pale, not tinted";
  int hot = 0;
  const Region face = pic.Fraction(0.35, 0.4, 0.65, 0.6);
  for (int y = face.y0; y < face.y1; ++y)
    for (int x = face.x0; x < face.x1; ++x) {
      const unsigned char* p = pic.At(x, y);
      hot += p[2] > 200 && p[1] > 180 && p[0] < 170;
    }
  EXPECT_GT(hot, 20) << "no glowing eyes";
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace dl::test
