// Goods displays and traders: the general store's shelves, where bought goods appear, and the refusals.
#include <algorithm>
#include <set>

#include "ActivityFixture.h"
#include "game/activities/CounterTrader.h"
#include "game/activities/GeneralSale.h"

namespace dl::test::activities {
namespace {

// Fills a general store from templates and points, reads back which shelf stands where, then buys
// goods through ITraid to see where the copies appear and when a purchase is refused. The Store
// fixture sets up the store while it is switched off, lays the shelves with one frame, and turns
// each shelf's position back into a point index. The Traders tests leave the shelves aside and
// call SpawnTraid directly, judging the result by the objects in the scene and the errors in the
// log.
class Store : public ActivityTest {
 protected:
  /// A store with `templates` shelf templates ("Shelf0".."") and `points` shelf points at x = 0, 1, 2 ...,
  /// its generator seeded; the store's first frame lays the shelves.
  GeneralSale& MakeStore(int templates, int points, uint64_t seed) {
    SceneObject& o = Make("Store");
    // Switched off while it is built, so the store cannot start before its generator, templates
    // and points are in place. SetActive(true) and one Step below then start it with everything
    // set.
    o.SetActive(false);
    GeneralSale& s = o.AddComponent<GeneralSale>();
    s.random = Rng(seed);
    for (int i = 0; i < templates; ++i) s.objTrading.push_back(Named("Shelf" + std::to_string(i)));
    for (int i = 0; i < points; ++i) {
      SceneObject& p = Make("Point" + std::to_string(i));
      // Position and yaw both encode the index, so a shelf alone tells which point it took: point
      // 3 sits at x = 3 and is turned by 30 degrees.
      p.transform().SetPosition({static_cast<float>(i), 1, 5});
      p.transform().SetEulerAngles({0, 10.0f * static_cast<float>(i), 0});
      s.pointMarket.emplace_back(&p.transform());
    }
    o.SetActive(true);
    Step();
    return s;
  }
  /// The store's shelves by point index (x of the shelf): the template's number, -1 where none stands.
  static std::vector<int> Shelves(const GeneralSale& s, int points) {
    std::vector<int> at(static_cast<size_t>(points), -1);
    for (const Transform* c : s.transform().children()) {
      const int x = Mathf::RoundToInt(c->position().x);
      EXPECT_TRUE(x >= 0 && x < points) << c->gameObject().name();
      EXPECT_TRUE(Quaternion::Angle(c->rotation(), Quaternion::Euler(0, 10.0f * static_cast<float>(x), 0)) < 0.01f);
      // The text after the five letters of "Shelf" is the template's number, so "Shelf10" gives
      // 10.
      at[static_cast<size_t>(x)] = std::stoi(c->gameObject().name().substr(5));
    }
    return at;
  }
};

TEST_F(Store, ShelvesShowEachTemplateOnceOnTheFirstPointsOrLogTheShortfall) {
  struct Case {
    int templates, points;
    int filled;  // points holding a shelf
    bool error;
  };
  // Eight is both the minimum and the number of shelves laid. Twelve points leave the last four
  // empty, eleven templates leave three unused, and seven of either lays nothing at all and logs
  // one error.
  const Case cases[] = {{8, 8, 8, false}, {8, 12, 8, false}, {11, 8, 8, false}, {7, 8, 0, true}, {8, 7, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.templates << " templates, " << c.points << " points");
    log.Clear();
    GeneralSale& store = MakeStore(c.templates, c.points, 42);
    const std::vector<int> at = Shelves(store, c.points);
    // The set swallows duplicates, so its size matches the filled points only if each of them
    // shows a different template; when nothing is laid both are 0.
    std::set<int> kinds;
    for (int i = 0; i < c.points; ++i) {
      if (i < c.filled) {
        EXPECT_GE(at[static_cast<size_t>(i)], 0) << "point " << i;
        kinds.insert(at[static_cast<size_t>(i)]);
      } else {
        EXPECT_EQ(at[static_cast<size_t>(i)], -1) << "point " << i << " stays empty";
      }
    }
    EXPECT_EQ(static_cast<int>(kinds.size()), c.filled) << "no template twice";
    EXPECT_EQ(log.Count(LogLevel::Error, "Нужно минимум 8 объектов и 8 точек"), c.error ? 1 : 0);
    scene().Destroy(&store.gameObject());
    Step();
  }
}

TEST_F(Store, TheOrderComesFromTheStoresOwnGenerator) {
  std::set<std::vector<int>> orders;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    GeneralSale& a = MakeStore(8, 8, seed);
    const std::vector<int> first = Shelves(a, 8);
    // The first store is still alive here. An equal order shows that the two do not share a
    // generator, which the first store's shuffle would have advanced.
    GeneralSale& b = MakeStore(8, 8, seed);
    EXPECT_EQ(Shelves(b, 8), first) << "seed " << seed << " replays";
    orders.insert(first);
    scene().Destroy(&a.gameObject());
    scene().Destroy(&b.gameObject());
    Step();
  }
  // Twelve seeds give at most 12 orders. Asking for 7 or more leaves room for chance repeats,
  // while an unshuffled store would give just 1.
  EXPECT_GT(orders.size(), 6u) << "the shelves are shuffled, not laid in template order";
}

// ---------------------------------------------------------------- bought goods

class Traders : public ActivityTest {};

TEST_F(Traders, CountersSellAtTheTopLevelAndTheStoreKeepsItsGoodsAsChildren) {
  SceneObject& counter = Make("Counter");
  counter.transform().SetPosition({50, 0, 0});  // the parent must not matter for the counter's goods
  SceneObject& point = Make("GoodsPoint", &counter);
  point.transform().SetPosition({3, 1, 4});
  point.transform().SetEulerAngles({0, 90, 0});
  Apteka& apteka = counter.AddComponent<Apteka>();
  apteka.prefab = {Named("Bandage"), Named("Aloe")};
  apteka.pointSpawn = &point.transform();
  Market& market = counter.AddComponent<Market>();
  market.prefab = {Named("Revolver")};
  market.pointSpawn = &point.transform();
  GeneralSale& store = Make("Store").AddComponent<GeneralSale>();
  store.spawnCount = 0;
  store.objSpawnTrading = {Named("Coal")};
  store.pointSpawn = &point.transform();
  Step();

  struct Case {
    ITraid* trader;
    int item;
    const char* goods;
    Transform* parent;
  };
  // A null parent means the scene root, although the counters' goods point is itself a child of
  // the counter. Item 1 yielding Aloe, the second entry, shows that goods are numbered from 0.
  const Case cases[] = {{&apteka, 1, "Aloe", nullptr}, {&market, 0, "Revolver", nullptr},
                        {&store, 0, "Coal", &store.transform()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goods);
    EXPECT_TRUE(c.trader->SpawnTraid(c.item));
    EXPECT_TRUE(c.trader->SpawnTraid(c.item));
    int copies = 0;
    // A copy carries its template's exact name. The template itself is not among these objects, or
    // the count below would be 3.
    for (const auto& o : scene().objects()) {
      if (o->name() != c.goods) continue;
      ++copies;
      EXPECT_EQ(o->transform().parent(), c.parent);
      EXPECT_EQ(o->transform().position(), (Vector3{3, 1, 4}));
      EXPECT_LT(Quaternion::Angle(o->transform().rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
    }
    EXPECT_EQ(copies, 2) << "two purchases, two copies on the same point";
  }
}

TEST_F(Traders, ANumberOutsideTheGoodsOrAMissingPieceCreatesNothing) {
  SceneObject& point = Make("GoodsPoint");
  Market& market = Make("Counter").AddComponent<Market>();
  // The second entry is empty on purpose: number 1 is inside the list but has nothing to copy,
  // which is refused with a different message than -1 and 2, the numbers just outside the range.
  market.prefab = {Named("Revolver"), nullptr};
  market.pointSpawn = &point.transform();
  Market& pointless = Make("Pointless").AddComponent<Market>();
  pointless.prefab = {Named("Revolver")};
  GeneralSale& store = Make("Store").AddComponent<GeneralSale>();
  store.spawnCount = 0;
  store.objSpawnTrading = {Named("Coal")};
  store.pointSpawn = &point.transform();
  Step();
  // Counted after the Step, so whatever the objects create on their first frame is already
  // included and a difference can come only from the refused purchases.
  const int before = scene().objectCount();

  struct Case {
    ITraid* trader;
    int item;
    const char* logged;
  };
  const Case cases[] = {{&market, 2, "Market: no goods number 2 (2 goods)"},
                        {&market, -1, "Market: no goods number -1"},
                        {&market, 1, "goods number 1 has no template"},
                        {&pointless, 0, "pointSpawn is not set"},
                        {&store, 5, "GeneralSale: no goods number 5 (1 goods)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    log.Clear();
    EXPECT_FALSE(c.trader->SpawnTraid(c.item));
    EXPECT_EQ(log.Count(LogLevel::Error, c.logged), 1);
  }
  EXPECT_EQ(scene().objectCount(), before);
}

}  // namespace
}  // namespace dl::test::activities
