// The whole game in one headless run from the menu scene: the consent, the daily reward, the character and
// the second train, Play; the bond and the cab; the train driven through all eight line triggers to the
// buffer stop; off the deck and into the bridge's trigger, E, and away down the line out of the waves'
// reach; the win panel with the run's time, its Menu, the end camera's glide, and its Menu back to the menu
// scene; and the prefs the run wrote.
//
// The run is about 2300 s of game time, so it is stepped at 10 frames a second: the train moves a metre a
// frame, well inside the 1.6 m in which the head meets a rail piece's 1 m marker, so the rails still
// leapfrog, and the clock moves well under its one minute a frame. The view turns by its 300 degrees a
// second per unit of "Mouse X", 30 a frame at this step.
//
// The test keeps the driven train's tank full, as the line benchmarks do: the tender's six coal pieces
// hold 60 of the 400 or so that the 20 km need. Everything else is the game's own: the player holds out by
// walking out of the waves' reach.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/Content.h"
#include "engine/core/Math.h"
#include "engine/core/Settings.h"
#include "engine/runner/HeadlessRunner.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/line/Loco.h"
#include "game/line/ObjectSpawner.h"
#include "game/player/HeadTrigger.h"

namespace dl::test {
namespace {

using nlohmann::json;

constexpr float kDt = 0.1f;

// Frames of the script (each action applies before the frame of its number) and the dumps taken on the way
// (after that many frames, as a run with --frames N would dump).
constexpr int kBoarded = 80;         // the bond taken, seated, W held from here
constexpr int kAtTheStop = 20300;    // the train has stood at the buffer stop for some seconds
constexpr int kBridgeE = 20460;      // E in the bridge's trigger
constexpr int kDefending = 20463;    // the countdown under way
constexpr int kWon = 22880;          // the countdown ran out a couple of seconds ago
constexpr int kWinMenu = 22900;      // the win panel's Menu
constexpr int kGliding = 22905;      // the end camera placed by the train
constexpr int kArrived = 23035;      // 24 m at 2 m/s later: arrived, its Menu shown
constexpr int kEndMenu = 23040;      // the end camera's Menu
constexpr int kFrames = 23060;       // two seconds of the menu scene

// The menu as MenuFlow clicks it (the second train), then on the deck: E takes the bond, E boards, W.
// At the stop: W up, Exit, a quarter turn right and off the deck's side, a quarter turn back and along
// the track past the buffer stop into the bridge's trigger, E; a half turn and 40 s down the line.
std::string Script() {
  std::ostringstream s;
  s << R"({"actions": [
    {"frame": 2, "click": "MenuCanvas/PolicyPanel/Box/Agree"},
    {"frame": 4, "click": "MenuCanvas/RewardPanel/Claim"},
    {"frame": 6, "click": "MenuCanvas/RewardPanel/Next"},
    {"frame": 8, "click": "MenuCanvas/PersonPanel/Play"},
    {"frame": 10, "click": "MenuCanvas/TrainPanel/Next"},
    {"frame": 20, "click": "MenuCanvas/TrainPanel/Play"},
    {"frame": 60, "key": "E", "down": true}, {"frame": 61, "key": "E", "down": false},
    {"frame": 70, "key": "E", "down": true}, {"frame": 71, "key": "E", "down": false},
    {"frame": )" << kBoarded << R"(, "key": "W", "down": true},
    {"frame": )" << kAtTheStop << R"(, "key": "W", "down": false},
    {"frame": 20305, "click": "HUD/Buttons/Dismount"},
    {"frame": 20310, "axis": "Mouse X", "value": 1.0}, {"frame": 20313, "axis": "Mouse X", "value": 0.0},
    {"frame": 20315, "key": "W", "down": true}, {"frame": 20335, "key": "W", "down": false},
    {"frame": 20340, "axis": "Mouse X", "value": -1.0}, {"frame": 20343, "axis": "Mouse X", "value": 0.0},
    {"frame": 20345, "key": "W", "down": true}, {"frame": 20455, "key": "W", "down": false},
    {"frame": )" << kBridgeE << R"(, "key": "E", "down": true}, {"frame": 20461, "key": "E", "down": false},
    {"frame": 20465, "axis": "Mouse X", "value": 2.0}, {"frame": 20468, "axis": "Mouse X", "value": 0.0},
    {"frame": 20470, "key": "W", "down": true}, {"frame": 20870, "key": "W", "down": false},
    {"frame": )" << kWinMenu << R"(, "click": "LineHUD/WinPanel/Menu"},
    {"frame": )" << kEndMenu << R"(, "click": "HUD/EndMenu"}]})";
  return s.str();
}

// The test's hook on the engine: keeps the driven train's tank full, notes when scenes load and how the
// line advances, and takes the dumps along the way.
class RunWatch final : public EngineSystem {
 public:
  std::vector<int> dumpAt;
  std::map<int, std::string> dumps;
  int frames = 0;
  std::vector<std::pair<int, int>> loads;       // (frames done, build index)
  std::vector<std::pair<int, int>> stretches;   // (frames done, posPoint) at each change
  int finaleAt = -1;                            // frames done when the line trigger went off

  void OnSceneLoaded() override {
    Scene& s = Engine::Current().scene();
    loads.emplace_back(frames, s.buildIndex());
    spawner_ = s.FindObjectOfType<ObjectSpawner>();
    locos_.clear();
    for (Loco* l : s.FindObjectsOfType<Loco>(true)) locos_.emplace_back(l);
    lastPos_ = -1;
  }
  void OnFrameBegin() override {
    for (const Ref<Loco>& l : locos_)
      if (l && l->isLoco) l->currentFuel = l->maxFuel;
  }
  void OnFrameEnd() override {
    ++frames;
    if (ObjectSpawner* sp = spawner_.get()) {
      if (sp->posPoint != lastPos_) stretches.emplace_back(frames, lastPos_ = sp->posPoint);
      if (finaleAt < 0 && !sp->gameObject().activeInHierarchy()) finaleAt = frames;
    }
    for (int at : dumpAt)
      if (at == frames) dumps[at] = DumpState(Engine::Current(), {});
  }

 private:
  Ref<ObjectSpawner> spawner_;
  std::vector<Ref<Loco>> locos_;
  int lastPos_ = -1;
};

const json* Object(const json& d, const std::string& path) {
  for (const auto& o : d["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}
bool Active(const json& d, const std::string& path) {
  const json* o = Object(d, path);
  return o && (*o)["active"].get<bool>();
}
Vector3 Position(const json& d, const std::string& path) {
  const json* o = Object(d, path);
  if (!o) {
    ADD_FAILURE() << "no object at " << path;
    return {};
  }
  const json& p = (*o)["position"];
  return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}
const json* TextEntry(const json& d, const std::string& path) {
  for (const auto& t : d["texts"])
    if (t["path"] == path) return &t;
  return nullptr;
}
std::string Text(const json& d, const std::string& path) {
  const json* t = TextEntry(d, path);
  if (!t) ADD_FAILURE() << "no text at " << path;
  return t ? (*t)["text"].get<std::string>() : std::string();
}
bool Shown(const json& d, const std::string& path) {
  const json* t = TextEntry(d, path);
  return t && (*t)["shown"].get<bool>();
}
int Plays(const json& d, const std::string& clip) {
  int n = 0;
  for (const auto& s : d["sounds"]) n += s["clip"] == clip;
  return n;
}
int Count(const json& d, const std::string& name) {
  int n = 0;
  for (const auto& o : d["objects"]) n += o["name"] == name;
  return n;
}

TEST(WholeGameFlow, FromTheMenuThroughEightStretchesAndTheBridgeDefenceToTheWinAndBackToTheMenu) {
  Engine engine;
  content::RegisterScenes(engine);
  Settings::Set("data.dir", DL_DATA_DIR);
  Settings::Set("game.start", "");  // the run starts at the start, whatever ran before in this process
  RunWatch& watch = engine.System<RunWatch>();
  watch.dumpAt = {kAtTheStop, kDefending, kWon, kGliding, kArrived};

  const std::string base = ::testing::TempDir() + "dl_wholegame_";
  RunnerOptions o;
  o.scene = content::kMenuScene;
  o.frames = kFrames;
  o.dt = kDt;
  o.seed = 5;
  o.inputFile = base + "script.json";
  std::ofstream(o.inputFile) << Script();
  o.dumpFile = base + "dump.json";
  ASSERT_EQ(RunHeadless(engine, o), 0);
  engine.Shutdown();
  ASSERT_EQ(watch.dumps.size(), watch.dumpAt.size());

  // ---- the scenes: the menu, the game after Play, the menu again after the end camera's Menu.
  ASSERT_EQ(watch.loads.size(), 3u);
  EXPECT_EQ(watch.loads[0].second, content::kMenuScene);
  EXPECT_EQ(watch.loads[1].second, content::kGameScene);
  EXPECT_EQ(watch.loads[2].second, content::kMenuScene);
  const int gameLoaded = watch.loads[1].first;
  EXPECT_LT(gameLoaded, 60) << "Play loads the game before the first E";
  EXPECT_GT(watch.loads[2].first, kEndMenu);

  // ---- the line: stretch 0 dressed at the start, then the eight triggers in order, each a stretch's
  // drive after the last (2500 m at the train's 10 m/s at most), the eighth showing the finale. A stretch
  // is dressed (posPoint raised) a tenth of a second after its trigger; the finale shows at once.
  std::vector<int> points;
  for (const auto& [frame, pos] : watch.stretches) points.push_back(pos);
  EXPECT_EQ(points, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_EQ(watch.stretches.size(), 9u);
  const int dressFrames = static_cast<int>(std::lround(ObjectSpawner::kDressDelay / kDt));
  std::vector<int> triggers;
  for (size_t i = 2; i < watch.stretches.size(); ++i) triggers.push_back(watch.stretches[i].first - dressFrames);
  triggers.push_back(watch.finaleAt);
  EXPECT_GE(triggers[0] - kBoarded, static_cast<int>(300.0f / 10.0f / kDt)) << "the first trigger lies 300 m ahead";
  const int stretchFrames = static_cast<int>(2500.0f / 10.0f / kDt);
  for (size_t i = 1; i < triggers.size(); ++i)
    EXPECT_GE(triggers[i] - triggers[i - 1], stretchFrames - 2) << "trigger " << i + 1;
  EXPECT_LT(watch.finaleAt, kAtTheStop);

  // ---- at the buffer stop: the second train stands where the finale starts it, short of the buffer,
  // the player still seated in its cab; the roots moved back four shifts each; a rail piece under it.
  {
    const json d = json::parse(watch.dumps[kAtTheStop]);
    EXPECT_TRUE(Active(d, "LineRoot2/Loco2"));
    EXPECT_FALSE(Active(d, "LineRoot2/Loco1"));
    EXPECT_TRUE(Active(d, "LineRoot2/FinalFort"));
    EXPECT_TRUE(Active(d, "LineGround/GroundFinal"));
    EXPECT_FALSE(Active(d, "LineTrigger"));
    EXPECT_FLOAT_EQ(Position(d, "LineRoot1").z, -4 * ObjectSpawner::kWorldShift);
    EXPECT_FLOAT_EQ(Position(d, "LineRoot2").z, -4 * ObjectSpawner::kWorldShift);
    const Vector3 train = Position(d, "LineRoot2/Loco2");
    const Vector3 stop = Position(d, "LineRoot2/BufferStop");
    EXPECT_NEAR(train.z, stop.z - 8.0f, 1.0f);
    EXPECT_LT(Position(d, "LineRoot2/Loco2/Buffer").z, Position(d, "LineRoot2/BufferStop/Frame").z);
    EXPECT_LT(Vector3::Distance(Position(d, "LineRoot2/Loco2/Player"), Position(d, "LineRoot2/Loco2/SeatPoint")),
              0.1f);
    const float half = HeadTrigger::kRailsLength * 0.5f;
    bool railUnder = false;
    for (const char* rails : {"Rails_1", "Rails_2"})
      for (const auto& obj : d["objects"])
        if (obj["name"] == rails && std::abs(obj["position"][2].get<float>() - train.z) < half) railUnder = true;
    EXPECT_TRUE(railUnder) << "the rails leapfrogged all the way";
    EXPECT_FALSE(Active(d, "LineRoot2/Loco2/Bond (cab)")) << "taken";
  }

  // ---- the defence: begun by E in the bridge's trigger.
  {
    const json d = json::parse(watch.dumps[kDefending]);
    EXPECT_EQ(Text(d, "LineHUD/BridgeTimer"), "03:59");
    EXPECT_EQ(Plays(d, "BridgeHorn"), 1);
    EXPECT_TRUE(Active(d, "LineRoot2/Player"));
  }

  // ---- held: the countdown at zero, the win panel with the run's time from the game scene's load.
  {
    const json d = json::parse(watch.dumps[kWon]);
    EXPECT_EQ(Text(d, "LineHUD/BridgeTimer"), "00:00");
    EXPECT_TRUE(Active(d, "LineHUD/WinPanel"));
    EXPECT_TRUE(Shown(d, "LineHUD/WinPanel/Record"));
    const std::string record = Text(d, "LineHUD/WinPanel/Record");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(record, m, std::regex(R"((\d\d):(\d\d):(\d\d))"))) << record;
    const int seconds = std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]);
    // The countdown ends 240 s after the E; the run's time runs from the load until then.
    const float expected = static_cast<float>(kBridgeE - gameLoaded) * kDt + 240.0f;
    EXPECT_NEAR(static_cast<float>(seconds), expected, 1.5f) << record;
    EXPECT_FALSE(Active(d, "LineRoot2/Player"));
    EXPECT_EQ(Plays(d, "BridgeWon"), 1);
    EXPECT_FALSE(Active(d, "EndCamera"));
  }

  // ---- the win panel's Menu: the end camera behind and left of the train, gliding right past it.
  Vector3 glideStart;
  {
    const json d = json::parse(watch.dumps[kGliding]);
    EXPECT_FALSE(Active(d, "LineHUD/WinPanel"));
    EXPECT_TRUE(Active(d, "EndCamera"));
    EXPECT_FALSE(Active(d, "HUD/EndMenu"));
    const Vector3 train = Position(d, "LineRoot2/Loco2");
    glideStart = Position(d, "EndCamera");
    EXPECT_NEAR(glideStart.y, train.y + 9.0f, 0.01f);
    EXPECT_NEAR(glideStart.z, train.z - 18.0f, 0.01f);
    EXPECT_GT(glideStart.x, train.x - 12.0f) << "under way";
    EXPECT_LT(glideStart.x, train.x - 10.0f);
  }
  {
    const json d = json::parse(watch.dumps[kArrived]);
    const Vector3 end = Position(d, "EndCamera");
    const Vector3 train = Position(d, "LineRoot2/Loco2");
    EXPECT_NEAR(end.x, train.x - 12.0f + 24.0f, 0.01f) << "arrived to the train's right";
    EXPECT_FLOAT_EQ(end.z, glideStart.z);
    EXPECT_TRUE(Active(d, "HUD/EndMenu"));
  }

  // ---- back in the menu: one music holder, and the prefs the run wrote.
  std::ifstream f(o.dumpFile);
  std::stringstream ss;
  ss << f.rdbuf();
  const json d = json::parse(ss.str());
  EXPECT_EQ(d["scene"], content::kMenuScene);
  EXPECT_EQ(d["frame"], kFrames);
  EXPECT_TRUE(Active(d, "MenuCanvas"));
  EXPECT_EQ(Count(d, "MusicHolder"), 1);
  EXPECT_EQ(Count(d, "Ads"), 1);
  const json& p = d["prefs"];
  EXPECT_EQ(p["Policy"], 1);
  EXPECT_EQ(p["Bond"], 101) << "the day's 100 and the bond in the cab";
  EXPECT_EQ(p["CurrentRewardIndex"], 1);
  EXPECT_TRUE(p.contains("LastClaimTime"));
  EXPECT_EQ(p["TrainPlay"], 1);
  EXPECT_EQ(p["Person"], 0);
  EXPECT_FLOAT_EQ(p["SpeedShoot"].get<float>(), 0.3f);
  EXPECT_FLOAT_EQ(p["SpeedReload"].get<float>(), 0.25f);
  EXPECT_EQ(p["Music"], 1);
  EXPECT_EQ(p["Sound"], 1);
  for (const auto& l : d["log"]) EXPECT_NE(l["level"], "error") << l["text"];
}

}  // namespace
}  // namespace dl::test
