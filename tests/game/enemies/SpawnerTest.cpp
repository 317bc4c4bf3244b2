// The night spawner (its ring, its timing from the clock's night event to dawn) and the zone spawner (its
// props, its entries and its lifetime caps).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "EnemyFixture.h"
#include "engine/core/Time.h"
#include "game/enemies/SpawnManager.h"
#include "game/enemies/SpawnPostBot.h"
#include "game/line/BaseLight.h"
#include "game/line/TimeManager.h"

namespace dl::test::enemies {
namespace {

// Fixture for both spawners. The clock is a real TimeManager that the tests move into night or
// day, so a spawner hears the same events as in play; spawns are then read back from the object
// names in the scene and from the captured log.
class SpawnerTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    Make("BaseLight").AddComponent<BaseLight>();
    clock = &Make("TimeManager").AddComponent<TimeManager>();
  }
  /// A standing enemy: a plain object tagged "Enemy" (the spawners do not care what they create).
  TemplateRef Dummy(const std::string& name) {
    return MakeTemplate(name, [](SceneObject& r) { r.SetTag("Enemy"); });
  }
  // Builds a night spawner on a ring from minD to maxD, measured in its own units, so scale
  // stretches it. The spawn point stands at x and z 0, apart from the spawner when at is
  // elsewhere, which lets a test tell that it lends its height and nothing else.
  SpawnManager& NightSpawner(Vector3 at, float yaw, float scale, float minD, float maxD, float pointHeight) {
    SceneObject& o = Make("NightSpawner");
    o.transform().SetPosition(at);
    o.transform().SetEulerAngles({0, yaw, 0});
    o.transform().SetLocalScale({scale, scale, scale});
    SceneObject& point = Make("SpawnPoint");
    point.transform().SetPosition({0, pointHeight, 0});
    o.SetActive(false);  // fields first, as a scene builder sets them
    SpawnManager& s = o.AddComponent<SpawnManager>();
    s.objectToSpawn = Dummy("NightZombie");
    s.timeManager = clock;
    s.pointSpawn = &point.transform();
    s.minSpawnDistance = minD;
    s.spawnRadius = maxD;
    o.SetActive(true);
    return s;
  }
  int InfoLines(const std::string& text) const {
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(), [&text](const LogLine& l) {
      return l.level == LogLevel::Info && l.text == text;
    }));
  }
  // Counts spawn rounds by their log line, which is the bare distance and so starts with a digit.
  // This works even when the round creates nothing for want of a template. The cast is needed
  // because std::isdigit is undefined for negative char values.
  int DistanceLines() const {
    int n = 0;
    for (const auto& l : log.lines)
      if (l.level == LogLevel::Info && !l.text.empty() && std::isdigit(static_cast<unsigned char>(l.text[0]))) ++n;
    return n;
  }
  // Objects already marked for destruction are left out, so a count is right even before the step
  // that removes them.
  std::vector<SceneObject*> Named(const std::string& name) {
    std::vector<SceneObject*> out;
    for (auto& o : scene().objects())
      if (o->name() == name && !o->IsPendingDestroy()) out.push_back(o.get());
    return out;
  }

  TimeManager* clock = nullptr;
};

// With equal minimum and maximum the random distance is fixed at 5, so the log text and the radius
// can be checked exactly. The 28.5 s cover the spawns at 7, 14, 21 and 28 s.
TEST_F(SpawnerTest, NightRingIsMeasuredInTheSpawnersUnitsAtPointSpawnsHeightFacingTheSpawner) {
  const Vector3 centre{100, 0, 50};
  NightSpawner(centre, 30, 2, 5, 5, 3);
  clock->SetIsNight(true);
  StepSeconds(7.0f * 4 + 0.5f);
  const auto spawned = Named("NightZombie");
  ASSERT_EQ(spawned.size(), 4u);
  EXPECT_EQ(InfoLines("5"), 4);  // the distance alone, in the spawner's units
  for (SceneObject* e : spawned) {
    const Vector3 p = e->transform().position();
    Vector3 toCentre = centre - p;
    EXPECT_FLOAT_EQ(p.y, 3.0f);
    // The enemy stands 3 above the centre, so the ring is measured on the level: with the height
    // left in, the length would be about 10.44 instead of 10.
    toCentre.y = 0;
    EXPECT_NEAR(toCentre.magnitude(), 10.0f, 1e-3f);  // 5 at scale 2
    EXPECT_LT(Vector3::Angle(e->transform().forward(), toCentre), 0.1f);
    EXPECT_EQ(e->transform().parent(), nullptr);
    // Being in the clock's list is what lets dawn reach the enemy later.
    EXPECT_TRUE(std::any_of(clock->enemies.begin(), clock->enemies.end(),
                            [e](const Ref<SceneObject>& r) { return r.get() == e; }));
  }
}

TEST_F(SpawnerTest, FirstNightSpawnComesSevenSecondsAfterTenAndDawnSwitchesTheSurvivorsOff) {
  NightSpawner({0, 0, 0}, 0, 1, 0, 35, 0);
  clock->hours = 21;
  clock->minutes = 59;
  while (clock->hours != 22) Step();
  const float nightfall = Time::time();
  while (DistanceLines() == 0 && Time::time() < nightfall + 20) Step();
  EXPECT_NEAR(Time::time() - nightfall, 7.0f, 1.5f / 60.0f);
  // A second night event while the loop runs starts no second loop.
  clock->OnIsNightChanged.Invoke(true);
  // This reaches about 17.5 s after nightfall, past the spawns at 7 and 14 s. A second loop
  // started at 7 s would have added a third line at 14 s.
  StepSeconds(10.5f);
  EXPECT_EQ(DistanceLines(), 2);
  const auto night = Named("NightZombie");
  ASSERT_EQ(night.size(), 2u);
  std::vector<Ref<SceneObject>> refs(night.begin(), night.end());
  night[0]->transform().SetPosition({500, 0, 500});  // wherever it has gone
  clock->SetHours(5);
  // The references still resolve: the survivors are switched off, not destroyed, and distance from
  // the spawner makes no difference.
  for (const auto& r : refs) EXPECT_FALSE(r->activeSelf());
  EXPECT_TRUE(clock->enemies.empty());
  // Longer than two waits of 7 s, so a loop that outlived dawn would show up in the count.
  StepSeconds(15.0f);
  EXPECT_EQ(DistanceLines(), 2);
}

TEST_F(SpawnerTest, NightSpawnerEnabledAfterNightfallWaitsForTheNextNight) {
  clock->SetIsNight(true);
  SpawnManager& s = NightSpawner({0, 0, 0}, 0, 1, 0, 35, 0);
  // Two full waits pass without a spawn: the spawner acts on the night event, not on the clock's
  // state when it is enabled.
  StepSeconds(15.0f);
  EXPECT_EQ(DistanceLines(), 0);
  clock->SetIsNight(false);
  clock->SetIsNight(true);
  StepSeconds(7.5f);
  EXPECT_EQ(DistanceLines(), 1);
  // Disabled, it hears no more events: the loop it runs stops at dawn by itself.
  s.SetEnabled(false);
  clock->SetIsNight(false);
  // Counted from the night event this ends at 27.5 s. The spawn at 14 s still comes; one at 21 s
  // would make a third line.
  StepSeconds(20.0f);
  EXPECT_EQ(DistanceLines(), 2);  // the loop it ran spawns once more after dawn, then ends
  EXPECT_FALSE(s.IsSpawning());
}

TEST_F(SpawnerTest, NightSpawnerWithoutItsTemplateOrPointLogsOnceAndGoesOn) {
  SpawnManager& s = NightSpawner({0, 0, 0}, 0, 1, 0, 35, 0);
  s.objectToSpawn = nullptr;
  s.pointSpawn = nullptr;
  clock->SetIsNight(true);
  // Three rounds, at 7, 14 and 21 s, against one warning for each missing field: the warnings are
  // not repeated and the rounds go on.
  StepSeconds(22.0f);
  EXPECT_EQ(DistanceLines(), 3);
  EXPECT_EQ(log.Count(LogLevel::Warning, "objectToSpawn is not set"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "pointSpawn is not set"), 1);
}

// Adds a zone spawner and a player body. Entries and exits are direct calls to the trigger
// handlers, so they happen at an exact moment and need neither a collider on the zone nor a
// physics step.
class ZoneSpawnerTest : public SpawnerTest {
 protected:
  SpawnPostBot& Zone(int propPoints) {
    SceneObject& o = Make("Zone");
    o.transform().SetPosition({0, 0, 100});
    o.SetActive(false);
    SpawnPostBot& z = o.AddComponent<SpawnPostBot>();
    for (int i = 0; i < 3; ++i) {
      SceneObject& p = Make("SpawnPoint", &o);
      p.transform().SetLocalPosition({static_cast<float>(i) * 3, 0, 0});
      z.spawnPoints.emplace_back(&p.transform());
    }
    // The order matters: index 0 is the zombie and index 1 the vampire, each with its own cap.
    z.botPrefabs = {Dummy("Zombie"), Dummy("Vampire")};
    z.spawnInterval = 1.0f;
    for (int i = 0; i < propPoints; ++i) {
      SceneObject& p = Make("PropPoint", &o);
      p.transform().SetLocalPosition({static_cast<float>(i) * 10, 0, 20});
      z.pointsProps.emplace_back(&p.transform());
    }
    // The template leans 40 degrees about x; only its quaternion's x (about 0.34) is kept, as degrees.
    z.propsPrefabs = {MakeTemplate("Prop", [](SceneObject& r) { r.transform().SetLocalEulerAngles({40, 0, 0}); })};
    z.spawnRadius = 1.0f;
    player = &Make("PlayerBody");
    player->SetTag("Player");
    player->AddComponent<CapsuleCollider>();
    o.SetActive(true);
    return z;
  }
  void Enter(SpawnPostBot& z) { z.OnTriggerEnter(*player->GetComponent<Collider>()); }
  void Leave(SpawnPostBot& z) { z.OnTriggerExit(*player->GetComponent<Collider>()); }
  int Spawned() { return static_cast<int>(Named("Zombie").size() + Named("Vampire").size()); }
  SceneObject* player = nullptr;
};

// The number of props is the smaller of 11 and the number of points, down to none for a zone
// without points.
TEST_F(ZoneSpawnerTest, ElevenPropsNeverShareAPointAndFewerPointsAreAllFilled) {
  struct Case {
    int points, props;
  };
  for (const Case c : {Case{15, 11}, Case{11, 11}, Case{5, 5}, Case{0, 0}}) {
    SCOPED_TRACE(c.points);
    SpawnPostBot& z = Zone(c.points);
    Step();
    const auto props = Named("Prop");
    EXPECT_EQ(static_cast<int>(props.size()), c.props);
    std::set<const Transform*> used, nearest;
    // A set drops repeats, so its size equals the number of props only if no point was used twice.
    for (const auto& u : z.usedPointsProps) used.insert(u.get());
    EXPECT_EQ(static_cast<int>(used.size()), c.props);
    for (SceneObject* p : props) {
      // Within spawnRadius of its point; the points stand 10 apart.
      for (const auto& point : z.pointsProps)
        if (Vector3::Distance(point->position(), p->transform().position()) <= z.spawnRadius + 1e-4f)
          nearest.insert(point.get());
      EXPECT_EQ(p->transform().parent(), &z.transform());
      const Vector3 e = p->transform().eulerAngles();
      // Brings an angle such as 359.7 back to -0.3, so that a small tilt compares correctly on
      // either side of zero.
      const float tiltX = e.x > 180 ? e.x - 360 : e.x;
      // A quaternion holds the sine of half the angle: 40 degrees gives sin(20°), about 0.342,
      // which is then taken as a tilt of 0.342 degrees.
      EXPECT_NEAR(tiltX, std::sin(20.0f * Mathf::Deg2Rad), 1e-3f);
      EXPECT_FLOAT_EQ(p->transform().position().y, 0.0f);
    }
    EXPECT_EQ(nearest, used);
    // Clears the scene so that the next case counts its own props alone.
    for (SceneObject* p : props) scene().Destroy(p);
    scene().Destroy(&z.gameObject());
    Step();
  }
}

TEST_F(ZoneSpawnerTest, EveryEntrySpawnsAtOnceAndTheCapsSilenceItForGood) {
  SpawnPostBot& z = Zone(0);
  Step();
  Enter(z);
  EXPECT_EQ(Spawned(), 1);
  Enter(z);  // a second "Player" collider while the loop runs starts no second loop
  EXPECT_EQ(Spawned(), 1);
  // Adds the spawns at 1 and 2 s to the one made on entry, hence three.
  StepSeconds(2.5f);
  EXPECT_EQ(Spawned(), 3);
  Leave(z);
  StepSeconds(3.0f);
  EXPECT_EQ(Spawned(), 3);
  Enter(z);  // re-entry: one at once
  EXPECT_EQ(Spawned(), 4);
  for (SceneObject* e : Named("Zombie")) EXPECT_EQ(e->transform().parent(), &z.transform());
  // At one a second this would pass 20, so the caps of 10 for each kind are what end it.
  StepSeconds(25.0f);
  EXPECT_EQ(Named("Zombie").size(), 10u);
  EXPECT_EQ(Named("Vampire").size(), 10u);
  // These counters hold everyone ever spawned and do not fall when an enemy dies, which is why the
  // emptied zone stays silent below.
  EXPECT_EQ(z.currentZombieCount + z.currentVampireCount, 20);
  // All of them die; leaving and entering again brings no one.
  for (SceneObject* e : Named("Zombie")) scene().Destroy(e);
  for (SceneObject* e : Named("Vampire")) scene().Destroy(e);
  Step();
  Leave(z);
  Enter(z);
  StepSeconds(5.0f);
  EXPECT_EQ(Spawned(), 0);
}

TEST_F(ZoneSpawnerTest, MissingVampireTemplateAndSpawnPointsAreLoggedOnce) {
  SpawnPostBot& z = Zone(0);
  z.maxZombies = 2;
  // Cuts the list to the zombie alone, so the vampire's entry is absent rather than null.
  z.botPrefabs.resize(1);
  Step();
  Enter(z);
  StepSeconds(4.5f);
  EXPECT_EQ(Named("Zombie").size(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "botPrefabs[1] (the vampire) is not set"), 1);
  z.spawnPoints.clear();
  // Raising the cap leaves the missing points as the one thing that keeps the zombies at two. The
  // loop is still running, so it meets the emptied list without a new entry.
  z.maxZombies = 5;
  StepSeconds(3.0f);
  EXPECT_EQ(Named("Zombie").size(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no spawn point is set"), 1);
}

}  // namespace
}  // namespace dl::test::enemies
