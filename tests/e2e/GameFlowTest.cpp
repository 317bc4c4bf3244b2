// End-to-end flows through the headless runner on the real game scene.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/Content.h"
#include "content/LineRig.h"
#include "engine/core/Settings.h"
#include "engine/platform/Prefs.h"
#include "engine/runner/HeadlessRunner.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using nlohmann::json;

class GameFlow : public EngineTest {
 protected:
  void SetUp() override {
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);  // the baked graph
  }
  // CTest runs the tests side by side: every file carries the test's own name.
  std::string Temp(const std::string& name) {
    return ::testing::TempDir() + "dl_flow_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           "_" + name;
  }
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
  static const json* Named(const json& d, const std::string& name) {
    for (const auto& o : d["objects"])
      if (o["name"] == name) return &o;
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
  for (const char* path : {"LineRoot1", "LineRoot2", "HUD", "HUD/Buttons/Interact", "LineRoot1/Loco1"})
    EXPECT_NE(Object(d, path), nullptr) << path;
  EXPECT_NE(Named(d, "Player"), nullptr);
  for (const auto& l : d["log"]) EXPECT_NE(l["level"], "error") << l["text"];
  EXPECT_EQ(LogCount(d, "Граф успешно загружен: graphs/graph0.bytes"), 1);
  const json* panel = Named(d, "DeadPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE((*panel)["active"].get<bool>());
}

TEST_F(GameFlow, HoldingWForTwoSecondsWalksThePlayerForward) {
  // Off the deck to the left first (the cab stands ahead of the start), then two seconds of W.
  const char* script = R"({"actions": [{"frame": 0, "key": "A"}, {"frame": 50, "key": "A", "down": false},
                                       {"frame": 60, "key": "W"}, {"frame": 180, "key": "W", "down": false}]})";
  json d = Run(200, script);
  const json* p = Named(d, "Player");
  ASSERT_NE(p, nullptr);
  EXPECT_GT((*p)["position"][2].get<float>(), content::kPlayerSpawn.z + 3.0f);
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

TEST_F(GameFlow, ClickingTheInteractButtonByPathActsLikeE) {
  json d = Run(20, R"({"actions": [{"frame": 5, "click": "HUD/Buttons/Interact"}]})");
  EXPECT_EQ(d["prefs"]["Bond"], 1);
  for (const auto& l : d["log"]) EXPECT_EQ(l["text"].get<std::string>().find("no UI element"), std::string::npos);
}

// The yard's zombie stands 12 inside the sample yard's gate, 35 units left of the start, with a small range:
// holding A walks off the deck, along the path and through the gate until it notices the player and comes
// to bite.
constexpr const char* kToTheYardZombie =
    R"({"actions": [{"frame": 0, "key": "A"}, {"frame": 1280, "key": "A", "down": false}]})";

TEST_F(GameFlow, WalkingToTheYardZombieGetsBittenOnContactAndEverySecond) {
  json d = Run(1560, kToTheYardZombie);
  EXPECT_EQ(LogCount(d, "Враг вошел в зону"), 1);
  EXPECT_GE(LogCount(d, "Нанесено урона: 10"), 2);
  bool lower = false;
  for (const auto& t : d["texts"])
    if (t["path"] == "HUD/HealthValue") lower = std::stoi(t["text"].get<std::string>()) < 100;
  EXPECT_TRUE(lower);
}

TEST_F(GameFlow, StandingWithTheZombieEndsTheRunWithTheDeadPanel) {
  json d = Run(2400, kToTheYardZombie);
  const json* panel = Named(d, "DeadPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE((*panel)["active"].get<bool>());
  for (const auto& t : d["texts"])
    if (t["path"] == "HUD/HealthValue") {
      EXPECT_EQ(t["text"], "0") << "health is never shown below zero";
    }
}

TEST_F(GameFlow, AfterDeathTheMenuButtonGlidesTheEndCameraAndReturnsToTheMenuScene) {
  // Bitten to death by the yard's zombie, the panel up by frame 2100 (3 s after the killing blow); the glide
  // takes 12 s.
  const char* script = R"({"actions": [{"frame": 0, "key": "A"}, {"frame": 1280, "key": "A", "down": false},
                                       {"frame": 2150, "click": "HUD/DeadPanel/Menu"},
                                       {"frame": 2950, "click": "HUD/EndMenu"}]})";
  json gliding = Run(2400, script);
  const json* camera = Named(gliding, "EndCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE((*camera)["active"].get<bool>());
  const json* panel = Named(gliding, "DeadPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE((*panel)["active"].get<bool>());

  Engine second;  // the same run on to the end of the glide and the menu button
  content::RegisterScenes(second);
  RunnerOptions o;
  o.scene = content::kGameScene;
  o.frames = 3000;
  o.seed = 7;
  o.inputFile = Temp("menu.json");
  std::ofstream(o.inputFile) << script;
  o.dumpFile = Temp("menu_dump.json");
  ASSERT_EQ(RunHeadless(second, o), 0);
  std::ifstream f(o.dumpFile);
  std::stringstream ss;
  ss << f.rdbuf();
  json menu = json::parse(ss.str());
  EXPECT_EQ(menu["scene"], content::kMenuScene);
  for (const auto& l : menu["log"]) EXPECT_NE(l["level"], "error") << l["text"];
  for (const auto& l : menu["log"]) EXPECT_EQ(l["text"].get<std::string>().find("refused"), std::string::npos) << l["text"];
}

TEST_F(GameFlow, DrivingTheTrainThroughTheFirstLineTriggerShiftsTheWorldAndDressesTheNextStretch) {
  // The first E takes the bond in the cab, the second boards; then full throttle.
  const char* script = R"({"actions": [{"frame": 5, "key": "E"}, {"frame": 6, "key": "E", "down": false},
                                       {"frame": 10, "key": "E"}, {"frame": 11, "key": "E", "down": false},
                                       {"frame": 14, "key": "W"}]})";
  json before = Run(1500, script);
  const json* root = Object(before, "LineRoot1");
  ASSERT_NE(root, nullptr);
  EXPECT_NEAR((*root)["position"][2].get<float>(), 0.0f, 0.01f);
  int cactiBefore = 0;
  for (const auto& o : before["objects"]) cactiBefore += o["name"].get<std::string>().find("Cactus") != std::string::npos;

  Engine second;  // a fresh run to the trigger and past it
  content::RegisterScenes(second);
  RunnerOptions o;
  o.scene = content::kGameScene;
  o.frames = 2100;
  o.seed = 7;
  o.inputFile = Temp("train.json");
  std::ofstream(o.inputFile) << script;
  o.dumpFile = Temp("train_dump.json");
  ASSERT_EQ(RunHeadless(second, o), 0);
  std::ifstream f(o.dumpFile);
  std::stringstream ss;
  ss << f.rdbuf();
  json after = json::parse(ss.str());
  root = Object(after, "LineRoot1");
  ASSERT_NE(root, nullptr);
  EXPECT_NEAR((*root)["position"][2].get<float>(), -2500.0f, 0.01f);
  const json* fort = Object(after, "LineRoot1/Fort1");
  ASSERT_NE(fort, nullptr);
  EXPECT_TRUE((*fort)["active"].get<bool>());
  int cactiAfter = 0;
  for (const auto& obj : after["objects"]) cactiAfter += obj["name"].get<std::string>().find("Cactus") != std::string::npos;
  EXPECT_GT(cactiAfter, cactiBefore);
  // Everything loose the world roots carried back (the yard's crate and loot, the houses' crates, barrels and
  // coal, the tender's coal) still lies on ground.
  int loose = 0;
  for (const auto& obj : after["objects"]) {
    const std::string name = obj["name"];
    if (!obj["active"].get<bool>()) continue;
    for (const char* kind : {"Crate", "Barrel", "Coal", "Loot"})
      if (name.find(kind) != std::string::npos) {
        bool body = false;
        for (const auto& c : obj["components"]) body = body || c == "Rigidbody";
        if (!body) continue;
        ++loose;
        EXPECT_GT(obj["position"][1].get<float>(), -1.0f) << obj["path"];
      }
  }
  EXPECT_GT(loose, 6);
}

}  // namespace
}  // namespace dl::test
