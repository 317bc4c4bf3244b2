// End-to-end flows of the enemies through the headless runner on the real game scene: the yard zombie that
// chases and bites, the same zombie shot dead with the yard's revolver, and the night spawners from
// nightfall to dawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "content/Content.h"
#include "content/EnemyTemplates.h"
#include "engine/core/Settings.h"
#include "engine/runner/HeadlessRunner.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/enemies/Bot.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using nlohmann::json;

constexpr float kDt = 1.0f / 60.0f;
// At --dt 0.25 the clock gains 2/3 of a game minute a frame and drops the fraction above each whole
// minute, so a game minute takes two frames: 05:00 to 22:00 is 17 x 60 x 2 frames, and the night 7 x 60 x 2.
constexpr float kSlowDt = 0.25f;
constexpr int kNightfallFrame = 17 * 60 * 2;
constexpr int kDawnFrame = kNightfallFrame + 7 * 60 * 2;
constexpr int kSpawnFrames = 28;  // 7 s at 0.25

constexpr const char* kYardZombie = "LineRoot1/SampleYard/Zombie";
constexpr const char* kPlayer = "LineRoot1/Player";  // off the deck the player rides the first root

/// An input script built step by step, each step a little after the one before.
class Script {
 public:
  json actions = json::array();
  int frame = 0;

  Script& Hold(const char* key, int frames) {
    actions.push_back({{"frame", frame}, {"key", key}, {"down", true}});
    frame += frames;
    actions.push_back({{"frame", frame}, {"key", key}, {"down", false}});
    frame += 20;
    return *this;
  }
  /// Turns the view by the degrees given (5 a frame at axis value 1; "Mouse Y" positive looks up).
  Script& Turn(const char* axis, float degrees, int frames) {
    actions.push_back({{"frame", frame}, {"axis", axis}, {"value", degrees / (5.0f * static_cast<float>(frames))}});
    frame += frames;
    actions.push_back({{"frame", frame}, {"axis", axis}, {"value", 0.0}});
    frame += 2;
    return *this;
  }
  Script& Click(const char* path, int after) {
    actions.push_back({{"frame", frame}, {"click", path}});
    frame += after;
    return *this;
  }
  Script& Wait(int frames) {
    frame += frames;
    return *this;
  }
  std::string Text() const { return json{{"actions", actions}}.dump(); }
};

/// The weapons flow's walk off the deck along the plank path into the yard, round the zombie's small range
/// to the weapons table, where the revolver is taken into the hand: the view stands 182 degrees round,
/// looking 31 down, about 13 from the zombie.
Script WithTheRevolver() {
  Script s;
  s.Turn("Mouse X", -90.0f, 18).Hold("W", 1019);
  s.Turn("Mouse X", -30.94f, 7).Hold("W", 181);
  s.Turn("Mouse X", 12.9165f, 3).Hold("W", 511);
  s.Turn("Mouse X", -69.797f, 14).Turn("Mouse Y", -31.0975f, 7).Hold("E", 1).Click("HUD/Slots/Slot3", 30);
  return s;
}

constexpr int kShotGap = 24;  // above the revolver's time between shots
constexpr int kHitFrames = 20;  // the trail's flight and the hit after it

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
  /// A run in a fresh engine (each run loads the scene from its start); inspect sees its scene at the end.
  json Run(int frames, float dt = kDt, const std::string& script = {},
           const std::function<void(Scene&)>& inspect = {}) {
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
    if (inspect) o.inspect = [&](Engine& e) { inspect(e.scene()); };
    EXPECT_EQ(RunHeadless(fresh, o), 0);
    fresh.Shutdown();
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
  static float FlatDistance(const json& a, const json& b) {
    return std::hypot(a["position"][0].get<float>() - b["position"][0].get<float>(),
                      a["position"][2].get<float>() - b["position"][2].get<float>());
  }
  /// Degrees between an object's up axis and the world's (rotations apply Z, then X, then Y).
  static float TiltFromUpright(const json& o) {
    constexpr float kRad = 3.14159265f / 180.0f;
    const float upY = std::cos(o["euler"][0].get<float>() * kRad) * std::cos(o["euler"][2].get<float>() * kRad);
    return std::acos(std::clamp(upY, -1.0f, 1.0f)) / kRad;
  }
  static int Sounds(const json& d, const std::string& clip) {
    int n = 0;
    for (const auto& s : d["sounds"]) n += s["clip"] == clip;
    return n;
  }
  static std::string TextAt(const json& d, const std::string& path) {
    for (const auto& t : d["texts"])
      if (t["path"] == path) return t["text"];
    return "<no text " + path + ">";
  }
  static void NoErrors(const json& d) {
    for (const auto& l : d["log"]) EXPECT_NE(l["level"], "error") << l["text"];
  }
};

TEST_F(EnemiesFlow, WalkingWestIntoTheYardTheZombieChasesAndBitesForTen) {
  // Off the deck, along the path to the yard's gate and in, until the zombie 12 inside notices.
  const char* script = R"({"actions": [{"frame": 0, "key": "A"}, {"frame": 1280, "key": "A", "down": false}]})";
  const json before = Run(2);
  const json after = Run(1560, kDt, script);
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

// With the revolver from the weapons table, up to the yard zombie until it notices and comes to bite, then
// four body shots at it from where the player stands: 25 each of its 100.
TEST_F(EnemiesFlow, TheYardZombieShotFourTimesWithTheRevolverFallsAsACorpseUnderParrentBot) {
  Script s = WithTheRevolver();
  const int armedFrame = s.frame;
  const json armed = Run(armedFrame, kDt, s.Text());
  const json* zombieAtRest = Object(armed, kYardZombie);
  ASSERT_NE(zombieAtRest, nullptr);
  int heldRevolvers = 0;
  for (const auto& o : armed["objects"])
    heldRevolvers += o["name"] == "Revolver" && o["path"].get<std::string>().starts_with(std::string(kPlayer) + "/");
  ASSERT_EQ(heldRevolvers, 1) << "the revolver is not in the hand";
  ASSERT_EQ(TextAt(armed, "HUD/Ammo"), "6/24");
  ASSERT_EQ(LogCount(armed, "Враг"), 0) << "the walk to the table woke the zombie";

  // Face the zombie, level, and walk at it: it notices about 3.5 away and closes in to bite.
  s.Turn("Mouse X", -131.6f, 27).Turn("Mouse Y", 28.8f, 6).Hold("W", 290).Wait(60);
  const json bitten = Run(s.frame, kDt, s.Text());
  const json* zombie = Object(bitten, kYardZombie);
  const json* player = Object(bitten, kPlayer);
  ASSERT_TRUE(zombie && player);
  EXPECT_GT(FlatDistance(*zombie, *zombieAtRest), 1.0f) << "it did not chase";
  EXPECT_LT(FlatDistance(*zombie, *player), 1.5f);
  EXPECT_EQ(LogCount(bitten, "Враг вошел в зону"), 1);
  ASSERT_GE(LogCount(bitten, "Нанесено урона: 10"), 1) << "it never bit";

  // Down at its chest (a level shot this close would take the head), three shots: hit, hurt, standing.
  s.Turn("Mouse Y", -30.0f, 6);
  for (int i = 0; i < 3; ++i) s.Click("HUD/Buttons/Attack", kShotGap);
  int heal = -1;
  const json hurt = Run(s.frame + kHitFrames - kShotGap, kDt, s.Text(), [&](Scene& scene) {
    if (SceneObject* z = scene.Find(kYardZombie))
      if (const Bot* bot = z->GetComponent<Bot>()) heal = bot->heal;
  });
  EXPECT_EQ(Sounds(hurt, "RevolverShot"), 3);
  EXPECT_EQ(Sounds(hurt, "RevolverHit"), 3) << "shots that missed the body";
  EXPECT_EQ(Sounds(hurt, "RevolverHeadShot"), 0);
  EXPECT_EQ(heal, 25) << "three hits of 25 off 100";
  EXPECT_NE(Object(hurt, kYardZombie), nullptr);
  EXPECT_EQ(Sounds(hurt, "ZombieDeath"), 0);

  // The fourth kills it; a second later its corpse is under ParrentBot, and the death clip sounded once.
  s.Click("HUD/Buttons/Attack", kShotGap).Wait(60);
  const json dead = Run(s.frame, kDt, s.Text());
  NoErrors(dead);
  EXPECT_EQ(Sounds(dead, "RevolverShot"), 4);
  EXPECT_EQ(Sounds(dead, "RevolverHit"), 4);
  EXPECT_EQ(TextAt(dead, "HUD/Ammo"), "2/24");
  EXPECT_EQ(Sounds(dead, "ZombieDeath"), 1);
  EXPECT_EQ(Object(dead, kYardZombie), nullptr) << "the living zombie is gone";
  int corpses = 0;
  for (const auto& o : dead["objects"]) {
    const std::string path = o["path"];
    if (o["tag"] != "Bot") continue;
    ++corpses;
    EXPECT_EQ(path.rfind("LineRoot1/ParrentBot/", 0), 0u) << path;
    EXPECT_EQ(path.find('/', std::string("LineRoot1/ParrentBot/").size()), std::string::npos) << path;
    EXPECT_EQ(o["layer"], 10) << path;
    EXPECT_TRUE(o["active"].get<bool>()) << path;
    // It fell forward, at the player, and lies flat: nothing of the player's body holds it up.
    EXPECT_GT(TiltFromUpright(o), 70.0f) << path;
    EXPECT_LT(o["position"][1].get<float>(), 0.45f) << path;
  }
  EXPECT_EQ(corpses, 1);
  EXPECT_EQ(LogCount(dead, "Враг вошел в зону"), 1);
  EXPECT_GE(LogCount(dead, "Нанесено урона: 10"), 2);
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
