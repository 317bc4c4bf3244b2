// End to end through the headless runner on the real game scene: the first fort's bots find their way by
// the baked graph, out through the gate and round the walls, to a player standing behind the fort; and a
// house the line placed is in the graph: its zombies come out by the door and round to a player pressed
// against its back wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/Content.h"
#include "engine/core/Settings.h"
#include "engine/runner/HeadlessRunner.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using nlohmann::json;

class NavFlow : public EngineTest {
 protected:
  std::string Temp(const std::string& name) {
    return ::testing::TempDir() + "dl_nav_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           name;
  }
  json Run(int frames, const std::string& script) {
    Engine fresh;
    content::RegisterScenes(fresh);
    Settings::Set("data.dir", DL_DATA_DIR);
    RunnerOptions o;
    o.scene = content::kGameScene;
    o.frames = frames;
    o.seed = 7;
    o.inputFile = Temp("script.json");
    std::ofstream(o.inputFile) << script;
    o.dumpFile = Temp("dump.json");
    EXPECT_EQ(RunHeadless(fresh, o), 0);
    std::ifstream f(o.dumpFile);
    std::stringstream ss;
    ss << f.rdbuf();
    return json::parse(ss.str());
  }
  static Vector3 Position(const json& d, const std::string& path) {
    for (const auto& o : d["objects"])
      if (o["path"] == path) return At(o);
    ADD_FAILURE() << "no " << path << " in the dump";
    return {};
  }
  static Vector3 At(const json& o) {
    return {o["position"][0].get<float>(), o["position"][1].get<float>(), o["position"][2].get<float>()};
  }
  static bool HasComponent(const json& o, const char* type) {
    for (const auto& c : o["components"])
      if (c == type) return true;
    return false;
  }
};

/// A house of the dump in its own frame: x out through its back wall (WallE, no door), z along it.
struct DumpHouse {
  std::string path;
  Vector3 centre, back;  // back: unit, flat
  float hx = 0, hz = 0;
  std::vector<std::pair<std::string, int>> bots;  // path, and which of the dump's bots on that path
  float X(const Vector3& p) const { return Vector3::Dot(Flat(p - centre), back); }
  float Z(const Vector3& p) const { return Vector3::Dot(Flat(p - centre), Vector3(-back.z, 0, back.x)); }
  bool Inside(const Vector3& p, float grow) const { return std::fabs(X(p)) < hx + grow && std::fabs(Z(p)) < hz + grow; }
  static Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }
};

TEST_F(NavFlow, TheFortsBotsComeOutByTheGateForAPlayerBehindItsNorthWall) {
  // Off the deck to the west, north along the track (the body walks 2 a second) to 22 past the fort's
  // middle, then east along its north side to stand behind the wall's middle. The vampire and the gunman
  // notice the player on the way east.
  const char* script = R"({"actions": [{"frame": 0, "key": "A"}, {"frame": 40, "key": "A", "down": false},
    {"frame": 40, "key": "W"}, {"frame": 5330, "key": "W", "down": false},
    {"frame": 5330, "key": "D"}, {"frame": 6746, "key": "D", "down": false}]})";
  const json start = Run(2, script);
  const json end = Run(6746, script);
  const Vector3 fort = Position(end, "LineRoot1/Fort0");
  const Vector3 player = Position(end, "LineRoot1/Player");
  ASSERT_NEAR(player.z, fort.z + 22.0f, 1.0f) << "the walk did not reach the fort's north side";
  ASSERT_NEAR(player.x, fort.x, 2.0f);
  for (const char* bot : {"LineRoot1/Fort0/Vampire", "LineRoot1/Fort0/Gunman"}) {
    SCOPED_TRACE(bot);
    const Vector3 from = Position(start, bot), at = Position(end, bot);
    EXPECT_GT(Vector3::Distance(from, at), 5.0f) << "it does not chase";
    // Through the wall it would stand by the player by now; round by the gate it is still on its way.
    const bool northOfTheWall = std::fabs(at.x - fort.x) < 15.0f && at.z > fort.z + 15.5f;
    EXPECT_FALSE(northOfTheWall) << "it walked through the north wall: " << at.x << " " << at.z;
    EXPECT_LT(at.x, fort.x - 14.0f) << "it did not leave the yard by the gate";
  }
}

TEST_F(NavFlow, AHousesZombiesComeOutByTheDoorAndRoundToAPlayerAgainstItsBackWall) {
  // Where the line put the first stretch's houses and their bots in this run (the dressing is random, from
  // the run's seed).
  const json probe = Run(60, R"({"actions": []})");
  const json& objects = probe["objects"];
  std::vector<DumpHouse> houses;
  for (size_t i = 0; i < objects.size(); ++i) {
    const json& o = objects[i];
    const std::string path = o["path"];
    if ((path == "LineRoot1/House" || path == "LineRoot1/HouseBig") && HasComponent(o, "HouseSpawner")) {
      DumpHouse h;
      h.path = path;
      h.centre = At(o);
      for (size_t k = i + 1; k < objects.size() && (h.hz == 0 || h.back == Vector3()); ++k) {
        if (objects[k]["path"] == path + "/WallE") h.back = DumpHouse::Flat(At(objects[k]) - h.centre);
        if (objects[k]["path"] == path + "/WallN") h.hz = DumpHouse::Flat(At(objects[k]) - h.centre).magnitude();
      }
      h.hx = h.back.magnitude();
      h.back = h.back / std::max(h.hx, 1e-3f);
      houses.push_back(h);
    }
  }
  // Bots keep their order in the dump (creation order) whatever else comes and goes.
  std::map<std::string, int> seen;
  for (const json& o : objects) {
    if (!HasComponent(o, "Bot")) continue;
    const std::string path = o["path"];
    const int nth = seen[path]++;
    for (DumpHouse& h : houses)
      if (path.rfind(h.path + "/", 0) == 0 && h.Inside(At(o), 0)) h.bots.push_back({path, nth});
  }

  // The walk: off the deck to x = -8, south along that lane to 30 north of the house, across to the lane
  // that runs down the outside of its back wall, and down it to stand against the wall's middle. A house
  // whose back wall faces west or east fits; the nearest to the start whose lanes nothing stands on.
  const DumpHouse* house = nullptr;
  Vector3 stand;
  for (const DumpHouse& h : houses) {
    if (std::fabs(h.back.x) < 0.97f || h.bots.empty() || (house && h.centre.z < house->centre.z)) continue;
    const Vector3 s = h.centre + h.back * (h.hx + 0.6f);
    bool clear = true;
    for (const auto& o : objects) {
      const std::string path = o["path"];
      if (path.rfind("LineRoot1/", 0) != 0 || path.find('/', 10) != std::string::npos || path == h.path) continue;
      const Vector3 p = At(o);
      auto near = [&](float x0, float z0, float x1, float z1) {
        return p.x > std::min(x0, x1) - 12 && p.x < std::max(x0, x1) + 12 && p.z > std::min(z0, z1) - 12 &&
               p.z < std::max(z0, z1) + 12;
      };
      const float zc = h.centre.z + 30;
      if (p.z < -20 && (near(-8, -20, -8, zc) || near(-8, zc, s.x, zc) || near(s.x, zc, s.x, s.z))) clear = false;
    }
    if (clear) {
      house = &h;
      stand = s;
    }
  }
  ASSERT_NE(house, nullptr) << "no house of this run's dressing has a clear way to its back wall";
  const float lane = -8.0f, zc = house->centre.z + 30, speed = 2.0f / 60.0f;  // the body walks 2 a second
  const int f1 = static_cast<int>((-1.25f - lane) / speed);
  const int f2 = f1 + static_cast<int>((-4.4f - zc) / speed);
  const int f3 = f2 + static_cast<int>(std::fabs(stand.x - lane) / speed);
  const int f4 = f3 + static_cast<int>((zc - stand.z) / speed);
  const int end = f4 + 60 * 15;
  const char* across = stand.x < lane ? "A" : "D";
  std::ostringstream script;
  script << R"({"actions": [{"frame": 0, "key": "A"}, {"frame": )" << f1 << R"(, "key": "A", "down": false},)"
         << R"({"frame": )" << f1 << R"(, "key": "S"}, {"frame": )" << f2 << R"(, "key": "S", "down": false},)"
         << R"({"frame": )" << f2 << R"(, "key": ")" << across << R"("}, {"frame": )" << f3 << R"(, "key": ")"
         << across << R"(", "down": false},)"
         << R"({"frame": )" << f3 << R"(, "key": "S"}, {"frame": )" << f4 << R"(, "key": "S", "down": false}]})";
  const json last = Run(end, script.str());

  const Vector3 player = Position(last, "LineRoot1/Player");
  ASSERT_LT(DumpHouse::Flat(player - stand).magnitude(), 1.0f)
      << "the walk did not reach the back wall of " << house->path << " at " << house->centre.x << ", "
      << house->centre.z << ": the player is at " << player.x << ", " << player.z;
  // Straight through the wall a bot would stop inside it, short of the player; round by the door it stands
  // outside, by the player.
  for (const auto& [path, nth] : house->bots) {
    SCOPED_TRACE(path + " " + std::to_string(nth));
    const json* bot = nullptr;
    int count = 0;
    for (const json& o : last["objects"])
      if (o["path"] == path && HasComponent(o, "Bot") && count++ == nth) bot = &o;
    ASSERT_NE(bot, nullptr) << "the bot is gone";
    const Vector3 at = At(*bot);
    EXPECT_FALSE(house->Inside(at, 0.15f)) << "it stands in the house, at " << house->X(at) << ", " << house->Z(at);
    EXPECT_LT(DumpHouse::Flat(at - player).magnitude(), 2.0f) << "it did not come round to the player";
  }
}

}  // namespace
}  // namespace dl::test
