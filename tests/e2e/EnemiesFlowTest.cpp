// End-to-end flows of the enemies through the headless runner on the real game scene: the yard zombie that
// chases and bites, and the night spawners from nightfall to dawn.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "content/Content.h"
#include "content/EnemyTemplates.h"
#include "engine/core/Settings.h"
#include "engine/runner/HeadlessRunner.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using nlohmann::json;

// At --dt 0.25 the clock gains 2/3 of a game minute a frame and drops the fraction above each whole
// minute, so a game minute takes two frames: 05:00 to 22:00 is 17 x 60 x 2 frames, and the night 7 x 60 x 2.
constexpr float kSlowDt = 0.25f;
constexpr int kNightfallFrame = 17 * 60 * 2;
constexpr int kDawnFrame = kNightfallFrame + 7 * 60 * 2;
constexpr int kSpawnFrames = 28;  // 7 s at 0.25

class EnemiesFlow : public EngineTest {
 protected:
  void SetUp() override {
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);
  }
  std::string Temp(const std::string& name) {
    return ::testing::TempDir() + "dl_enemies_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           "_" + name;
  }
  /// A run in a fresh engine (each run loads the scene from its start).
  json Run(int frames, float dt = 1.0f / 60.0f, const std::string& script = {}) {
    Engine fresh;
    content::RegisterScenes(fresh);
    RunnerOptions o;
    o.scene = content::kGameScene;
    o.frames = frames;
    o.dt = dt;
    o.seed = 7;
    if (!script.empty()) {
      o.inputFile = Temp("script.json");
      std::ofstream(o.inputFile) << script;
    }
    o.dumpFile = Temp("dump_" + std::to_string(frames) + ".json");
    EXPECT_EQ(RunHeadless(fresh, o), 0);
    std::ifstream f(o.dumpFile);
    std::stringstream ss;
    ss << f.rdbuf();
    return json::parse(ss.str());
  }
  static const json* Object(const json& d, const std::string& path) {
    for (const auto& o : d["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
  static int LogCount(const json& d, const std::string& text) {
    int n = 0;
    for (const auto& l : d["log"])
      if (l["text"].get<std::string>().find(text) != std::string::npos) ++n;
    return n;
  }
  /// The night spawners' lines: the spawn distance alone.
  static int DistanceLines(const json& d) {
    static const std::regex number("^[0-9]+(\\.[0-9]+)?$");
    int n = 0;
    for (const auto& l : d["log"])
      if (l["level"] == "info" && std::regex_match(l["text"].get<std::string>(), number)) ++n;
    return n;
  }
  static std::string Clock(const json& d) {
    for (const auto& t : d["texts"])
      if (t["path"] == "LineHUD/Clock") return t["text"];
    return "";
  }
  /// Top-level enemies (root objects tagged "Enemy"): all, and the active ones.
  static std::pair<int, int> TopLevelEnemies(const json& d) {
    int all = 0, active = 0;
    for (const auto& o : d["objects"]) {
      if (o["path"].get<std::string>().find('/') != std::string::npos || o["tag"] != "Enemy") continue;
      ++all;
      active += o["active"].get<bool>();
    }
    return {all, active};
  }
  static float X(const json& o) { return o["position"][0].get<float>(); }
};

TEST_F(EnemiesFlow, WalkingWestIntoTheYardTheZombieChasesAndBitesForTen) {
  // Off the deck, along the path to the yard's gate and in, until the zombie 12 inside notices.
  const char* script = R"({"actions": [{"frame": 0, "key": "A"}, {"frame": 1280, "key": "A", "down": false}]})";
  const json before = Run(2);
  const json after = Run(1560, 1.0f / 60.0f, script);
  const json* z0 = Object(before, "LineRoot1/SampleYard/Zombie");
  const json* z1 = Object(after, "LineRoot1/SampleYard/Zombie");
  ASSERT_TRUE(z0 && z1);
  EXPECT_GT(X(*z1) - X(*z0), 1.0f);  // it came east, towards the player
  EXPECT_EQ(LogCount(after, "Враг вошел в зону"), 1);
  EXPECT_GE(LogCount(after, "Нанесено урона: 10"), 2);
  for (const auto& l : after["log"]) EXPECT_NE(l["level"], "error") << l["text"];
  // Nothing of the enemies is missing a part.
  for (const auto& l : after["log"]) {
    const std::string text = l["text"];
    for (const char* who : {"Bot '", "Bandit", "SpawnManager", "SpawnPostBot", "TriggerHandler"})
      EXPECT_EQ(text.find(who), std::string::npos) << text;
  }
}

TEST_F(EnemiesFlow, FirstNightSpawnComesSevenSecondsAfterTheClockReadsTenPM) {
  const json lastDay = Run(kNightfallFrame - 1, kSlowDt);
  const json nightfall = Run(kNightfallFrame, kSlowDt);
  EXPECT_EQ(Clock(lastDay), "09:00 PM");
  EXPECT_EQ(Clock(nightfall), "10:00 PM");
  EXPECT_EQ(DistanceLines(nightfall), 0);
  const json justBefore = Run(kNightfallFrame + kSpawnFrames - 1, kSlowDt);
  const json first = Run(kNightfallFrame + kSpawnFrames, kSlowDt);
  EXPECT_EQ(DistanceLines(justBefore), 0);
  EXPECT_EQ(DistanceLines(first), 1);
  EXPECT_FLOAT_EQ(first["time"].get<float>() - nightfall["time"].get<float>(), 7.0f);
  EXPECT_EQ(TopLevelEnemies(first).second, 1);
}

TEST_F(EnemiesFlow, PastFiveAMNoTopLevelEnemyIsActive) {
  const json night = Run(kDawnFrame - 1, kSlowDt);
  const json dawn = Run(kDawnFrame, kSlowDt);
  EXPECT_EQ(Clock(night), "04:00 AM");
  EXPECT_EQ(Clock(dawn), "05:00 AM");
  const auto [all, active] = TopLevelEnemies(night);
  EXPECT_GT(active, 10);  // one every 7 s through the night
  EXPECT_EQ(all, DistanceLines(night));
  const auto [allAtDawn, activeAtDawn] = TopLevelEnemies(dawn);
  EXPECT_EQ(allAtDawn, all);
  EXPECT_EQ(activeAtDawn, 0);
}

}  // namespace
}  // namespace dl::test
