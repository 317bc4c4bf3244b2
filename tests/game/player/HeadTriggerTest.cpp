// The body trigger: attack zones and their tick, bullets, the line trigger, trade zones and the rails leapfrog.
#include <gtest/gtest.h>

#include "HandsFixture.h"
#include "engine/scene/Transform.h"
#include "game/enemies/EnemyBlock.h"
#include "game/line/ObjectSpawner.h"
#include "game/player/HeadTrigger.h"

namespace dl::test::hands {
namespace {

// Feeds trigger colliders to a HeadTrigger and reads the outcome from the hub's health, the log,
// recorded sounds and moved transforms. Most cases call the enter and exit handlers directly
// through the fixture, with the objects parked far away so that no real overlap interferes; the
// last case goes through the physics step instead. Zone damage runs as a routine: an entry ticks
// at once, later ticks follow a second apart, and a pass that finds no zone left ends it. Tests
// therefore mix direct calls with stepped time, and a change of zones shows at the next pass.
class Spawner : public ObjectSpawner {
 public:
  int calls = 0;
  void SpawnRepeatObjects() override { ++calls; }
};

class HeadTriggerTest : public HandsTest {
 protected:
  // The base fixture must run first, since it provides the hub. Health is raised to 1000 so that
  // repeated ticks don't kill by accident and Lost() has a fixed base.
  void SetUp() override {
    HandsTest::SetUp();
    hub->numLifeMax = 1000;
    hub->numLife = 1000;
    headObject = &Make("Head");
    headObject->SetTag("Head");
    headSource = &headObject->AddComponent<AudioSource>();
    head = &headObject->AddComponent<HeadTrigger>();
    head->sound = headSource;
    head->clipDamage = Clip("hurt");
    Step();
  }

  /// An enemy with its attack zone (a trigger tagged "EnemyBlock") far from everything; returns the zone.
  SceneObject& Zone(int damage, const std::string& name = "Zone") {
    // The zone hangs under an enemy object so that a test can destroy or switch off the whole
    // enemy through ParentObject(), and the zone goes with it.
    SceneObject& enemy = Make("Enemy" + name);
    enemy.transform().SetPosition({50, 0, 50});
    SceneObject& zone = Make(name, &enemy);
    zone.SetTag("EnemyBlock");
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    zone.AddComponent<EnemyBlock>().damage = damage;
    return zone;
  }
  SceneObject& Tagged(const std::string& tag) {
    SceneObject& o = Make(tag);
    o.SetTag(tag);
    o.transform().SetPosition({-50, 0, -50});
    o.AddComponent<BoxCollider>().SetIsTrigger(true);
    return o;
  }
  // Dereferences the collider unchecked, so the object passed in must carry one, as those from
  // Zone and Tagged do.
  void Enter(SceneObject& o) { head->OnTriggerEnter(*o.GetComponent<Collider>()); }
  void Exit(SceneObject& o) { head->OnTriggerExit(*o.GetComponent<Collider>()); }
  // Matches the message without its number, so ticks of any size are counted.
  int Ticks() const { return log.Count(LogLevel::Info, "Нанесено урона: "); }
  // Measured from 1000, not from the health at the start of a step; a test that wants the loss of
  // a single tick sets numLife back to 1000 first.
  float Lost() const { return 1000 - hub->numLife; }

  SceneObject* headObject = nullptr;
  AudioSource* headSource = nullptr;
  HeadTrigger* head = nullptr;
};

TEST_F(HeadTriggerTest, TickDamageIsTheSumTimesTheCount) {
  struct Case {
    std::vector<int> zones;
    int tick;
  };
  // The sum of the zones' damage is multiplied by how many there are: (10 + 5) * 2 = 30 and (10 +
  // 15 + 20) * 3 = 135.
  const Case cases[] = {{{10}, 10}, {{10, 5}, 30}, {{10, 15, 20}, 135}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tick);
    std::vector<SceneObject*> zones;
    for (int d : c.zones) zones.push_back(&Zone(d, "Zone" + std::to_string(zones.size())));
    for (SceneObject* z : zones) Enter(*z);
    // The first Enter has already ticked with one zone in the list, so the log and the health are
    // reset to measure the following tick alone.
    log.Clear();
    hub->numLife = 1000;
    StepSeconds(1.0f);  // the next tick sees every zone
    EXPECT_EQ(log.Count(LogLevel::Info, "Нанесено урона: " + std::to_string(c.tick)), 1);
    EXPECT_FLOAT_EQ(Lost(), static_cast<float>(c.tick));
    for (SceneObject* z : zones) Exit(*z);
    StepSeconds(1.0f);
    // The routine must have ended before the next case; otherwise its first Enter would join a
    // running rhythm instead of starting a new one.
    ASSERT_FALSE(head->isTakingDamage);
    for (SceneObject* z : zones) scene().Destroy(z->ParentObject());
    Step();
  }
}

TEST_F(HeadTriggerTest, ZoneFromZeroToTwoAndAHalfSecondsTicksAtZeroOneAndTwo) {
  SceneObject& zone = Zone(10);
  Enter(zone);
  EXPECT_EQ(log.Count(LogLevel::Info, "Враг вошел в зону"), 1);
  EXPECT_EQ(Ticks(), 1);  // the first tick lands at once
  EXPECT_FLOAT_EQ(Lost(), 10);
  EXPECT_EQ(Plays("hurt"), 1);
  StepSeconds(2.5f);
  Exit(zone);
  EXPECT_EQ(log.Count(LogLevel::Info, "Враг вышел из зоны"), 1);
  EXPECT_TRUE(head->isTakingDamage);  // leaving does not stop the routine; its next pass does
  // Passes came at 0, 1 and 2 s. The one due at 3 s finds the list empty and ends the routine
  // without damage, which leaves 3 * 10 = 30 lost.
  StepSeconds(1.0f);
  EXPECT_FALSE(head->isTakingDamage);
  EXPECT_FALSE(head->IsRunning(head->damageCoroutine));
  EXPECT_EQ(Ticks(), 3);
  EXPECT_FLOAT_EQ(Lost(), 30);
  EXPECT_EQ(log.Count(LogLevel::Info, "Нанесено урона: 10"), 3);
}

TEST_F(HeadTriggerTest, DestroyedZoneIsPrunedWithoutAnExitLog) {
  SceneObject& stays = Zone(10, "Stays");
  SceneObject& dies = Zone(5, "Dies");
  Enter(stays);
  Enter(dies);
  scene().Destroy(dies.ParentObject());
  Step();
  log.Clear();
  hub->numLife = 1000;
  // Had the destroyed zone stayed in the list, this tick would be (10 + 5) * 2 = 30 instead of 10.
  StepSeconds(1.0f);
  EXPECT_EQ(log.Count(LogLevel::Info, "Нанесено урона: 10"), 1);
  EXPECT_FLOAT_EQ(Lost(), 10);
  EXPECT_EQ(log.Count(LogLevel::Info, "Враг вышел из зоны"), 0);
  EXPECT_EQ(head->enemiesInZone.size(), 1u);
  EXPECT_EQ(head->damage, 10);
}

TEST_F(HeadTriggerTest, ZoneOfAnEnemySwitchedOffStopsHurting) {
  SceneObject& zone = Zone(10);
  Enter(zone);
  StepSeconds(0.5f);
  zone.ParentObject()->SetActive(false);  // enemies are switched off at dawn; no exit is sent
  log.Clear();
  StepSeconds(1.0f);
  EXPECT_EQ(Ticks(), 0);
  // The 10 are from the tick on entry; the pass at 1 s drops the inactive zone before it can hurt.
  EXPECT_FLOAT_EQ(Lost(), 10);
  EXPECT_TRUE(head->enemiesInZone.empty());
  StepSeconds(1.0f);
  EXPECT_FALSE(head->isTakingDamage);
}

TEST_F(HeadTriggerTest, ObjectEnteringTwiceCountsTwiceAndRemoveEnemyTakesOneOut) {
  SceneObject& zone = Zone(10);
  Enter(zone);  // two trigger colliders of one zone object
  Enter(zone);
  EXPECT_EQ(head->enemiesInZone.size(), 2u);
  EXPECT_EQ(head->damage, 20);
  log.Clear();
  StepSeconds(1.0f);
  // Two entries of 10 make a sum of 20, times a count of 2. After one is removed the tick falls to
  // 10 * 1.
  EXPECT_EQ(log.Count(LogLevel::Info, "Нанесено урона: 40"), 1);

  head->RemoveEnemy(zone);
  EXPECT_EQ(head->enemiesInZone.size(), 1u);
  EXPECT_EQ(head->damage, 10);
  SceneObject& stranger = Zone(7, "Stranger");
  // Removing a zone that was never entered must leave the list alone.
  head->RemoveEnemy(stranger);
  EXPECT_EQ(head->enemiesInZone.size(), 1u);
  log.Clear();
  StepSeconds(1.0f);
  EXPECT_EQ(log.Count(LogLevel::Info, "Нанесено урона: 10"), 1);
}

TEST_F(HeadTriggerTest, BulletHurtsTenAndSoundsOnlyWhileTheSourceIsOn) {
  SceneObject& bullet = Tagged("Bullet");
  Enter(bullet);
  EXPECT_FLOAT_EQ(Lost(), 10);
  EXPECT_EQ(Plays("hurt"), 1);
  // A disabled source silences the hit but must not block the damage: health still drops by a
  // second 10 while the play count stays at 1.
  headSource->SetEnabled(false);
  Enter(bullet);
  EXPECT_FLOAT_EQ(Lost(), 20);
  EXPECT_EQ(Plays("hurt"), 1);
  EXPECT_FALSE(head->isTakingDamage);  // a bullet is no attack zone
}

TEST_F(HeadTriggerTest, BulletAndZoneInOneFrameBothHurtAtOnce) {
  SceneObject& zone = Zone(10);
  SceneObject& bullet = Tagged("Bullet");
  Enter(zone);
  Enter(bullet);
  // No time is stepped: 10 come from the zone's immediate first tick and 10 from the bullet, so
  // neither hit shields the player from the other.
  EXPECT_FLOAT_EQ(Lost(), 20);
}

TEST_F(HeadTriggerTest, DamageAtZeroHealthKillsOnEveryTick) {
  hub->numLife = 5;
  SceneObject& zone = Zone(10);
  Enter(zone);
  EXPECT_FLOAT_EQ(hub->numLife, -5);
  EXPECT_EQ(body->deaths, 1);
  StepSeconds(2.0f);
  // Health goes from -5 to -15 and -25 on the ticks at 1 s and 2 s. Death doesn't stop the
  // routine, and each tick reports it again.
  EXPECT_EQ(body->deaths, 3);
}

TEST_F(HeadTriggerTest, LineTriggerAdvancesTheLineThroughItsSpawner) {
  SceneObject& line = Tagged("FortSpawn");
  auto& spawner = line.AddComponent<Spawner>();
  Enter(line);
  EXPECT_EQ(spawner.calls, 1);

  SceneObject& bare = Tagged("FortSpawn");
  Enter(bare);
  // A marker without a spawner gives a warning and the call returns normally.
  EXPECT_EQ(log.Count(LogLevel::Warning, "carries no ObjectSpawner"), 1);
}

TEST_F(HeadTriggerTest, TradeZoneMakesItsTraderTheHubsAndAZoneWithoutOneLeavesNone) {
  SceneObject& market = Tagged("Traid");
  auto& trader = market.AddComponent<Trader>();
  Enter(market);
  // Compared as ITraid pointers because the hub holds the interface, whose address inside the
  // object may differ from the component's own.
  EXPECT_EQ(hub->_Market.get(), static_cast<ITraid*>(&trader));
  Enter(Tagged("Traid"));
  EXPECT_FALSE(hub->_Market);
}

TEST_F(HeadTriggerTest, RailsLeapfrogByOneRailLengthAlongTheStayingPiece) {
  SceneObject& world = Make("World");
  // The parent is shifted by -2500 so that world and local z differ; a jump that mixed the two
  // would land far from the expected place.
  world.transform().SetPosition({0, 0, -2500});
  SceneObject& r1 = Make("Rails1Piece", &world);
  SceneObject& r2 = Make("Rails2Piece", &world);
  head->parrentGame = &world.transform();
  head->rails_1 = &r1.transform();
  head->rails_2 = &r2.transform();
  const float L = HeadTrigger::kRailsLength;
  // The expected positions below are computed from L itself, so a changed constant would pass them
  // unnoticed without this check.
  ASSERT_FLOAT_EQ(L, 623.9857f);

  struct Case {
    const char* tag;
    bool movesSecond;  // rails_2 moves (relative to rails_1), else rails_1 moves
    float z;           // world z of the moved piece
  };
  // rails_1 at z 100, rails_2 at z 50 (0.5 to the side and 0.1 higher).
  const Case cases[] = {
      {"Rails01", true, 100 - L}, {"Rails1", true, 100 + L}, {"Rails02", false, 50 - L}, {"Rails2", false, 50 + L}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // The moving piece is turned a little: its rotation must survive the jump.
    const Quaternion turned = Quaternion::Euler(0, 5, 0);
    // Both pieces are put back for each case, because the previous one left a piece a rail length
    // away. For "Rails01" the second piece lands at 100 - 623.9857 = -523.9857, measured from the
    // first piece and not from its own z of 50.
    r1.transform().SetPositionAndRotation({2, 0, 100}, c.movesSecond ? Quaternion::identity() : turned);
    r2.transform().SetPositionAndRotation({2.5f, 0.1f, 50}, c.movesSecond ? turned : Quaternion::identity());
    SceneObject& marker = Tagged(c.tag);
    Enter(marker);
    Transform& moved = c.movesSecond ? r2.transform() : r1.transform();
    const Vector3 p = moved.position();
    // Side offset and height are kept relative to the piece that stays.
    EXPECT_NEAR(p.x, c.movesSecond ? 2.5f : 2.0f, 1e-3f);
    EXPECT_NEAR(p.y, c.movesSecond ? 0.1f : 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, c.z, 1e-3f);
    // The moved piece must end up under World again, whatever the jump did with its parent on the
    // way.
    EXPECT_EQ(moved.parent(), &world.transform());
    EXPECT_NEAR(Quaternion::Angle(moved.rotation(), turned), 0, 1e-2f);
  }
}

TEST_F(HeadTriggerTest, LeapfrogWithoutRailsIsLoggedAndMovesNothing) {
  Enter(Tagged("Rails1"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "rails_1 or rails_2 is not set"), 1);
}

TEST_F(HeadTriggerTest, HeadWithAKinematicBodyMeetsAStaticZoneThroughThePhysicsStep) {
  // The scene wiring: the head carries a kinematic body so that static triggers pair with it.
  headObject->AddComponent<BoxCollider>(Vector3{0.3f, 0.3f, 0.3f}).SetIsTrigger(true);
  headObject->AddComponent<Rigidbody>().SetIsKinematic(true);
  SceneObject& zone = Zone(10);
  zone.transform().SetPosition({0, 10, 0});
  // Starts with the head and the zone 10 apart, so the later entry comes from the head's movement
  // and not from an overlap at creation.
  Step(2);
  EXPECT_EQ(Ticks(), 0);
  headObject->transform().SetPosition({0, 10, 0});
  Step(2);
  EXPECT_EQ(log.Count(LogLevel::Info, "Враг вошел в зону"), 1);
  EXPECT_EQ(Ticks(), 1);
  headObject->transform().SetPosition({0, 0, 0});
  Step(2);
  EXPECT_EQ(log.Count(LogLevel::Info, "Враг вышел из зоны"), 1);
}

}  // namespace
}  // namespace dl::test::hands
