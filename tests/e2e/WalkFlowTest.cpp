// Walking follows the view in the real game scene: the body finds the camera (a grandchild of the body)
// while the scene loads, so W walks where the view faces. Off the deck first, backwards off its rear end,
// so nothing on the deck or beside the track stands in the way.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/Content.h"
#include "content/LineRig.h"
#include "engine/camrig/VirtualCamera.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/runner/HeadlessRunner.h"
#include "game/player/ThirdPersonController.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using nlohmann::json;

// Backwards (S) for 2.5 s: about 5 units, well past the deck's rear end 2.6 behind the start.
constexpr int kBackFrames = 150;
constexpr int kWalkFrames = 120;  // 2 s of W at 60 frames a second

class WalkFlow : public EngineTest {
 protected:
  void SetUp() override {
    content::RegisterScenes(engine);
    Settings::Set("data.dir", DL_DATA_DIR);
  }
  std::string Temp(const std::string& name) {
    return ::testing::TempDir() + "dl_walk_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           "_" + name;
  }
};

TEST_F(WalkFlow, AfterSteppingOffTheDeckWWalksWhereTheViewFaces) {
  struct Case {
    float viewYaw;
    Vector3 along;  // the expected walking direction
  };
  const Case cases[] = {{90.0f, {1, 0, 0}}, {-90.0f, {-1, 0, 0}}, {180.0f, {0, 0, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("view yaw " + std::to_string(c.viewYaw));
    Prefs::OpenTemporary();
    ASSERT_TRUE(engine.LoadSceneNow(content::kGameScene));
    auto* body = scene().FindObjectOfType<ThirdPersonController>();
    auto* view = scene().FindObjectOfType<VirtualCamera>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(view, nullptr);
    Input::SetKeyState(KeyCode::S, true);
    Step(kBackFrames);
    Input::SetKeyState(KeyCode::S, false);
    Step(10);
    const Vector3 off = body->transform().position();
    ASSERT_LT(off.y, 0.5f) << "still on the deck";

    view->SetHorizontalAngle(c.viewYaw);
    Step(2);
    const Vector3 start = body->transform().position();
    Input::SetKeyState(KeyCode::W, true);
    Step(kWalkFrames);
    Input::SetKeyState(KeyCode::W, false);
    const Vector3 moved = body->transform().position() - start;
    EXPECT_GT(Vector3::Dot(moved, c.along), 3.0f) << moved.x << " " << moved.z;
    const Vector3 across = moved - c.along * Vector3::Dot(moved, c.along);
    EXPECT_LT(std::fabs(across.x) + std::fabs(across.z), 0.5f) << moved.x << " " << moved.z;
    Prefs::Close();
  }
}

TEST_F(WalkFlow, RunnerTurningTheViewRightWithTheMouseThenHoldingWWalksAlongPlusX) {
  // "Mouse X" 0.5 turns the view 150 degrees a second: 36 frames are 90 degrees to the right.
  const int turn = kBackFrames + 10, walk = turn + 36 + 14;
  std::ostringstream script;
  script << R"({"actions": [{"frame": 0, "key": "S"}, {"frame": )" << kBackFrames << R"(, "key": "S", "down": false},)"
         << R"({"frame": )" << turn << R"(, "axis": "Mouse X", "value": 0.5},)"
         << R"({"frame": )" << turn + 36 << R"(, "axis": "Mouse X", "value": 0.0},)"
         << R"({"frame": )" << walk << R"(, "key": "W"}]})";
  auto run = [&](int frames) {
    RunnerOptions o;
    o.scene = content::kGameScene;
    o.frames = frames;
    o.seed = 7;
    o.inputFile = Temp("script.json");
    std::ofstream(o.inputFile) << script.str();
    o.dumpFile = Temp("dump.json");
    EXPECT_EQ(RunHeadless(engine, o), 0);
    std::ifstream f(o.dumpFile);
    std::stringstream ss;
    ss << f.rdbuf();
    json d = json::parse(ss.str());
    for (const auto& obj : d["objects"])
      if (obj["name"] == "Player")
        return Vector3(obj["position"][0].get<float>(), obj["position"][1].get<float>(), obj["position"][2].get<float>());
    ADD_FAILURE() << "no Player in the dump";
    return Vector3{};
  };
  // Two runs of the same script with the same seed: the first stops where W is pressed, the second 2 s later.
  const Vector3 before = run(walk);
  const Vector3 after = run(walk + kWalkFrames);
  EXPECT_LT(before.y, 0.5f) << "still on the deck";
  EXPECT_LT(before.z, content::kPlayerSpawn.z - 3.0f);
  EXPECT_GT(after.x - before.x, 3.0f);
  EXPECT_LT(std::fabs(after.z - before.z), 0.5f);
}

}  // namespace
}  // namespace dl::test
