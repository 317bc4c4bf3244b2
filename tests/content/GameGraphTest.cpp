// The bots' baked graph (graphs/graph0.bytes) against the game scene a player meets: the trains carry no
// island of it, a door does not shut its room off, every stretch's fort stands in it where the line shows
// the fort, entered by its gate, clear of every fort shown before it, and the houses the line places stand
// in it too, stretch after stretch, leaving no walls behind when the world moves on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/LineRig.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/PathGraph.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "game/enemies/Bot.h"
#include "game/line/HouseSpawner.h"
#include "game/line/ObjectSpawner.h"
#include "game/player/ThirdPersonController.h"
#include "tests/content/GameSceneFixture.h"

namespace dl::test {
namespace {

class GameGraph : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    for (int i = 0; i < 60 && !(PathGraph::active && PathGraph::active->hasGraph()); ++i) Step();
    ASSERT_TRUE(PathGraph::active && PathGraph::active->hasGraph()) << "the game scene loaded no graph";
    // The same graph as the engine-wide mesh, for path queries.
    ASSERT_TRUE(NavMesh::LoadData(PathGraph::active->SerializeGraphs()));
  }
  static bool OnGraph(const Vector3& p, float within) {
    Vector3 q;
    return PathGraph::active->GetNearest(p, within, q);
  }
  static float Length(const std::vector<Vector3>& corners) {
    float d = 0;
    for (size_t i = 1; i < corners.size(); ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
    return d;
  }
  /// Steps until the graph has taken in every change it was told of, then queries see it.
  void Settle() {
    for (int i = 0; i < 2000 && PathGraph::active->pendingUpdates() > 0; ++i) Step();
    ASSERT_EQ(PathGraph::active->pendingUpdates(), 0) << "the graph does not settle";
    ASSERT_TRUE(NavMesh::LoadData(PathGraph::active->SerializeGraphs()));
  }
  /// The houses the line placed for the current stretch (on the current root, in the stretch's zone; the
  /// earlier ones went back with the world).
  std::vector<SceneObject*> PlacedHouses() {
    std::vector<SceneObject*> out;
    ObjectSpawner& spawner = Only<ObjectSpawner>();
    for (const Ref<SceneObject>& o : spawner.spawnedObjects)
      if (o && o->GetComponent<HouseSpawner>() && o->transform().parent() == spawner.parrentGame.get() &&
          o->transform().position().z > content::kZoneStartZ - 100.0f)
        out.push_back(o.get());
    return out;
  }
  static constexpr const char* kHouseWalls[] = {"WallN", "WallS", "WallE", "WallWN", "WallWS"};
  /// Within a wall's footprint (grown by `grow`), in the house's own frame.
  static bool InAWall(const Transform& house, const Vector3& world, float grow) {
    const Vector3 p = house.InverseTransformPoint(world);
    for (const char* name : kHouseWalls) {
      const Transform* w = house.Find(name);
      const Vector3 c = w->localPosition(), half = w->localScale() * 0.5f;
      if (std::fabs(p.x - c.x) < half.x + grow && std::fabs(p.z - c.z) < half.z + grow) return true;
    }
    return false;
  }
  /// A house's walls are no ground, and the way from behind its east wall (it has no door) to before its
  /// west one goes round it. False when either end is not open ground (something else stands there).
  bool CheckWalkedRound(const SceneObject& house) {
    const Transform& t = house.transform();
    SCOPED_TRACE(house.Path() + " at " + std::to_string(t.position().x) + ", " + std::to_string(t.position().z));
    for (const char* wall : kHouseWalls) {
      const Vector3 w = t.Find(wall)->position();
      EXPECT_FALSE(OnGraph({w.x, 0, w.z}, 0.3f)) << wall << " is walkable ground in the graph";
    }
    const float hx = t.Find("WallE")->localPosition().x;
    const float hz = t.Find("WallN")->localPosition().z;
    const Vector3 east = t.TransformPoint({hx + 2.5f, 0, 0}), west = t.TransformPoint({-hx - 2.5f, 0, 0});
    if (!OnGraph(east, 0.3f) || !OnGraph(west, 0.3f)) return false;
    NavMeshPath path;
    EXPECT_TRUE(NavMesh::CalculatePath(east, west, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(Length(path.corners), Vector3::Distance(east, west) + hz) << "the way does not go round the house";
    for (size_t i = 1; i < path.corners.size(); ++i)
      for (float f = 0; f <= 1.0f; f += 0.02f)
        if (InAWall(t, Vector3::Lerp(path.corners[i - 1], path.corners[i], f), 0.0f)) {
          ADD_FAILURE() << "the way goes through a wall";
          return true;
        }
    return true;
  }
  /// Where the house's walls stand on the ground.
  static std::vector<Vector3> WallFeet(const SceneObject& house) {
    std::vector<Vector3> out;
    for (const char* wall : kHouseWalls) {
      const Vector3 w = house.transform().Find(wall)->position();
      out.push_back({w.x, 0, w.z});
    }
    return out;
  }
  void MovePlayer(const Vector3& to) {
    Transform& body = Only<ThirdPersonController>().transform();
    body.SetParent(nullptr, true);
    body.SetPosition(to);
  }
};

TEST_F(GameGraph, TheHousesTheLinePlacesStandInTheGraphAndTheirZombiesComeOutByTheDoor) {
  StepSeconds(0.3f);  // the first stretch dressed
  Settle();
  const std::vector<SceneObject*> houses = PlacedHouses();
  ASSERT_GE(houses.size(), 4u);
  SceneObject* open = nullptr;
  for (SceneObject* h : houses)
    if (CheckWalkedRound(*h) && !open) open = h;
  ASSERT_NE(open, nullptr) << "no house stands in the open";

  // The player behind the east wall: the house's bots notice, come out by the west door and round.
  const Transform& house = open->transform();
  const float hx = house.Find("WallE")->localPosition().x;
  const Vector3 behind = house.TransformPoint({hx + 2.5f, 0, 0});
  MovePlayer(behind + Vector3(0, 0.05f, 0));
  std::vector<Bot*> bots = open->GetComponentsInChildren<Bot>();
  ASSERT_FALSE(bots.empty());
  std::vector<bool> outByTheDoor(bots.size(), false), near(bots.size(), false);
  for (int frame = 0; frame < 60 * 20; ++frame) {
    Step();
    for (size_t i = 0; i < bots.size(); ++i) {
      if (!bots[i]) continue;
      const Vector3 at = bots[i]->transform().position();
      SCOPED_TRACE("bot " + std::to_string(i) + " frame " + std::to_string(frame));
      ASSERT_FALSE(InAWall(house, at, 0.05f)) << "it walks through a wall";
      outByTheDoor[i] = outByTheDoor[i] || house.InverseTransformPoint(at).x < -hx;
      near[i] = near[i] || Vector3::Distance({at.x, 0, at.z}, {behind.x, 0, behind.z}) < 2.5f;
    }
  }
  for (size_t i = 0; i < bots.size(); ++i) {
    SCOPED_TRACE("bot " + std::to_string(i));
    EXPECT_TRUE(outByTheDoor[i]) << "it did not leave by the door";
    EXPECT_TRUE(near[i]) << "it did not reach the player";
  }
}

TEST_F(GameGraph, AfterEachShiftTheNewHousesStandInTheGraphAndTheOldOnesLeaveNoWallsBehind) {
  ObjectSpawner& spawner = Only<ObjectSpawner>();
  StepSeconds(0.3f);
  Settle();
  int checked = 0, cleared = 0;
  // Through the fifth trigger: the line changes over to its second root there.
  for (int trigger = 1; trigger <= ObjectSpawner::kChangeOverPoint; ++trigger) {
    SCOPED_TRACE("trigger " + std::to_string(trigger));
    std::vector<Vector3> oldFeet;
    for (SceneObject* h : PlacedHouses())
      for (const Vector3& f : WallFeet(*h)) oldFeet.push_back(f);
    ASSERT_FALSE(oldFeet.empty());
    spawner.SpawnRepeatObjects();
    StepSeconds(0.3f);
    Settle();
    if (trigger == ObjectSpawner::kChangeOverPoint) {
      ASSERT_EQ(spawner.parrentGame.get(), &Obj("LineRoot2").transform());
    }
    const std::vector<SceneObject*> houses = PlacedHouses();
    ASSERT_GE(houses.size(), 4u);
    for (SceneObject* h : houses) checked += CheckWalkedRound(*h);
    // Where the last stretch's walls stood is ground again, unless something of this stretch stands there.
    for (const Vector3& f : oldFeet) {
      if (!Physics::OverlapSphere(f + Vector3(0, 1.2f, 0), 0.8f, Physics::AllLayers, QueryTriggerInteraction::Ignore)
               .empty())
        continue;
      EXPECT_TRUE(OnGraph(f, 0.3f)) << "a wall that went with the world stays in the graph at " << f.x << ", " << f.z;
      ++cleared;
    }
  }
  EXPECT_GE(checked, 10);
  EXPECT_GE(cleared, 50);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(GameGraph, TheTrainsCarryNoIslandAndABotReachesThePlayersSideOnTheDeck) {
  for (const char* train : {"LineRoot1/Loco1/Deck", "LineRoot1/Loco2/Deck"}) {
    SCOPED_TRACE(train);
    const Transform& deck = Obj(train).transform();
    int onGraph = 0;
    for (float x = -1.5f; x <= 1.5f; x += 0.25f)
      for (float z = -6.8f; z <= 6.8f; z += 0.4f)
        onGraph += OnGraph(deck.position() + Vector3(x, 0.25f, z), 0.3f);
    EXPECT_EQ(onGraph, 0) << "points of the deck's top are in the graph";
  }
  // From the open ground east of the track to the player standing on the deck: a whole path, ending on
  // the ground beside the train.
  const Vector3 feet = content::kPlayerSpawn;
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({30, 0, -4}, feet, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_LT(path.corners.back().y, 0.3f) << "the path ends up on the deck";
  EXPECT_LT(Vector3::Distance({path.corners.back().x, 0, path.corners.back().z}, {feet.x, 0, feet.z}), 3.0f);
}

TEST_F(GameGraph, TheMonitorHutIsEnteredByItsDoorwayWhateverTheDoorDoes) {
  const Transform& hut = Obj("LineRoot1/MonitorHut").transform();
  const Vector3 inside = hut.TransformPoint({0, 0, 0});
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath(hut.TransformPoint({6, 0, 0}), inside, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << "the door shuts the hut in the graph";
  EXPECT_LT(Vector3::Distance(path.corners.back(), inside), 0.5f);
}

TEST_F(GameGraph, EveryStretchsFortStandsInTheGraphWhereTheLineShowsIt) {
  ObjectSpawner& spawner = Only<ObjectSpawner>();
  StepSeconds(0.3f);  // the first stretch dressed, its fort shown
  Settle();
  for (int stretch = 0; stretch <= ObjectSpawner::kFinalePoint; ++stretch) {
    SCOPED_TRACE("stretch " + std::to_string(stretch));
    const int index = stretch == ObjectSpawner::kFinalePoint ? ObjectSpawner::kFinaleFort : stretch;
    ASSERT_LT(index, static_cast<int>(spawner.fortOn.size()));
    SceneObject* fort = spawner.fortOn[static_cast<size_t>(index)].get();
    ASSERT_TRUE(fort && fort->activeInHierarchy()) << "fort " << index << " is not shown";
    for (const char* wall : {"WallN", "WallS", "WallE", "WallWN", "WallWS"}) {
      const Transform* w = fort->transform().Find(wall);
      ASSERT_TRUE(w) << wall;
      const Vector3 foot{w->position().x, 0, w->position().z};
      EXPECT_FALSE(OnGraph(foot, 0.6f)) << wall << " of fort " << index << " is walkable ground in the graph";
    }
    // From outside the back wall into the yard: round the fort and in at the gate (on its own -x, towards
    // the track, whichever side of it the fort stands).
    const Vector3 yard = fort->transform().position();
    const Vector3 behind = yard + fort->transform().TransformDirection({22, 0, 0});
    EXPECT_LT(std::fabs(fort->transform().TransformPoint({-15, 0, 0}).x), std::fabs(behind.x))
        << "the gate does not face the track";
    // No fort shown so far stands where this one does (the first root's last forts stay in the zone).
    for (int other = 0; other < index; ++other) {
      SceneObject* o = spawner.fortOn[static_cast<size_t>(other)].get();
      if (!o || !o->activeInHierarchy()) continue;
      EXPECT_GT(Vector3::Distance(o->transform().position(), yard), 40.0f)
          << "fort " << other << " stands inside it";
    }
    EXPECT_TRUE(OnGraph(yard, 0.3f)) << "the yard is not walkable";
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(behind, yard, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << "the gate is shut in the graph";
    EXPECT_GT(Length(path.corners), 2.5f * 22.0f) << "the way in goes through the back wall";
    spawner.SpawnRepeatObjects();  // what the player's body trigger does at the line trigger
    StepSeconds(0.3f);
    Settle();  // the forts across the track come into the graph as they are shown
  }
}

}  // namespace
}  // namespace dl::test
