/*
 * Checks the headless runner from its inputs to its results: the JSON input script, the command
 * line, and whole runs judged by exit code, log, prefs file and JSON dump. The parser tests call
 * the parse functions directly, without an engine. A run test registers a scene, writes a script
 * to a temporary file, fills RunnerOptions, calls RunHeadless and reads the dump or prefs back
 * from disk. Settings and Prefs are reached through static calls and so outlive a single test,
 * which is why tests clear or close them and delete leftover prefs files.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <map>
#include <sstream>
#include <vector>

#include "content/Content.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/runner/CommandLine.h"
#include "engine/runner/HeadlessRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

// Ten actions, five of each sort. The bad ones are an unknown key, a negative frame, an unknown
// pointer phase, an axis without a value and an action of no known kind.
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
  // Bad actions do not fail the parse: it still returns true, and each of them costs one warning.
  ASSERT_TRUE(ParseInputScript(script, actions, error, warnings));
  // Accepted actions keep their script order, so indices 0 to 4 below are the first five lines of
  // the script.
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

// Here the document as a whole is unusable: empty, not JSON, an array at the top, "actions" that
// is no array, or no "actions" at all. The parse returns false and fills the error instead of
// adding warnings.
TEST(RunnerScript, RejectsMalformedScripts) {
  for (const char* bad : {"", "not json", "[]", "{\"actions\": 3}", "{\"other\": []}"}) {
    std::vector<RunnerAction> actions;
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_FALSE(ParseInputScript(bad, actions, error, warnings)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(RunnerScript, AWrongTypeOrAnOutOfRangeValueSkipsTheActionWithAWarningNamingIt) {
  struct Case {
    const char* action;
    const char* warning;
  };
  // Many numbers are picked to pass if they were narrowed without a range check. 4294967301 is
  // 2^32 + 5 and would wrap to frame 5, 4294967296 would wrap to id 0, and 2147483648 is one above
  // the largest int. 1e300 is finite as a double but not as a float. For ids the lowest value is
  // -1, the mouse, so -2 is refused.
  const Case cases[] = {
      {R"({"frame": 0, "key": "W", "down": "yes"})", "\"down\" must be true or false"},
      {R"({"frame": 0, "key": "W", "down": 1})", "\"down\" must be true or false"},
      {R"({"frame": 0, "key": 5})", "\"key\" must be a string"},
      {R"({"frame": 0, "axis": ["Mouse X"], "value": 4})", "\"axis\" must be a string"},
      {R"({"frame": 0, "axis": "Mouse X", "value": "4"})", "\"value\" must be a finite number"},
      {R"({"frame": 0, "axis": "Mouse X", "value": 1e300})", "\"value\" must be a finite number"},
      {R"({"frame": 0, "pointer": 3, "x": 1, "y": 2})", "\"pointer\" must be a string"},
      {R"({"frame": 0, "pointer": "down", "id": "0", "x": 1, "y": 2})", "\"id\" must be a whole number"},
      {R"({"frame": 0, "pointer": "down", "id": 1e30, "x": 1, "y": 2})", "\"id\" must be a whole number"},
      {R"({"frame": 0, "pointer": "down", "id": 4294967296, "x": 1, "y": 2})", "\"id\" must be a whole number"},
      {R"({"frame": 0, "pointer": "down", "id": -2, "x": 1, "y": 2})", "\"id\" must be a whole number"},
      {R"({"frame": 0, "pointer": "down", "id": 0.5, "x": 1, "y": 2})", "\"id\" must be a whole number"},
      {R"({"frame": 0, "pointer": "down", "x": "1", "y": 2})", "\"x\" must be a finite number"},
      {R"({"frame": 0, "pointer": "down", "x": 1, "y": 1e300})", "\"y\" must be a finite number"},
      {R"({"frame": 0, "pointer": "down", "x": 1})", "needs numeric \"x\" and \"y\""},
      {R"({"frame": 0, "click": {}})", "\"click\" must be a string"},
      {R"({"frame": "5", "key": "W"})", "\"frame\" must be a whole number"},
      {R"({"frame": 4294967301, "key": "W"})", "\"frame\" must be a whole number"},  // not 5
      {R"({"frame": 2147483648, "key": "W"})", "\"frame\" must be a whole number"},
      {R"({"frame": 18446744073709551621, "key": "W"})", "\"frame\" must be a whole number"},
      {R"({"frame": -1, "key": "W"})", "\"frame\" must be a whole number"},
      {R"({"frame": 1.5, "key": "W"})", "\"frame\" must be a whole number"},
      {R"({"frame": 1e30, "key": "W"})", "\"frame\" must be a whole number"},
      {R"({"frame": null, "key": "W"})", "\"frame\" must be a whole number"},
      {R"({"key": "W"})", "needs a \"frame\""},
      {R"({"frame": 0, "key": "W", "axis": "Mouse X", "value": 1})", "has both \"key\" and \"axis\""},
      {R"({"frame": 0})", "needs one of"},
      {R"(7)", "is not an object"},
      {R"([{"frame": 0, "key": "W"}])", "is not an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    // A good action around the bad one: only the bad one goes.
    const std::string script = std::string(R"({"actions": [{"frame": 0, "key": "E"}, )") + c.action +
                               R"(, {"frame": 1, "key": "E", "down": false}]})";
    std::vector<RunnerAction> actions;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ParseInputScript(script, actions, error, warnings)) << error;
    // The two good actions on either side survive, so a bad one neither ends the parse nor takes
    // its neighbour with it.
    EXPECT_EQ(actions.size(), 2u);
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 is a test for a prefix. Actions are counted from 0, so the bad one in
    // the middle is "action 1".
    EXPECT_EQ(warnings[0].rfind("action 1", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
  }
}

// The counterpart of the refused values: the largest int as frame and as id, -1 as the lowest id,
// and coordinates and axis values just below the largest float, about 3.4028e38.
TEST(RunnerScript, ValuesAtTheEdgesOfTheirRangesAreTaken) {
  const char* script = R"({"actions": [
    {"frame": 2147483647, "key": "W", "down": false},
    {"frame": 0, "pointer": "down", "id": 2147483647, "x": -5.5, "y": 3e38},
    {"frame": 0, "pointer": "move", "id": -1, "x": 0, "y": 0},
    {"frame": 0, "axis": "Mouse Y", "value": -3.4e38}
  ]})";
  std::vector<RunnerAction> actions;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(ParseInputScript(script, actions, error, warnings));
  // The message is built only when the check fails, so warnings[0] is not read from an empty
  // vector.
  EXPECT_TRUE(warnings.empty()) << warnings[0];
  ASSERT_EQ(actions.size(), 4u);
  EXPECT_EQ(actions[0].frame, 2147483647);
  EXPECT_FALSE(actions[0].down);
  EXPECT_EQ(actions[1].pointerId, 2147483647);
  EXPECT_EQ(actions[1].position, Vector2(-5.5f, 3e38f));
  EXPECT_EQ(actions[2].pointerId, -1);
  EXPECT_EQ(actions[3].value, -3.4e38f);
}

// ---- the command line -------------------------------------------------------------------------------

int Parse(std::vector<const char*> args, CommandLine& cl, std::string& error) {
  // Fills the program name's place, argv[0]. The vector is a copy and goes on return, but its
  // elements point to string literals, so a pointer kept in cl stays valid.
  args.insert(args.begin(), "dustline");
  return ParseCommandLine(static_cast<int>(args.size()), args.data(), cl, error);
}

TEST(CommandLine, AWrongWrappedOrTrailingValueIsAClearErrorNamingTheOption) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // Each value must be plain and complete. Leading blanks, a plus sign, hex and trailing letters
  // are refused, though the C number functions would take them or stop early. 4294967299 is 2^32 +
  // 3, 4294967297 is 2^32 + 1, and 18446744073709551616 is one above the largest 64-bit seed. A
  // time step lies strictly between 0 and 1, and 1e-60 would become 0 as a float. "--prefs
  // --headless" shows that an option is not taken as another's value. The last two rows are valid
  // options that do not go with --headless, whichever comes first.
  const Case cases[] = {
      {{"--frames", "4294967299"}, "--frames 4294967299: not a frame count"},  // not 3
      {{"--frames", "2147483648"}, "--frames 2147483648: not a frame count"},
      {{"--frames", "-1"}, "--frames -1: not a frame count"},
      {{"--frames", "12abc"}, "--frames 12abc: not a frame count"},
      {{"--frames", " 5"}, "--frames  5: not a frame count"},
      {{"--frames", "+5"}, "--frames +5: not a frame count"},
      {{"--frames", "0x10"}, "--frames 0x10: not a frame count"},
      {{"--frames", "1e3"}, "--frames 1e3: not a frame count"},
      {{"--frames", ""}, "--frames : not a frame count"},
      {{"--dt", "0.5xyz"}, "--dt 0.5xyz: not a number of seconds"},
      {{"--dt", "nan"}, "--dt nan: not a number of seconds"},
      {{"--dt", "inf"}, "--dt inf: not a number of seconds"},
      {{"--dt", "0"}, "--dt 0: not a number of seconds"},
      {{"--dt", "1"}, "--dt 1: not a number of seconds"},
      {{"--dt", "-0.1"}, "--dt -0.1: not a number of seconds"},
      {{"--dt", "1e-60"}, "--dt 1e-60: not a number of seconds"},
      {{"--dt", "0x1p-4"}, "--dt 0x1p-4: not a number of seconds"},
      {{"--scene", "4294967297"}, "--scene 4294967297: not a build index"},
      {{"--scene", "-1"}, "--scene -1: not a build index"},
      {{"--scene", "one"}, "--scene one: not a build index"},
      {{"--seed", "-1"}, "--seed -1: not a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed 18446744073709551616: not a whole number"},
      {{"--seed", "7.5"}, "--seed 7.5: not a whole number"},
      {{"--width", "100000"}, "--width 100000: not a window size"},
      {{"--height", "63"}, "--height 63: not a window size"},
      {{"--width", "540px"}, "--width 540px: not a window size"},
      {{"--frames"}, "--frames needs a value"},
      {{"--prefs", "--headless"}, "--prefs needs a value"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--headless", "--screenshot", "shot.png"}, "--screenshot draws in a window"},
      {{"--width", "800", "--headless"}, "--width and --height size the window"},
  };
  for (const auto& c : cases) {
    CommandLine cl;
    std::string error;
    EXPECT_EQ(Parse(c.args, cl, error), kUsageError) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
  }
}

TEST(CommandLine, GoodValuesAreTakenExactly) {
  CommandLine cl;
  std::string error;
  // Sits on the limits: the largest int for frames and the largest unsigned 64-bit number for the
  // seed, which a detour through a double would round.
  ASSERT_EQ(Parse({"--headless", "--scene", "0", "--frames", "2147483647", "--dt", "0.02", "--seed",
                   "18446744073709551615", "--prefs", "p.json", "--input", "s.json", "--dump", "d.json", "--data",
                   "dir"},
                  cl, error),
            0)
      << error;
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.run.scene, 0);
  // Scene 0 is a valid index, so the flags, not the values, tell that an option was given.
  EXPECT_TRUE(cl.sceneGiven && cl.framesGiven && cl.dtGiven);
  EXPECT_EQ(cl.run.frames, 2147483647);
  // Compared exactly: the text must come out as the same float as the literal.
  EXPECT_EQ(cl.run.dt, 0.02f);
  EXPECT_EQ(cl.run.seed, 18446744073709551615ull);
  EXPECT_EQ(cl.run.prefsFile, "p.json");
  EXPECT_EQ(cl.run.inputFile, "s.json");
  EXPECT_EQ(cl.run.dumpFile, "d.json");
  EXPECT_EQ(cl.dataDir, "dir");

  CommandLine window;
  // Without --headless the window options are allowed. 64 is the smallest size, as 63 is refused
  // above, and 16384 is taken while 100000 is not.
  ASSERT_EQ(Parse({"--screenshot", "a.png", "--width", "64", "--height", "16384", "--dt", "1e-3"}, window, error), 0)
      << error;
  EXPECT_EQ(window.width, 64);
  EXPECT_EQ(window.height, 16384);
  EXPECT_EQ(window.run.dt, 1e-3f);
  // What was not on the command line stays unset, so the caller can tell it from a given value.
  EXPECT_FALSE(window.headless || window.sceneGiven || window.framesGiven || window.dataDir);
}

// Walks the order of precedence for one setting: --data first, then the environment variable, then
// the built-in folder.
TEST(CommandLine, AnExplicitDataFolderBeatsTheEnvironment) {
  const std::string env = Settings::EnvName("data.dir");
  ::setenv(env.c_str(), "/from/env", 1);
  // Drops whatever was set before, so the lookup below can only find the environment's value or
  // the built-in one.
  Settings::Clear();
  CommandLine plain;
  ApplyCommandLineSettings(plain, "/built/in");
  EXPECT_EQ(Settings::GetString("data.dir"), "/from/env") << "without --data the environment still counts";

  CommandLine cl;
  std::string error;
  ASSERT_EQ(Parse({"--data", "/from/cli"}, cl, error), 0);
  // No Clear before this: the explicit folder must win while the environment variable is still
  // set.
  ApplyCommandLineSettings(cl, "/built/in");
  EXPECT_EQ(Settings::GetString("data.dir"), "/from/cli");

  ::unsetenv(env.c_str());
  // Removing the variable is not enough. The folder from --data is still stored and would hide the
  // built-in one.
  Settings::Clear();
  ApplyCommandLineSettings(plain, "/built/in");
  EXPECT_EQ(Settings::GetString("data.dir"), "/built/in");
  // Settings are shared by the whole process, so later tests must not inherit this folder.
  Settings::Clear();
}

class Runner : public EngineTest {
 protected:
  // The prefix keeps these files apart from others in the temporary folder. Tests that may run
  // side by side need different names.
  std::string Temp(const std::string& name) { return ::testing::TempDir() + "dl_runner_" + name; }
  // Returns the whole file as text. A file that cannot be opened gives an empty string, on which
  // the JSON parse then throws, so a dump that was not written fails the test.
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
    // True on every frame the key is held, so the distance is the time held times 2 units per
    // second.
    if (Input::GetKey(KeyCode::W)) transform().Translate({0, 0, 2.0f * Time::deltaTime()});
    // Counts once per press, however long the key is held. A missing pref reads as 0, so the first
    // press stores 1.
    if (Input::GetKeyDown(KeyCode::E)) Prefs::SetInt("Presses", Prefs::GetInt("Presses") + 1);
  }
};

TEST_F(Runner, ReplaysTheScriptAndDumpsObjectsPrefsAndLog) {
  engine.RegisterScene(1, "T", [](Scene& s) { s.CreateObject("Player").AddComponent<Walker>(); });
  std::string script = Temp("script.json"), dump = Temp("dump.json");
  // W is held for frames 0 to 59: 60 steps of 1/60 s at 2 units per second give z = 2. E goes down
  // at 70 and 72. The release at 71 is what makes the second one a new press, so the pref ends at
  // 2.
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
  // The number of frames run, not the index of the last one, which would be 79.
  EXPECT_EQ(d["frame"], 80);
  ASSERT_EQ(d["objects"].size(), 1u);
  EXPECT_EQ(d["objects"][0]["path"], "Player");
  // Second in the list: the object has one component before Walker is added.
  EXPECT_EQ(d["objects"][0]["components"][1], "Walker");
  EXPECT_NEAR(d["objects"][0]["position"][2].get<float>(), 2.0f, 0.05f);
  EXPECT_EQ(d["prefs"]["Presses"], 2);
  EXPECT_TRUE(d["log"].is_array());
}

// Writes a pref while the scene is torn down, as a component saving its state on the way out does.
class SavesOnTheWayOut : public Behaviour {
 public:
  // The two hooks use separate keys and types, so a loss in either one shows on its own.
  void OnDisable() override { Prefs::SetInt("SavedOnDisable", 1); }
  void OnDestroy() override { Prefs::SetString("SavedOnDestroy", "yes"); }
};

// Fixes the order at the end of a run: the scene goes first and the prefs store is saved and
// closed after it. The other way round, both writes would miss the file.
TEST_F(Runner, WhatTheSceneWritesWhileTornDownReachesThePrefsFile) {
  engine.RegisterScene(1, "T", [](Scene& s) { s.CreateObject("Keeper").AddComponent<SavesOnTheWayOut>(); });
  const std::string prefs = Temp("teardown_prefs.json");
  // Values left by an earlier run would let the checks below pass without anything being saved.
  std::remove(prefs.c_str());
  RunnerOptions o;
  o.frames = 3;
  o.prefsFile = prefs;
  ASSERT_EQ(RunHeadless(engine, o), 0);
  // Needed before the reopening below: the values must come from the file, not from a store still
  // held in memory.
  ASSERT_FALSE(Prefs::IsOpen()) << "the run closes its store";
  Prefs::Open(prefs);
  EXPECT_EQ(Prefs::GetInt("SavedOnDisable"), 1);
  EXPECT_EQ(Prefs::GetString("SavedOnDestroy"), "yes");
  Prefs::Close();
  std::remove(prefs.c_str());
}

TEST_F(Runner, ABadScriptOrSceneIsASetupError) {
  // A valid scene is registered, so the first two failures can only come from the script.
  engine.RegisterScene(1, "T", [](Scene&) {});
  std::string script = Temp("bad.json");
  std::ofstream(script) << "{ nope";
  RunnerOptions o;
  o.inputFile = script;
  // The script exists but is not JSON. Unlike a single bad action, this ends the run with 1.
  EXPECT_EQ(RunHeadless(engine, o), 1);
  RunnerOptions missing;
  // A script that was asked for but cannot be read is an error too, not a run without input.
  missing.inputFile = Temp("does-not-exist.json");
  EXPECT_EQ(RunHeadless(engine, missing), 1);
  RunnerOptions noScene;
  // No scene is registered under index 9.
  noScene.scene = 9;
  EXPECT_EQ(RunHeadless(engine, noScene), 1);
}

// Wrong types inside actions must end as log entries, not as JSON exceptions leaving RunHeadless.
// The run goes on and returns 0.
TEST_F(Runner, ABadScriptNeverThrowsOutOfTheRun) {
  engine.RegisterScene(1, "T", [](Scene& s) { s.CreateObject("Player").AddComponent<Walker>(); });
  std::string script = Temp("wrong_types.json"), dump = Temp("wrong_types_dump.json");
  // Five bad actions and one good one. The fourth has three wrong fields but still counts as one
  // skipped action. The third has frame 2^32 + 5, which must not turn into a W press at frame 5.
  std::ofstream(script) << R"({"actions": [{"frame": 0, "key": "W", "down": "yes"},
    {"frame": 1, "pointer": "down", "id": 1e30, "x": 1, "y": 2}, {"frame": 4294967301, "key": "W"},
    {"frame": 2, "pointer": "down", "id": [0], "x": {}, "y": null}, {"frame": 3, "axis": "Mouse X", "value": {}},
    {"frame": 5, "key": "W"}]})";
  RunnerOptions o;
  o.frames = 10;
  o.inputFile = script;
  o.dumpFile = dump;
  ASSERT_EQ(RunHeadless(engine, o), 0);
  auto d = nlohmann::json::parse(Read(dump));
  int skipped = 0;
  // Adds 1 for each log entry whose text holds the marker.
  for (const auto& l : d["log"]) skipped += l["text"].get<std::string>().find("; skipped") != std::string::npos;
  EXPECT_EQ(skipped, 5);
  // W goes down at frame 5 and is not released, so the player walks until the 10 frames are over.
  EXPECT_GT(d["objects"][0]["position"][2].get<float>(), 0.0f) << "the good action still ran";
}

TEST_F(Runner, AnUnknownAxisInAScriptIsRefused) {
  engine.RegisterScene(1, "T", [](Scene&) {});
  std::string script = Temp("axes.json");
  std::ofstream(script) << R"({"actions": [{"frame": 0, "axis": "Throttle", "value": 1},
    {"frame": 0, "axis": "Mouse X", "value": 2}]})";
  RunnerOptions o;
  o.frames = 2;
  o.inputFile = script;
  // An axis name that does not exist costs a warning, not the run, and the action after it is
  // still applied.
  ASSERT_EQ(RunHeadless(engine, o), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"Throttle\"): no such axis"), 1);
  // Set at frame 0 and still read after the run's two frames, so the value holds until something
  // sets it again.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
}

TEST_F(Runner, ScriptPointerPositionsAreMappedFromTheDesignSpaceOntoTheScreen) {
  // Calls ApplyRunnerAction directly, without a script or a run. Each call is followed by a Step
  // before the input is read.
  RunnerAction a;
  a.kind = RunnerAction::Kind::Pointer;
  a.pointerId = -1;
  a.pointerPhase = 1;
  // In a design space of 720 x 1280 this is the right edge, a quarter of the way up.
  a.position = {720, 320};
  ApplyRunnerAction(a);  // headless: the screen is the design space
  Step();
  EXPECT_EQ(Input::mousePosition(), Vector3(720, 320, 0));
  // The scale is 540/720 = 0.75 across and 960/1280 = 0.75 up, so (720, 320) becomes (540, 240).
  ApplyRunnerAction(a, {540, 960});  // a 540x960 window
  Step();
  EXPECT_EQ(Input::mousePosition(), Vector3(540, 240, 0));
  // Any id from 0 up is a finger: the position now shows in the touches, where -1 moved the mouse.
  a.pointerId = 3;
  a.pointerPhase = 0;
  // Here x is halved, 720 to 360, while y keeps its 320. One common scale for both axes would give
  // a wrong position.
  ApplyRunnerAction(a, {360, 1280});  // each axis on its own
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(360, 320));
}

TEST_F(Runner, ARunWhosePrefsCannotBeSavedExitsWithOne) {
  engine.RegisterScene(1, "T", [](Scene& s) { s.CreateObject("Player").AddComponent<Walker>(); });
  // A named pipe stands where the prefs file should be. It exists but is no regular file, which
  // gives a save that fails without relying on file permissions.
  const std::string fifo = Temp("prefs_fifo");
  // mkfifo fails if the path exists, for instance after an earlier run that was cut short.
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string script = Temp("press_e.json");
  // The press makes Walker write a pref, so there is something to save.
  std::ofstream(script) << R"({"actions": [{"frame": 1, "key": "E"}]})";
  RunnerOptions o;
  o.frames = 3;
  o.prefsFile = fifo;
  o.inputFile = script;
  // All frames run and only the save fails, yet the exit code has to report it.
  EXPECT_EQ(RunHeadless(engine, o), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "were not saved"), 1);
  // The failed save must leave the pipe in place, not put a regular file over it. symlink_status
  // looks at the entry without opening it; opening a pipe could block.
  EXPECT_EQ(std::filesystem::symlink_status(fifo).type(), std::filesystem::file_type::fifo);
  std::remove(fifo.c_str());
}

// Texts a player cannot see: under a hidden button, an inactive object, a disabled Text, a disabled canvas.
TEST_F(Runner, TheDumpShowsATextOnlyWhenAPlayerSeesIt) {
  engine.RegisterScene(1, "T", [](Scene& s) {
    // Makes an object with a RectTransform, as a root when the parent is null. The names build the
    // paths that the dump is checked by.
    auto ui = [&](const std::string& name, SceneObject* parent) -> SceneObject& {
      SceneObject& o = s.CreateObject(name, parent ? &parent->transform() : nullptr);
      RectTransform::GetOrAdd(o).sizeDelta = {100, 40};
      return o;
    };
    // Adds a Text whose content is its own name, so it is not empty and cannot count as unseen for
    // that reason.
    auto label = [&](const std::string& name, SceneObject& parent) -> Text& {
      Text& t = ui(name, &parent).AddComponent<Text>();
      t.text = name;
      return t;
    };
    SceneObject& canvas = ui("Canvas", nullptr);
    canvas.AddComponent<Canvas>();
    label("Seen", canvas);
    SceneObject& shownButton = ui("Shown", &canvas);
    shownButton.AddComponent<Image>();
    shownButton.AddComponent<Button>();
    label("Label", shownButton);
    SceneObject& hiddenButton = ui("Hidden", &canvas);
    // The button is hidden by its image alone; the object stays active and its Button enabled.
    hiddenButton.AddComponent<Image>().SetEnabled(false);
    hiddenButton.AddComponent<Button>();
    // Two levels below the button, so the check has to climb through all parents rather than look
    // at the nearest one.
    label("Deep", ui("Inner", &hiddenButton));
    SceneObject& off = ui("Off", &canvas);
    label("Label", off);
    // Only the parent is switched off. The label's own active flag stays on, so the dump must go
    // by the whole chain.
    off.SetActive(false);
    label("Disabled", canvas).SetEnabled(false);
    SceneObject& offCanvas = ui("OffCanvas", nullptr);
    // The canvas component is off while its object stays active, so the text is enabled and active
    // yet not drawn.
    offCanvas.AddComponent<Canvas>().SetEnabled(false);
    label("Label", offCanvas);
  });
  RunnerOptions o;
  o.frames = 2;
  o.dumpFile = Temp("shown_dump.json");
  ASSERT_EQ(RunHeadless(engine, o), 0);
  auto d = nlohmann::json::parse(Read(o.dumpFile));
  // Keyed by path, as three texts are named "Label". Comparing whole maps also fails on a text
  // that is missing or not expected, whatever the order in the dump.
  std::map<std::string, bool> shown;
  for (const auto& t : d["texts"]) shown[t["path"]] = t["shown"];
  EXPECT_EQ(shown, (std::map<std::string, bool>{{"Canvas/Seen", true},
                                                {"Canvas/Shown/Label", true},
                                                {"Canvas/Hidden/Inner/Deep", false},
                                                {"Canvas/Off/Label", false},
                                                {"Canvas/Disabled", false},
                                                {"OffCanvas/Label", false}}));
}

// The same rule on the real game scene, where the buttons and their state come from the content
// and not from the test.
TEST_F(Runner, TheGameScenesDumpShowsOnlyTheContextButtonsAPlayerSees) {
  content::RegisterScenes(engine);
  RunnerOptions o;
  o.scene = content::kGameScene;
  o.frames = 10;
  // A fixed seed, so that each run of the test starts from the same scene.
  o.seed = 7;
  o.dumpFile = Temp("game_shown_dump.json");
  ASSERT_EQ(RunHeadless(engine, o), 0);
  auto d = nlohmann::json::parse(Read(o.dumpFile));
  std::map<std::string, bool> shown;
  for (const auto& t : d["texts"]) shown[t["path"]] = t["shown"];
  // At the start the player looks at the cab: only E is offered; the other context buttons are hidden
  // by their images while their objects stay active.
  EXPECT_TRUE(shown.at("HUD/Buttons/Interact/Label"));
  // at() throws on a path that is not in the dump. A renamed or missing label therefore fails the
  // test, where operator[] would add it as false and pass.
  for (const char* hidden : {"HUD/Buttons/Sack/Label", "HUD/Buttons/Reload/Label", "HUD/Buttons/Drop/Label"})
    EXPECT_FALSE(shown.at(hidden)) << hidden;
  for (const auto& obj : d["objects"]) {
    if (obj["path"] == "HUD/Buttons/Sack") {
      EXPECT_TRUE(obj["active"].get<bool>());
    }
  }
}

}  // namespace
}  // namespace dl::test
