#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/runner/HeadlessRunner.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

TEST(RunnerScript, ParsesEveryActionKindAndSkipsBadOnesWithAWarning) {
  const char* script = R"({"actions": [
    {"frame": 0, "key": "W", "down": true},
    {"frame": 5, "axis": "Mouse X", "value": 4.0},
    {"frame": 9, "pointer": "down", "id": 0, "x": 360, "y": 1100},
    {"frame": 10, "pointer": "up", "x": 1, "y": 2},
    {"frame": 12, "click": "HUD/Buttons/Interact"},
    {"frame": 13, "key": "NoSuchKey"},
    {"frame": -1, "key": "E"},
    {"frame": 14, "pointer": "sideways", "x": 0, "y": 0},
    {"frame": 15, "axis": "Mouse Y"},
    {"frame": 16, "jump": true}
  ]})";
  std::vector<RunnerAction> actions;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(ParseInputScript(script, actions, error, warnings));
  ASSERT_EQ(actions.size(), 5u);
  EXPECT_EQ(warnings.size(), 5u);
  EXPECT_EQ(actions[0].kind, RunnerAction::Kind::Key);
  EXPECT_TRUE(actions[0].down);
  EXPECT_EQ(actions[1].kind, RunnerAction::Kind::Axis);
  EXPECT_FLOAT_EQ(actions[1].value, 4.0f);
  EXPECT_EQ(actions[2].pointerId, 0);
  EXPECT_EQ(actions[2].position, Vector2(360, 1100));
  EXPECT_EQ(actions[3].pointerId, -1);  // the mouse when no id is given
  EXPECT_EQ(actions[3].pointerPhase, 2);
  EXPECT_EQ(actions[4].name, "HUD/Buttons/Interact");
}

TEST(RunnerScript, RejectsMalformedScripts) {
  for (const char* bad : {"", "not json", "[]", "{\"actions\": 3}", "{\"other\": []}"}) {
    std::vector<RunnerAction> actions;
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_FALSE(ParseInputScript(bad, actions, error, warnings)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

class Runner : public EngineTest {
 protected:
  std::string Temp(const std::string& name) { return ::testing::TempDir() + "dl_runner_" + name; }
  static std::string Read(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
};

// A behaviour that walks forward while W is held and writes a pref when E goes down.
class Walker : public Behaviour {
 public:
  void OnUpdate() override {
    if (Input::GetKey(KeyCode::W)) transform().Translate({0, 0, 2.0f * Time::deltaTime()});
    if (Input::GetKeyDown(KeyCode::E)) Prefs::SetInt("Presses", Prefs::GetInt("Presses") + 1);
  }
};

TEST_F(Runner, ReplaysTheScriptAndDumpsObjectsPrefsAndLog) {
  engine.RegisterScene(1, "T", [](Scene& s) { s.CreateObject("Player").AddComponent<Walker>(); });
  std::string script = Temp("script.json"), dump = Temp("dump.json");
  std::ofstream(script) << R"({"actions": [{"frame": 0, "key": "W"}, {"frame": 60, "key": "W", "down": false},
                                          {"frame": 70, "key": "E"}, {"frame": 71, "key": "E", "down": false},
                                          {"frame": 72, "key": "E"}]})";
  RunnerOptions o;
  o.scene = 1;
  o.frames = 80;
  o.inputFile = script;
  o.dumpFile = dump;
  ASSERT_EQ(RunHeadless(engine, o), 0);
  auto d = nlohmann::json::parse(Read(dump));
  EXPECT_EQ(d["scene"], 1);
  EXPECT_EQ(d["frame"], 80);
  ASSERT_EQ(d["objects"].size(), 1u);
  EXPECT_EQ(d["objects"][0]["path"], "Player");
  EXPECT_EQ(d["objects"][0]["components"][1], "Walker");
  EXPECT_NEAR(d["objects"][0]["position"][2].get<float>(), 2.0f, 0.05f);
  EXPECT_EQ(d["prefs"]["Presses"], 2);
  EXPECT_TRUE(d["log"].is_array());
}

TEST_F(Runner, ABadScriptOrSceneIsASetupError) {
  engine.RegisterScene(1, "T", [](Scene&) {});
  std::string script = Temp("bad.json");
  std::ofstream(script) << "{ nope";
  RunnerOptions o;
  o.inputFile = script;
  EXPECT_EQ(RunHeadless(engine, o), 1);
  RunnerOptions missing;
  missing.inputFile = Temp("does-not-exist.json");
  EXPECT_EQ(RunHeadless(engine, missing), 1);
  RunnerOptions noScene;
  noScene.scene = 9;
  EXPECT_EQ(RunHeadless(engine, noScene), 1);
}

}  // namespace
}  // namespace dl::test
