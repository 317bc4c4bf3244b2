// End-to-end flows through the headless runner on the real game scene.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/Content.h"
#include "engine/platform/Prefs.h"
#include "engine/runner/HeadlessRunner.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using nlohmann::json;

class GameFlow : public EngineTest {
 protected:
  void SetUp() override { content::RegisterScenes(engine); }
  std::string Temp(const std::string& name) { return ::testing::TempDir() + "dl_flow_" + name; }
  json Run(int frames, const std::string& script, const std::string& prefs = {}) {
    RunnerOptions o;
    o.scene = content::kGameScene;
    o.frames = frames;
    o.seed = 7;
    o.prefsFile = prefs;
    if (!script.empty()) {
      o.inputFile = Temp("script.json");
      std::ofstream(o.inputFile) << script;
    }
    o.dumpFile = Temp("dump.json");
    EXPECT_EQ(RunHeadless(engine, o), 0);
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
};

TEST_F(GameFlow, TheDumpNamesTheGameScenesObjects) {
  json d = Run(100, "");
  EXPECT_EQ(d["scene"], content::kGameScene);
  EXPECT_EQ(d["frame"], 100);
  for (const char* path : {"Player", "HUD", "HUD/Buttons/Interact", "Directional Light"})
    EXPECT_NE(Object(d, path), nullptr) << path;
  for (const auto& l : d["log"]) EXPECT_NE(l["level"], "error") << l["text"];
  for (const auto& o : d["objects"]) {
    if (o["name"] == "DeadPanel") {
      EXPECT_FALSE(o["active"].get<bool>());
    }
  }
}

TEST_F(GameFlow, HoldingWForTwoSecondsWalksThePlayerForward) {
  json d = Run(130, R"({"actions": [{"frame": 0, "key": "W"}, {"frame": 120, "key": "W", "down": false}]})");
  const json* p = Object(d, "Player");
  ASSERT_NE(p, nullptr);
  EXPECT_GT((*p)["position"][2].get<float>(), 3.0f);
  EXPECT_NEAR((*p)["position"][0].get<float>(), 0.0f, 0.05f);
}

TEST_F(GameFlow, LookingAtABondAndPressingETakesItIntoTheStoredWallet) {
  std::string prefs = Temp("prefs.json");
  std::remove(prefs.c_str());
  Prefs::Open(prefs);
  Prefs::SetInt("Bond", 12);
  Prefs::Close();
  json d = Run(20, R"({"actions": [{"frame": 5, "key": "E"}, {"frame": 6, "key": "E", "down": false}]})", prefs);
  EXPECT_EQ(d["prefs"]["Bond"], 13);
}

TEST_F(GameFlow, WalkingIntoTheTestAttackZoneHurtsEverySecondUntilTheDeadPanel) {
  const char* script = R"({"actions": [{"frame": 0, "key": "D"}, {"frame": 60, "key": "D", "down": false}]})";
  json d = Run(210, script);
  EXPECT_EQ(LogCount(d, "Нанесено урона: 10"), 3);
  bool lower = false;
  for (const auto& t : d["texts"])
    if (t["path"] == "HUD/HealthValue") lower = std::stoi(t["text"].get<std::string>()) < 100;
  EXPECT_TRUE(lower);
}

TEST_F(GameFlow, StandingInTheAttackZoneEndsTheRunWithTheDeadPanel) {
  const char* script = R"({"actions": [{"frame": 0, "key": "D"}, {"frame": 60, "key": "D", "down": false}]})";
  json d = Run(900, script);
  const json* panel = nullptr;
  for (const auto& o : d["objects"])
    if (o["name"] == "DeadPanel") panel = &o;
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE((*panel)["active"].get<bool>());
}

}  // namespace
}  // namespace dl::test
