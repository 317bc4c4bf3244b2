// The line spawner: advancing through the eight triggers, the stretch routine, the nine groups and their
// placers, and the houses' furnishing and the roots' gathering.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "LineFixture.h"
#include "engine/scene/Transform.h"
#include "game/line/HouseSpawner.h"

namespace dl::test::line {
namespace {

// World position along the track, the axis on which the roots are shifted.
float Z(const SceneObject* o) { return o->transform().position().z; }

using Advancing = LineTest;

// The dressing waits 0.1 s, so nothing shows at 0.05 s and fort 0 is up at 0.15 s. posPoint goes
// from 0 to 1 in that step, while root1 stays at 0 because no trigger was hit.
TEST_F(Advancing, StretchZeroIsDressedATenthOfASecondAfterTheFirstFrameWithoutAShift) {
  MakeSpawner();
  Step();  // first frame: the stretch routine starts
  EXPECT_EQ(spawner->posPoint, 0);
  StepSeconds(0.05f);
  EXPECT_FALSE(FortOn(0));
  StepSeconds(0.1f);
  EXPECT_EQ(spawner->posPoint, 1);
  EXPECT_TRUE(FortOn(0));
  EXPECT_FLOAT_EQ(Z(root1), 0.0f);
  // The line trigger is off for 3 s after each dressing.
  EXPECT_FALSE(spawner->col->enabled());
  // Counted from the dressing at about 0.1 s, this check falls near 2.95 s and the next near 3.15
  // s, on either side of the 3 s limit.
  StepSeconds(2.9f);
  EXPECT_FALSE(spawner->col->enabled());
  StepSeconds(0.2f);
  EXPECT_TRUE(spawner->col->enabled());
}

// Runs the whole line one trigger at a time, each with enough time for its dressing. The cases
// depend on each other: positions, forts and posPoint build up, so they cannot be reordered or run
// alone.
TEST_F(Advancing, EachOfTheEightTriggersMovesTheRightRootAndShowsTheRightFort) {
  MakeSpawner();
  // Arches are the only scenery given, which lets a stretch place something whose parent can be
  // checked.
  spawner->arkaPrefabs = Named("Arka");
  spawner->arkaPoints = Points("Arka", {{0, 0, 100}, {0, 0, 200}, {0, 0, 300}, {0, 0, 400}});
  Step();
  StepSeconds(0.2f);
  ASSERT_EQ(spawner->posPoint, 1);

  struct Case {
    int trigger;
    float root1, root2, root3;
    int posPointAfter;
    int fortShown;
    SceneObject* currentRoot;
  };
  // Each trigger moves the current root by 2500. Triggers 1 to 4 take root1 to -10000. The fifth
  // changes to root2 and moves root3 once as well; after that only root2 moves. The eighth is the
  // finale: posPoint stays at 8 and fort 9 is shown.
  const Case cases[] = {
      {1, -2500, 0, 0, 2, 1, root1},          {2, -5000, 0, 0, 3, 2, root1},
      {3, -7500, 0, 0, 4, 3, root1},          {4, -10000, 0, 0, 5, 4, root1},
      {5, -10000, -2500, -2500, 6, 5, root2}, {6, -10000, -5000, -2500, 7, 6, root2},
      {7, -10000, -7500, -2500, 8, 7, root2}, {8, -10000, -10000, -2500, 8, 9, root2},
  };
  // Taken after stretch 0, so that the count rises by one per trigger and c.trigger can serve as
  // the expected increase.
  const int smokeStarts = smoke->playCount();
  for (const Case& c : cases) {
    SCOPED_TRACE("trigger " + std::to_string(c.trigger));
    // New objects are appended, so everything from this index on was placed by the current
    // trigger.
    const size_t placedBefore = spawner->spawnedObjects.size();
    spawner->SpawnRepeatObjects();
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(Z(root1), c.root1);
    EXPECT_FLOAT_EQ(Z(root2), c.root2);
    EXPECT_FLOAT_EQ(Z(root3), c.root3);
    EXPECT_EQ(spawner->posPoint, c.posPointAfter);
    EXPECT_EQ(spawner->parrentGame.get(), &c.currentRoot->transform());
    // Forts stay up once shown, so the expected set grows. Fort 8 is left out because the line
    // goes from stretch 7 straight to the finale: after the eighth trigger, 0 to 7 and 9 are on.
    for (int f = 0; f < 10; ++f) EXPECT_EQ(FortOn(f), f <= c.fortShown && f != 8) << "fort " << f;
    // Whatever this stretch placed went under the current root.
    for (size_t i = placedBefore; i < spawner->spawnedObjects.size(); ++i)
      EXPECT_EQ(spawner->spawnedObjects[i]->transform().parent(), &c.currentRoot->transform());
    EXPECT_EQ(smoke->playCount(), smokeStarts + c.trigger);
  }
  // The change-over handed the second root to every holder and gathered the plants.
  EXPECT_EQ(hub->parrentGame.get(), root2);
  EXPECT_EQ(locos[0]->parrentGame.get(), root2);
  EXPECT_EQ(locos[1]->parrentGame.get(), root1);  // only _Loco is swapped
  EXPECT_EQ(body->parrentGame.get(), root2);
  // The head keeps a Transform, whereas the hub, the trains and the body keep the scene object
  // itself.
  EXPECT_EQ(head->parrentGame.get(), &root2->transform());
  EXPECT_FALSE(fp1->enabled());
  // Switching this component on is what gathers its plants under the new root, so the train's
  // parent below depends on it.
  EXPECT_TRUE(fp2->enabled());
  EXPECT_EQ(train->transform().parent(), &root2->transform());
  // The finale: no scenery, the ground swapped, the spawner (and the line trigger with it) off.
  EXPECT_FALSE(plane->activeSelf());
  EXPECT_FALSE(rails->activeSelf());
  EXPECT_TRUE(planeFinal->activeSelf());
  EXPECT_FALSE(line->activeSelf());
}

TEST_F(Advancing, TheFifthTriggerLeavesTheOldRootAndItsContentBehind) {
  MakeSpawner();
  SceneObject& leftBehind = Make("Crate", root1);
  Step();
  StepSeconds(0.2f);
  // Four triggers of 2500 put root1 at -10000, the last position it reaches before the
  // change-over.
  for (int i = 1; i <= 4; ++i) {
    spawner->SpawnRepeatObjects();
    StepSeconds(0.2f);
  }
  ASSERT_FLOAT_EQ(Z(&leftBehind), -10000.0f);
  // Read before the change-over. The train must be gathered first and the new root shifted
  // afterwards; in the other order it would keep its place and the difference of 2500 would be
  // missing.
  const float trainZ = Z(train);
  spawner->SpawnRepeatObjects();
  StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(Z(&leftBehind), -10000.0f);
  EXPECT_FLOAT_EQ(Z(train), trainZ - 2500.0f);  // gathered by the new root, then moved with it
}

// The second trigger comes while the first dressing is still waiting. The shifts are made for
// both, 2 x 2500, and each trigger gets its own dressing: posPoint goes from 1 to 3 and forts 1
// and 2 appear.
TEST_F(Advancing, TwoTriggersWithinATenthOfASecondDressTwoStretches) {
  MakeSpawner();
  Step();
  StepSeconds(0.2f);
  spawner->SpawnRepeatObjects();
  StepSeconds(0.05f);
  spawner->SpawnRepeatObjects();
  StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(Z(root1), -5000.0f);
  EXPECT_EQ(spawner->posPoint, 3);
  EXPECT_TRUE(FortOn(1));
  EXPECT_TRUE(FortOn(2));
  EXPECT_FALSE(FortOn(3));
}

TEST_F(Advancing, ADoubleSeventhTriggerShowsEntryEightAndDeadEndsTheLine) {
  MakeSpawner();
  Step();
  StepSeconds(0.2f);
  // Jumps to the last ordinary stretch without playing the earlier ones.
  spawner->posPoint = 7;
  spawner->SpawnRepeatObjects();
  // posPoint only advances when a stretch is dressed, so this call still sees 7 and takes the
  // ordinary path. Two dressings then run, for forts 7 and 8, and posPoint passes over 8, the
  // value that starts the finale.
  spawner->SpawnRepeatObjects();
  StepSeconds(0.2f);
  EXPECT_EQ(spawner->posPoint, 9);
  EXPECT_TRUE(FortOn(7));
  EXPECT_TRUE(FortOn(8));
  // Taken after the double trigger, so the comparison covers the third one alone.
  const float z = Z(root1);
  spawner->SpawnRepeatObjects();  // 9: neither a stretch nor the finale
  StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(Z(root1), z);
  EXPECT_EQ(spawner->posPoint, 9);
  EXPECT_FALSE(FortOn(9));
  EXPECT_TRUE(line->activeSelf());
}

TEST_F(Advancing, AFortIndexPastTheListIsLoggedAndSkipped) {
  MakeSpawner();
  Step();
  StepSeconds(0.2f);
  // Forts are numbered 0 to 9, so 10 is the first index past the end.
  spawner->posPoint = 10;
  spawner->SpawnAllObjects();
  StepSeconds(0.2f);
  // posPoint still moves on, so a missing fort does not hold up the rest of the dressing.
  EXPECT_EQ(spawner->posPoint, 11);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no fort 10"), 1);
}

TEST_F(Advancing, TheSecondTrainKeepsItsSmokeAndIsTheOneSwappedAtTheChangeOver) {
  MakeSpawner();
  spawner->LoadTrain(1);
  spawner->LoadTrain(2);
  // The refused number must leave the earlier choice in place, which the two checks below confirm.
  EXPECT_EQ(log.Count(LogLevel::Error, "train 2 is out of range"), 1);
  EXPECT_EQ(spawner->_Loco.get(), locos[1]);
  EXPECT_EQ(spawner->locoSmoke, 1);
  Step();
  StepSeconds(0.2f);
  const int starts = smoke->playCount();
  // Five triggers are needed because the change-over happens on the fifth.
  for (int i = 1; i <= 5; ++i) {
    spawner->SpawnRepeatObjects();
    StepSeconds(0.2f);
  }
  // With the first train each trigger restarts this smoke. With the second chosen, five triggers
  // must leave the count as it was.
  EXPECT_EQ(smoke->playCount(), starts);
  EXPECT_EQ(locos[1]->parrentGame.get(), root2);
  EXPECT_EQ(locos[0]->parrentGame.get(), root1);
}

TEST_F(Advancing, WithoutALampRegistryTheStretchIsStillDressed) {
  spawner = nullptr;
  // Passing false builds the spawner without the lamp registry, which must cost one warning and
  // not the dressing.
  MakeSpawner(false);
  spawner->treePrefabs = Named("Tree");
  // The tree group always places four, so four points give an exact count to check.
  spawner->treePoints = Points("Tree", {{100, 0, 0}, {200, 0, 0}, {300, 0, 0}, {400, 0, 0}});
  Step();
  StepSeconds(0.2f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "no BaseLight"), 1);
  EXPECT_EQ(Placed("Tree").size(), 4u);
  EXPECT_TRUE(FortOn(0));
}

TEST_F(Advancing, DisableAllSpawnedObjectsSwitchesOffWhatIsLeftLastFirst) {
  MakeSpawner();
  spawner->treePrefabs = Named("Tree");
  spawner->treePoints = Points("Tree", {{100, 0, 0}, {200, 0, 0}, {300, 0, 0}, {400, 0, 0}});
  Step();
  StepSeconds(0.2f);
  ASSERT_EQ(spawner->spawnedObjects.size(), 4u);
  // Leaves an empty entry in the middle of the list, which the switch-off has to step over to
  // reach the objects on both sides.
  scene().Destroy(spawner->spawnedObjects[1].get());
  Step();
  spawner->DisableAllSpawnedObjects();
  for (const Ref<SceneObject>& o : spawner->spawnedObjects)
    if (o) {
      EXPECT_FALSE(o->activeSelf());
    }
  spawner->_ObjectSpawner.reset();
  spawner->DisableAllSpawnedObjects();
  // The log covers both calls, so a count of one also shows that the first call, with the
  // reference set, gave no such warning.
  EXPECT_EQ(log.Count(LogLevel::Warning, "_ObjectSpawner is not set"), 1);
}

// ---------------------------------------------------------------- groups and placers

class Placing : public LineTest {
 protected:
  // Stretch 0 is dressed before any templates or points are set, so the tests can call the placers
  // directly and begin with an empty list.
  void SetUp() override {
    LineTest::SetUp();
    MakeSpawner();
    Step();
    StepSeconds(0.2f);  // stretch 0 with nothing to place
    spawner->spawnedObjects.clear();
  }
  /// The offset the placer drew on an axis, as a whole number.
  static int Offset(float placed, float point) { return static_cast<int>(std::lround(placed - point)); }
};

TEST_F(Placing, ArchAnglesByIndexPointHeightAndAnOffsetAlongTheTrackOnly) {
  spawner->arkaPrefabs = Named("Arka");
  // x is 10 times the index plus 10 and y is 3 plus the index, so a placed arch tells which point
  // it came from: x = 30 means index 2 and height 5.
  spawner->arkaPoints = Points("Arka", {{10, 3, 0}, {20, 4, 0}, {30, 5, 0}, {40, 6, 0}, {50, 7, 0}});
  spawner->spawnRadius = 2;
  std::set<int> offsets;
  std::set<int> indices;
  // Two hundred draws over five points and four offsets make it all but certain that each one
  // turns up, which the exact sets below require.
  for (int i = 0; i < 200; ++i) {
    // A used point stays occupied, so without this the five points would run out after five
    // arches.
    spawner->occupiedPoints.clear();
    spawner->SpawnArkaObject(spawner->arkaPoints, spawner->arkaPrefabs);
  }
  for (SceneObject* a : Placed("Arka")) {
    const Vector3 p = a->transform().position();
    const int index = static_cast<int>(std::lround(p.x / 10.0f)) - 1;
    ASSERT_GE(index, 0);
    ASSERT_LE(index, 4);
    indices.insert(index);
    EXPECT_FLOAT_EQ(p.y, 3.0f + static_cast<float>(index));
    offsets.insert(Offset(p.z, 0));
    // The first three points face one way and the rest are turned by half a circle, so the order
    // of the point list is part of its meaning.
    EXPECT_EQ(a->transform().rotation(), Quaternion::Euler(0, index <= 2 ? 0.0f : -180.0f, 0)) << "index " << index;
  }
  EXPECT_EQ(indices.size(), 5u);
  EXPECT_EQ(offsets, (std::set<int>{-2, -1, 0, 1}));  // -r .. r-1: never +r
}

TEST_F(Placing, CityAnglesByIndexAtGroundHeight) {
  spawner->cityPrefabs = Named("City");
  // The points are 9 high although cities go to ground level, so a placer that kept the point's
  // height would be caught.
  spawner->cityPoints = Points("City", {{10, 9, 500}, {20, 9, 500}, {30, 9, 500}, {40, 9, 500}, {50, 9, 500}});
  spawner->spawnRadius = 100;
  for (int i = 0; i < 100; ++i) {
    spawner->occupiedPoints.clear();
    spawner->SpawnCityObject(spawner->cityPoints, spawner->cityPrefabs);
  }
  std::set<int> indices;
  for (SceneObject* c : Placed("City")) {
    const Vector3 p = c->transform().position();
    const int index = static_cast<int>(std::lround(p.x / 10.0f)) - 1;
    indices.insert(index);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_GE(Offset(p.z, 500), -100);
    EXPECT_LE(Offset(p.z, 500), 99);
    // The split differs from the arches: indices 0 to 3 are turned by 180 degrees and only index 4
    // is not.
    EXPECT_EQ(c->transform().rotation(), Quaternion::Euler(0, index <= 3 ? 180.0f : 0.0f, 0)) << "index " << index;
  }
  EXPECT_EQ(indices.size(), 5u);
}

TEST_F(Placing, GroundAndPointHeightPlacersScatterAlongOneDiagonal) {
  spawner->cactusPrefabs = Named("Cactus");
  spawner->cactusPoints = Points("Cactus", {{100, 7, 200}});
  // Bases take a list of template lists, unlike the flat list for cacti, hence the extra braces.
  spawner->basePrefabs = {Named("Base")};
  spawner->basePoints = Points("Base", {{-100, 7, 200}});
  spawner->spawnRadius = 3;
  std::set<int> offsets;
  for (int i = 0; i < 120; ++i) {
    // Each group has a single point, so it must be freed before every placement.
    spawner->occupiedPoints.clear();
    spawner->SpawnOneObject(spawner->cactusPoints, spawner->cactusPrefabs);
    spawner->occupiedPoints.clear();
    spawner->SpawnObject(spawner->basePoints, spawner->basePrefabs);
  }
  struct Group {
    const char* name;
    Vector3 point;
    float height;
  };
  // Both points are 7 high, but only the cactus placer keeps that height; the base placer sets
  // objects on the ground.
  for (const Group g : {Group{"Cactus", {100, 7, 200}, 7}, Group{"Base", {-100, 7, 200}, 0}}) {
    SCOPED_TRACE(g.name);
    const auto placed = Placed(g.name);
    ASSERT_EQ(placed.size(), 120u);
    for (SceneObject* o : placed) {
      const Vector3 p = o->transform().position();
      const int ox = Offset(p.x, g.point.x);
      // The same whole number is added to x and z, so objects land on a diagonal through the point
      // and not in a square around it.
      EXPECT_EQ(ox, Offset(p.z, g.point.z));  // one draw on both axes
      EXPECT_FLOAT_EQ(p.y, g.height);
      offsets.insert(ox);
      // Turned about the vertical axis only.
      EXPECT_EQ(o->transform().up(), Vector3::up());
    }
  }
  // Offsets from both groups are pooled. With a radius of 3 the lower end is included and the
  // upper end is not.
  EXPECT_EQ(offsets, (std::set<int>{-3, -2, -1, 0, 1, 2}));
}

TEST_F(Placing, GroupCountsStayInTheirRanges) {
  spawner->arkaPrefabs = Named("Arka");
  spawner->cityPrefabs = Named("City");
  spawner->cactusPrefabs = Named("Cactus");
  spawner->rockPrefabs = Named("Rock");
  spawner->treePrefabs = Named("Tree");
  spawner->canyonPrefabs = Named("Canyon");
  spawner->towerPrefabs = Named("Tower");
  spawner->basePrefabs = {Named("Base")};
  spawner->housePrefabs = {Named("House"), Named("HouseBig")};
  auto row = [this](const std::string& g, int n) {
    std::vector<Vector3> v;
    for (int i = 0; i < n; ++i) v.push_back({static_cast<float>(i) * 10.0f, 0, 0});
    return Points(g, v);
  };
  // From here on, every group gets at least as many points as the largest count it can draw, so no
  // placer runs short and the check for "no free" warnings can expect zero.
  spawner->arkaPoints = row("Arka", 4);
  spawner->cityPoints = row("City", 5);
  spawner->cactusPoints = row("Cactus", 15);
  spawner->rockPoints = row("Rock", 9);
  spawner->treePoints = row("Tree", 4);
  spawner->canyonPoints = row("Canyon", 3);
  spawner->basePoints = row("Base", 1);
  spawner->towerPoints = row("Tower", 2);
  spawner->housePoints = row("House", 5);
  struct Range {
    const char* name;
    int lo, hi;
  };
  // Both ends are included. Trees have a fixed count, so their range is a single number.
  const Range ranges[] = {{"Arka", 0, 1},  {"City", 0, 1},  {"Cactus", 14, 15}, {"Rock", 7, 9}, {"Tree", 4, 4},
                          {"Canyon", 0, 2}, {"Base", 0, 1}, {"Tower", 1, 2},    {"House", 4, 5}};
  std::map<std::string, std::set<int>> seen;
  for (int run = 0; run < 60; ++run) {
    // Starts each run with an empty list, so that the counts belong to this run alone.
    spawner->spawnedObjects.clear();
    spawner->PlaceSceneryGroups();
    // Points are freed once the groups are done; if they stayed occupied, the next stretch would
    // run out of them.
    EXPECT_TRUE(spawner->occupiedPoints.empty());
    for (const Range& r : ranges) {
      int n = static_cast<int>(Placed(r.name).size());
      // Houses are drawn from two template lists with different names, but the range applies to
      // both together.
      if (std::string(r.name) == "House") n += static_cast<int>(Placed("HouseBig").size());
      seen[r.name].insert(n);
    }
  }
  for (const Range& r : ranges) {
    std::set<int> expected;
    for (int i = r.lo; i <= r.hi; ++i) expected.insert(i);
    // Equal sets show two things: no run left the range, and over 60 runs each count in it came
    // up.
    EXPECT_EQ(seen[r.name], expected) << r.name;
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "no free"), 0);
}

TEST_F(Placing, CanyonsNeedTwoPointsAndAPlacerOutOfPointsStopsInsteadOfWaiting) {
  spawner->canyonPrefabs = Named("Canyon");
  spawner->cactusPrefabs = Named("Cactus");
  for (int points : {0, 1}) {
    spawner->canyonPoints = Points("Canyon", std::vector<Vector3>(static_cast<size_t>(points), Vector3{50, 0, 0}));
    // The canyon draw can be 0 even with enough points, so a single empty run would prove nothing;
    // twenty empty ones do.
    for (int run = 0; run < 20; ++run) spawner->SpawnCanyons();
    EXPECT_TRUE(Placed("Canyon").empty()) << points << " canyon points";
  }
  // Three cactus points for a draw of 14 or 15: three are placed and the rest is logged.
  spawner->cactusPoints = Points("Cactus", {{60, 0, 0}, {70, 0, 0}, {80, 0, 0}});
  spawner->SpawnCacti();
  EXPECT_EQ(Placed("Cactus").size(), 3u);
  // A draw of 14 leaves 11 cacti without a point and a draw of 15 leaves 12, with one warning for
  // each.
  EXPECT_GE(log.Count(LogLevel::Warning, "no free Cactus point"), 11);
}

// Each group lacks one half of what it needs: houses have templates but no points, bases have a
// point but no templates.
TEST_F(Placing, GroundGroupsWithoutPointsOrTemplatesPlaceNothingQuietly) {
  spawner->housePrefabs = {Named("House")};
  spawner->basePoints = Points("Base", {{60, 0, 0}});
  // Clears what the set-up logged, because the check below counts warnings of any text.
  log.Clear();
  for (int run = 0; run < 10; ++run) {
    spawner->SpawnHouses();
    spawner->SpawnBases();
  }
  EXPECT_TRUE(spawner->spawnedObjects.empty());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// ---------------------------------------------------------------- roots and houses

using Roots = LineTest;

TEST_F(Roots, FloatingPointGathersItsPlantsOncePerSwitchAndLogsEachEmptyEntry) {
  SceneObject& a = Make("A");
  a.transform().SetPosition({1, 2, 3});
  SceneObject& b = Make("B");
  SceneObject& gone = Make("Gone");
  // The root is off the origin, so a gathering that kept local positions would move plant A by 50
  // along z.
  root2->transform().SetPosition({0, 0, 50});
  // Two of the four entries are empty by the time of the switch: one was never set and one is
  // destroyed below. Hence the two warnings, and the entry after them must still be gathered.
  fp2->plants = {&a.transform(), nullptr, &gone.transform(), &b.transform()};
  scene().Destroy(&gone);
  Step();
  fp2->SetEnabled(true);
  EXPECT_EQ(a.transform().parent(), &root2->transform());
  EXPECT_EQ(b.transform().parent(), &root2->transform());
  EXPECT_EQ(a.transform().position(), Vector3(1, 2, 3));
  EXPECT_EQ(log.Count(LogLevel::Warning, "Один из элементов plants равен null!"), 2);
  // Gathering happens on the change from off to on, so setting the same state again adds no
  // warnings.
  fp2->SetEnabled(true);  // already on: nothing
  EXPECT_EQ(log.Count(LogLevel::Warning, "Один из элементов plants равен null!"), 2);
}

class Houses : public LineTest {
 protected:
  // Builds a house with the given numbers of points and one or two templates for each kind. It is
  // moved and turned by 30 degrees, so mixing up local and world positions would show in the
  // results.
  HouseSpawner& House(int propPoints, int zombiePoints) {
    Scene::BuildScope scope(scene());
    SceneObject& house = Make("House");
    house.transform().SetPosition({100, 0, 200});
    house.transform().SetEulerAngles({0, 30, 0});
    HouseSpawner& h = house.AddComponent<HouseSpawner>();
    for (int i = 0; i < propPoints; ++i) {
      SceneObject& p = Make("Prop" + std::to_string(i), &house);
      p.transform().SetLocalPosition({static_cast<float>(i) * 3, 0.5f, 0});
      h.pointsProps.emplace_back(&p.transform());
    }
    for (int i = 0; i < zombiePoints; ++i) {
      SceneObject& p = Make("Zombie" + std::to_string(i), &house);
      // The points are raised to 2 so that the test can tell the fixed zombie height from the
      // height of the point.
      p.transform().SetLocalPosition({static_cast<float>(i) * 3, 2, 5});
      h.pointsZombies.emplace_back(&p.transform());
    }
    h.propsPrefabs = {Named("Crate"), Named("Barrel")};
    h.zombiePrefabs = {Named("Zombie")};
    return h;
  }
  // Looks at direct children and compares whole names, so the marker points, such as "Zombie0",
  // are not taken for placed zombies.
  std::vector<SceneObject*> Children(HouseSpawner& h, const std::string& a, const std::string& b = "") {
    std::vector<SceneObject*> out;
    for (Transform* c : h.transform().children())
      if (c->gameObject().name() == a || c->gameObject().name() == b) out.push_back(&c->gameObject());
    return out;
  }
};

TEST_F(Houses, EachPointServesOnceAndZombiesStandAtTheirHeight) {
  HouseSpawner& h = House(3, 4);
  Step();
  const auto props = Children(h, "Crate", "Barrel");
  EXPECT_EQ(props.size(), 3u);  // 4 or 5 drawn, 3 points
  // The list of used points grows with each placement and stops at the three that exist, although
  // more were drawn.
  EXPECT_EQ(h.usedPointsProps.size(), 3u);
  const auto zombies = Children(h, "Zombie");
  EXPECT_GE(zombies.size(), 3u);
  EXPECT_LE(zombies.size(), 4u);
  std::set<Transform*> used;
  for (const Ref<Transform>& t : h.usedPointsZombies) used.insert(t.get());
  // Putting the used points in a set drops repeats, so equal sizes mean that no point served
  // twice.
  EXPECT_EQ(used.size(), zombies.size());
  for (SceneObject* z : zombies) {
    const Vector3 p = z->transform().position();
    EXPECT_FLOAT_EQ(p.y, HouseSpawner::kZombieHeight);
    EXPECT_EQ(z->transform().up(), Vector3::up());
    bool nearAPoint = false;
    for (const Ref<Transform>& pt : h.pointsZombies) {
      const Vector3 q = pt->position();
      // Measured on the ground plane, since the height is set separately. The small margin allows
      // for float rounding at the edge of the radius.
      if (Vector2::Distance({p.x, p.z}, {q.x, q.z}) <= h.spawnRadius + 1e-4f) nearAPoint = true;
    }
    EXPECT_TRUE(nearAPoint);
  }
  // Props keep the height of their point, 0.5, unlike the zombies.
  for (SceneObject* o : props) EXPECT_FLOAT_EQ(o->transform().position().y, 0.5f);
}

TEST_F(Houses, EmptyListsPlaceNothing) {
  // Props have templates but no points, and once the next line has run, zombies have points but no
  // templates.
  HouseSpawner& h = House(0, 2);
  h.zombiePrefabs.clear();
  Step();
  EXPECT_EQ(h.transform().childCount(), 2);  // the two zombie points only
}

}  // namespace
}  // namespace dl::test::line
