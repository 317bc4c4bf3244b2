// End to end through the headless runner on the real game scene: the first fort's bots find their way by
// the baked graph, out through the gate and round the walls, to a player standing behind the fort.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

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
      if (o["path"] == path)
        return {o["position"][0].get<float>(), o["position"][1].get<float>(), o["position"][2].get<float>()};
    ADD_FAILURE() << "no " << path << " in the dump";
    return {};
  }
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

}  // namespace
}  // namespace dl::test
