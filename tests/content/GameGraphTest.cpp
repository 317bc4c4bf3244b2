// The bots' baked graph (graphs/graph0.bytes) against the game scene a player meets: the trains carry no
// island of it, a door does not shut its room off, and every stretch's fort stands in it where the line
// shows the fort, entered by its gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/LineRig.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/PathGraph.h"
#include "engine/scene/Transform.h"
#include "game/line/ObjectSpawner.h"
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
};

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
    // From outside the back wall into the yard: round the fort and in at the gate.
    const Vector3 yard = fort->transform().position();
    const Vector3 behind = yard + Vector3(22, 0, 0);
    EXPECT_TRUE(OnGraph(yard, 0.3f)) << "the yard is not walkable";
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(behind, yard, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << "the gate is shut in the graph";
    EXPECT_GT(Length(path.corners), 2.5f * 22.0f) << "the way in goes through the back wall";
    spawner.SpawnRepeatObjects();  // what the player's body trigger does at the line trigger
    StepSeconds(0.3f);
  }
}

}  // namespace
}  // namespace dl::test
