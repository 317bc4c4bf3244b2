// End-to-end flows through the headless runner on the real game scene: a first run led through the
// tutorial to its end, and a ride on the unlocked horse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "content/Content.h"
#include "content/HorseRig.h"
#include "content/TutorialRig.h"
#include "engine/core/Settings.h"
#include "engine/runner/HeadlessRunner.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using nlohmann::json;

json Key(int frame, const char* key, bool down = true) { return {{"frame", frame}, {"key", key}, {"down", down}}; }
json Axis(int frame, const char* axis, float value) { return {{"frame", frame}, {"axis", axis}, {"value", value}}; }
json Pointer(int frame, const char* phase, float x, float y) {
  return {{"frame", frame}, {"pointer", phase}, {"id", 0}, {"x", x}, {"y", y}};
}

class PropsFlow : public EngineTest {
 protected:
  void SetUp() override {
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);  // the baked graph
  }
  // CTest runs the tests side by side: every file carries the test's own name.
  std::string Temp(const std::string& name) {
    return ::testing::TempDir() + "dl_props_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           "_" + name;
  }
  /// A prefs store holding the given int entries.
  std::string Store(const json& ints) {
    const std::string path = Temp("prefs.json");
    json entries = json::object();
    for (auto it = ints.begin(); it != ints.end(); ++it) entries[it.key()] = {{"type", "int"}, {"value", it.value()}};
    std::ofstream(path) << json{{"version", 1}, {"entries", entries}}.dump();
    return path;
  }
  json Run(int frames, const json& actions, const std::string& prefs = {}) {
    Engine fresh;  // one engine per run, as the program has
    content::RegisterScenes(fresh);
    RunnerOptions o;
    o.scene = content::kGameScene;
    o.frames = frames;
    o.seed = 7;
    o.prefsFile = prefs;
    o.inputFile = Temp("script.json");
    std::ofstream(o.inputFile) << json{{"actions", actions}}.dump();
    o.dumpFile = Temp("dump.json");
    EXPECT_EQ(RunHeadless(fresh, o), 0);
    std::ifstream f(o.dumpFile);
    std::stringstream ss;
    ss << f.rdbuf();
    fresh.Shutdown();
    return json::parse(ss.str());
  }
  static const json* Named(const json& d, const std::string& name) {
    for (const auto& o : d["objects"])
      if (o["name"] == name) return &o;
    return nullptr;
  }
  static std::string Text(const json& d, const std::string& path) {
    for (const auto& t : d["texts"])
      if (t["path"] == path) return t["text"];
    return "";
  }
  static std::string ShownStep(const json& d) {
    for (const auto& t : d["texts"]) {
      const std::string p = t["path"];
      if (p.starts_with("TutorialHUD/Panel/Step") && t["shown"].get<bool>()) return p.substr(p.size() - 5);
    }
    return "";
  }
  static void NoWarnings(const json& d) {
    for (const auto& l : d["log"]) EXPECT_EQ(l["level"], "info") << l["text"];
  }
};

// The way a newcomer goes (the view turns 5 degrees a frame at a held "Mouse X" of 1):
//   off the deck to the left, about face, E at the money bag on its crate;
//   left along the yard's path, through its gate, round the test attack zone to the display (a good for
//   150) and a held interact button;
//   back out of the gate beside the attack zone, along to the cab, a look up at it and E;
//   then W in the driver's seat.
json TakeTheBag() {
  return json::array({Key(0, "A"), Key(104, "A", false), Axis(106, "Mouse X", 1),
                      Axis(142, "Mouse X", 0), Key(150, "E"), Key(151, "E", false)});
}
json BuyAtTheCounter() {
  return json::array({Axis(155, "Mouse X", 1), Axis(173, "Mouse X", 0), Key(175, "W"),
                      Key(1100, "W", false), Key(1102, "A"), Key(1251, "A", false),
                      Key(1253, "W"), Key(1552, "W", false), Axis(1556, "Mouse X", 1),
                      Axis(1574, "Mouse X", 0), Pointer(1580, "down", 610, 430),
                      Pointer(1700, "up", 610, 430)});
}
json BoardTheCab() {
  return json::array({Axis(1705, "Mouse X", 1), Axis(1723, "Mouse X", 0), Key(1725, "W"),
                      Key(1875, "W", false), Key(1877, "A"), Key(2066, "A", false),
                      Key(2068, "W"), Key(3193, "W", false), Axis(3195, "Mouse X", -1),
                      Axis(3197, "Mouse X", 0), Axis(3198, "Mouse Y", 1),
                      Axis(3204, "Mouse Y", 0.5f), Axis(3205, "Mouse Y", 0), Key(3210, "E"),
                      Key(3211, "E", false)});
}
json Concat(std::initializer_list<json> parts) {
  json all = json::array();
  for (const json& p : parts)
    for (const json& a : p) all.push_back(a);
  return all;
}

TEST_F(PropsFlow, AFirstRunIsLedFromTheBagToTheCounterToTheCabAndEndsWhenTheTrainMoves) {
  // Each stage in its own run, so a broken step names itself.
  json d = Run(170, TakeTheBag());
  EXPECT_EQ(Text(d, "HUD/Texts/Money"), "200$");
  EXPECT_EQ(ShownStep(d), "Step1");

  d = Run(1710, Concat({TakeTheBag(), BuyAtTheCounter()}));
  EXPECT_EQ(Text(d, "HUD/Texts/Money"), "50$") << "a good for 150";
  EXPECT_EQ(ShownStep(d), "Step2");
  EXPECT_EQ(Text(d, "HUD/HealthValue"), "100") << "the way round the yard's attack zone";
  // What the counter put out is the revolver itself, at the top level: no holder to stay behind.
  const json* bought = Named(d, "BoughtRevolver");
  ASSERT_NE(bought, nullptr);
  EXPECT_EQ((*bought)["path"], "BoughtRevolver");
  const json& parts = (*bought)["components"];
  EXPECT_TRUE(std::find(parts.begin(), parts.end(), "Revolver") != parts.end()) << parts.dump();

  d = Run(3214, Concat({TakeTheBag(), BuyAtTheCounter(), BoardTheCab()}));
  const json* player = Named(d, "Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ((*player)["path"], "LineRoot1/Loco1/Player") << "seated in the cab";
  EXPECT_EQ(ShownStep(d), "Step4") << "the tank holds fuel, so the coal step passed with the cab";
  EXPECT_FALSE(d["prefs"].contains("Tutor")) << "nothing is recorded before the end";

  d = Run(3300, Concat({TakeTheBag(), BuyAtTheCounter(), BoardTheCab(), json::array({Key(3215, "W")})}));
  EXPECT_EQ(d["prefs"]["Tutor"], 1);
  for (const auto& o : d["objects"]) {
    const std::string path = o["path"];
    EXPECT_FALSE(path == "LineRoot1/Tutorial" || path.starts_with("LineRoot1/Tutorial/")) << path << " is left behind";
  }
  EXPECT_EQ(ShownStep(d), "");
  bool panel = true;
  for (const auto& o : d["objects"])
    if (o["path"] == "TutorialHUD/Panel") panel = o["active"];
  EXPECT_FALSE(panel);
  NoWarnings(d);
}

TEST_F(PropsFlow, TheNextRunAfterTheTutorialShowsNoneOfIt) {
  json d = Run(30, json::array(), Store({{"Tutor", 1}}));
  EXPECT_EQ(ShownStep(d), "");
  for (const auto& o : d["objects"]) EXPECT_NE(o["path"], "LineRoot1/Tutorial");
  EXPECT_EQ(Text(d, "HUD/Texts/Money"), "0$");
}

TEST_F(PropsFlow, TheUnlockedHorseMountedAndDrivenWithWForFiveSecondsRunsAbout25With10HoofBeats) {
  const std::string prefs = Store({{"Horse", 1}});
  // Off the deck to the left, up to the horse's back, E, then W held to the end.
  const json actions = json::array({Key(0, "A"), Key(104, "A", false), Key(106, "W"), Key(193, "W", false), Key(200, "E"),
                                    Key(201, "E", false), Key(210, "W")});
  json mounted = Run(209, actions, prefs);
  const json* player = Named(mounted, "Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ((*player)["path"], "LineRoot1/Horse/Saddle/Player") << "the rider sits on the saddle";
  const json* horse = Named(mounted, "Horse");
  ASSERT_NE(horse, nullptr);
  const float startZ = (*horse)["position"][2];
  EXPECT_NEAR(startZ, content::kHorsePosition.z, 0.05f);

  json d = Run(510, actions, prefs);  // W held for the last 300 frames
  horse = Named(d, "Horse");
  ASSERT_NE(horse, nullptr);
  EXPECT_NEAR((*horse)["position"][2].get<float>() - startZ, 25.0f, 0.5f);
  EXPECT_NEAR((*horse)["position"][0].get<float>(), content::kHorsePosition.x, 0.05f) << "straight ahead";
  int beats = 0;
  for (const auto& s : d["sounds"]) beats += s["clip"] == "Hoof";
  EXPECT_EQ(beats, 10);
  player = Named(d, "Player");
  ASSERT_NE(player, nullptr);
  EXPECT_NEAR((*player)["position"][2].get<float>(), (*horse)["position"][2].get<float>() + content::kHorseSeat.z, 0.05f)
      << "carried along";
  NoWarnings(d);
}

}  // namespace
}  // namespace dl::test
