// The game scene's world as a player meets it: loose props keep their ground however far the line has
// moved the world, the playable area has an edge, and the start is the line, not the test fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/LineRig.h"
#include "content/SampleYard.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "game/line/Loco.h"
#include "game/line/ObjectSpawner.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"
#include "tests/content/GameSceneFixture.h"

namespace dl::test {
namespace {

class GameWorld : public GameSceneTest {
 protected:
  Loco& Train() { return Only<Loco>(); }
  /// The lowest loose (dynamic, active) body and its name.
  float LowestLooseBody(std::string& name) {
    float lowest = 1e9f;
    for (Rigidbody* b : scene().FindObjectsOfType<Rigidbody>())
      if (!b->isKinematic() && b->transform().position().y < lowest) {
        lowest = b->transform().position().y;
        name = b->gameObject().Path();
      }
    return lowest;
  }
};

TEST_F(GameWorld, LoosePropsStayOnTheGroundThroughEveryLineTrigger) {
  // Board (the first E takes the cab's bond, the second boards) and drive through the first trigger.
  Press(KeyCode::E);
  Press(KeyCode::E);
  ASSERT_TRUE(Train().isLoco);
  Input::SetKeyState(KeyCode::W, true);
  Transform& root1 = Obj("LineRoot1").transform();
  Transform& root2 = Obj("LineRoot2").transform();
  int frames = 0;
  while (root1.position().z > -2499.0f && frames++ < 4000) {
    Train().currentFuel = Train().maxFuel;  // refuelled, as a player feeding coal would keep it
    Step();
  }
  ASSERT_LT(frames, 4000);
  // The other seven stretches in jumps: the train put just before the line trigger each time, then a few
  // seconds for anything without ground to fall.
  for (int trigger = 2; trigger <= 8; ++trigger) {
    SCOPED_TRACE("trigger " + std::to_string(trigger));
    StepSeconds(4.0f);
    std::string name;
    EXPECT_GT(LowestLooseBody(name), -1.0f) << name << " fell through the world";
    Transform& root = trigger <= 4 ? root1 : root2;
    const float rootZ = root.position().z;
    const Vector3 p = Train().transform().position();
    Train().transform().SetPosition({p.x, p.y, content::kLineTriggerZ - 12.0f});
    frames = 0;
    while (root.position().z > rootZ - 1.0f && frames++ < 300) Step();
    ASSERT_LT(frames, 300);
  }
  StepSeconds(4.0f);
  std::string name;
  EXPECT_GT(LowestLooseBody(name), -1.0f) << name << " fell through the world";
}

TEST_F(GameWorld, WalkingTowardsAnyEdgeOfTheAreaStops) {
  struct Case {
    const char* edge;
    Vector3 start;  // world, on the ground
    KeyCode key;    // the view faces +z
  };
  const Case cases[] = {{"west", {-content::kWorldEdgeX + 12, 0, -800}, KeyCode::A},
                        {"east", {content::kWorldEdgeX - 12, 0, -800}, KeyCode::D},
                        {"back", {30, 0, content::kWorldBackZ + 12}, KeyCode::S}};
  ThirdPersonController& body = Only<ThirdPersonController>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    body.transform().SetPosition(c.start);
    StepSeconds(0.5f);
    Input::SetKeyState(c.key, true);
    StepSeconds(15.0f);  // 30 units at walking speed: well past the edge if nothing stops it
    Input::SetKeyState(c.key, false);
    StepSeconds(0.5f);
    const Vector3 p = body.transform().position();
    EXPECT_NEAR(p.y, 0.0f, 0.1f) << "the body stands on the ground";
    EXPECT_GT(p.x, -content::kWorldEdgeX);
    EXPECT_LT(p.x, content::kWorldEdgeX);
    EXPECT_GT(p.z, content::kWorldBackZ);
    EXPECT_GT((p - c.start).magnitude(), 5.0f) << "it walked some way first";
  }
}

TEST_F(GameWorld, TheTestFixturesStandInTheirYardWellAwayFromTheStart) {
  const Vector3 start = content::kPlayerSpawn;
  for (const char* tag : {"EnemyBlock", "Bullet"})
    for (SceneObject* o : scene().FindGameObjectsWithTag(tag)) {
      // The bank's banker by the trading post is the game's own enemy, not a test fixture.
      if (o->Path().starts_with("LineRoot1/TradingPost/Bank/")) continue;
      Vector3 d = o->transform().position() - start;
      d.y = 0;
      EXPECT_GT(d.magnitude(), 30.0f) << o->Path();
      EXPECT_TRUE(o->Path().starts_with("LineRoot1/SampleYard/")) << o->Path();
    }
  // Stepping off the deck to the left and walking on for a few seconds meets no fixture.
  Input::SetKeyState(KeyCode::A, true);
  StepSeconds(6.0f);
  Input::SetKeyState(KeyCode::A, false);
  Step();
  EXPECT_LT(Only<ThirdPersonController>().transform().position().x, start.x - 8.0f);
  EXPECT_EQ(Only<Interactive>().numLife, Only<Interactive>().numLifeMax);
  EXPECT_EQ(log.Count(LogLevel::Info, "Враг вошел в зону"), 0);
}

}  // namespace
}  // namespace dl::test
