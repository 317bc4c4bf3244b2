// The collect-the-money round: the scatter, the collector's counts and fresh pick-ups, the clock and the
// one scene load at zero.
#include <cmath>

#include "ActivityFixture.h"
#include "game/activities/SpawnMoney.h"
#include "game/activities/TriggerBonus.h"
#include "game/meta/LoadScene.h"
#include "game/player/ThirdPersonController.h"

namespace dl::test::activities {
namespace {

// Both frame methods are emptied so that the controller does nothing by itself; the round needs it
// only as the player whose flags it sets.
class Body : public ThirdPersonController {
 public:
  void OnStart() override {}
  void OnUpdate() override {}
};

// The tag is captured by value because the function is kept in the template and runs later, when
// this call's arguments are gone.
TemplateRef PickUp(const std::string& name, const std::string& tag) {
  return MakeTemplate(name, [tag](SceneObject& r) {
    r.SetTag(tag);
    r.AddComponent<BoxCollider>(Vector3{0.4f, 0.4f, 0.4f}).SetIsTrigger(true);
  });
}

class Collect : public ActivityTest {
 protected:
  void SetUp() override {
    ActivityTest::SetUp();
    // The loader below asks for scene 0, so one has to be registered under that index for the load
    // at zero to end somewhere.
    engine.RegisterScene(0, "Menu", [](Scene& s) { s.CreateObject("MenuMarker"); });
    body = &Make("Player").AddComponent<Body>();

    SceneObject& round = Make("Round");
    // Kept off until the collector is wired too, so the round comes alive with its lists, texts
    // and loader set.
    round.SetActive(false);
    spawner = &round.AddComponent<SpawnMoney>();
    spawner->Player = body;
    spawner->objMoney = PickUp("Money", "Money");
    spawner->objBaterry = PickUp("Baterry", "Baterry");
    spawner->txtTimer = &UiText("Timer");
    spawner->btnStartPlay = &Make("Start", canvas);
    loader = &Make("Loader").AddComponent<LoadScene>();
    loader->sceneID = 0;
    spawner->LoadScene = loader;
    for (int i = 0; i < 6; ++i) {
      // Neighbours are 2 apart and the rows 4 apart, while the collector touches a box at up to
      // 0.7 (its radius 0.5 plus half the box, 0.2). It therefore takes one pick-up at a time.
      spawner->money.emplace_back(scene().Instantiate(spawner->objMoney, {static_cast<float>(i) * 2, 1, 20}, {}));
      spawner->baterry.emplace_back(scene().Instantiate(spawner->objBaterry, {static_cast<float>(i) * 2, 1, 24}, {}));
    }

    SceneObject& c = Make("Collector");
    c.transform().SetPosition({0, 1, -50});
    c.AddComponent<SphereCollider>().SetRadius(0.5f);
    c.GetComponent<SphereCollider>()->SetIsTrigger(true);
    c.AddComponent<Rigidbody>().SetIsKinematic(true);
    collector = &c.AddComponent<TriggerBonus>();
    collector->txtMoney = &UiText("MoneyCount");
    collector->txtBaterry = &UiText("BaterryCount");
    collector->sound = &c.AddComponent<AudioSource>();
    collector->clipTake = Clip("take");
    collector->SpawnMoney = spawner;
    round.SetActive(true);
    Step();
  }
  int Tagged(const char* tag) { return static_cast<int>(scene().FindGameObjectsWithTag(tag).size()); }
  void CollectorTo(Vector3 at) {
    collector->transform().SetPosition(at);
    Step();
  }

  Body* body = nullptr;
  SpawnMoney* spawner = nullptr;
  LoadScene* loader = nullptr;
  TriggerBonus* collector = nullptr;
};

// SetUp has switched the round on but not called SpawnStartObj, so the flag can't come from the
// start button's action.
TEST_F(Collect, TheRoundBlocksAdvertsFromItsCreation) { EXPECT_TRUE(body->isBlockADS); }

TEST_F(Collect, StartScattersThePickUpsOverTheFieldEvenAfterSomeWereTaken) {
  CollectorTo({0, 1, 20});  // money 0 is taken before the start
  CollectorTo({0, 1, -50});
  // The taken pick-up leaves an empty reference in its slot, which the scatter has to step over.
  ASSERT_FALSE(spawner->money[0]);
  Random::InitState(9);
  spawner->SpawnStartObj();
  EXPECT_FALSE(spawner->btnStartPlay->activeSelf());
  EXPECT_TRUE(spawner->isStart);
  struct Range {
    const std::vector<Ref<SceneObject>>* list;
    float minY, maxY;
  };
  // The two kinds share the x and z limits and differ in height, so only the heights are listed.
  for (const Range& r : {Range{&spawner->money, 1.132f, 3.03f}, Range{&spawner->baterry, 1.3f, 2.846f}}) {
    for (const Ref<SceneObject>& p : *r.list) {
      if (!p) continue;
      const Vector3 at = p->transform().position();
      EXPECT_GE(at.x, -60.0f);
      EXPECT_LE(at.x, 72.2f);
      EXPECT_GE(at.y, r.minY);
      EXPECT_LE(at.y, r.maxY);
      EXPECT_GE(at.z, -59.2f);
      EXPECT_LE(at.z, 71.0f);
    }
  }
}

TEST_F(Collect, EachPickUpCountsAndIsReplacedByAFreshOneOfItsKind) {
  const int money = Tagged("Money"), batteries = Tagged("Baterry");
  struct Case {
    Vector3 at;
    int numMoney, numBaterry;
  };
  // Before the start: touching already counts.
  const Case cases[] = {{{2, 1, 20}, 5, 0}, {{2, 1, 24}, 5, 1}, {{4, 1, 20}, 10, 1}};
  for (const Case& c : cases) {
    CollectorTo(c.at);
    CollectorTo({0, 1, -50});
    EXPECT_EQ(collector->numMoney, c.numMoney);
    EXPECT_EQ(collector->numBaterry, c.numBaterry);
    EXPECT_EQ(collector->txtMoney->text, std::to_string(c.numMoney));
    EXPECT_EQ(Tagged("Money"), money) << "the number of each kind stays the same";
    EXPECT_EQ(Tagged("Baterry"), batteries);
  }
  EXPECT_EQ(Plays("take"), 3);
  // The fresh ones lie lower than the scattered ones, turned by whole degrees.
  int fresh = 0;
  for (SceneObject* o : scene().FindGameObjectsWithTag("Money")) {
    const Vector3 at = o->transform().position();
    // The round isn't started here, so pick-ups placed by SetUp still have exactly this z. The two
    // pieces of money taken above give two fresh ones.
    if (at.z == 20.0f) continue;  // placed by the scene
    ++fresh;
    EXPECT_GE(at.y, 0.72f);
    EXPECT_LE(at.y, 2.01f);
    const float yaw = o->transform().eulerAngles().y;
    EXPECT_NEAR(yaw, std::round(yaw), 0.01f);
    EXPECT_LT(yaw, 179.5f);
  }
  EXPECT_EQ(fresh, 2);

  // The field is changed behind the text's back; LoadResurse has to bring both texts in line with
  // the counts.
  collector->numMoney = 40;
  collector->LoadResurse();
  EXPECT_EQ(collector->txtMoney->text, "40");
  EXPECT_EQ(collector->txtBaterry->text, "1");
}

TEST_F(Collect, APickUpWithTwoCollidersCountsOnce) {
  // The collector now meets two triggers of one object in the same step. Counting both would give
  // 10 and add two replacements for one pick-up.
  spawner->money[1]->AddComponent<SphereCollider>().SetIsTrigger(true);
  const int money = Tagged("Money");
  CollectorTo({2, 1, 20});
  EXPECT_EQ(collector->numMoney, 5);
  EXPECT_EQ(Tagged("Money"), money);
}

TEST_F(Collect, TheClockStopsAtZeroAndTheLoadStartsOnceInThatFrame) {
  spawner->SpawnStartObj();
  const float dt = 0.33f;  // the last frame overshoots zero by 0.27 s
  std::string last;
  int zeroFrame = -1, loadFrame = -1;
  for (int frame = 0; frame < 200 && loadFrame < 0; ++frame) {
    Step(1, dt);
    last = spawner->txtTimer->text;
    // A minus sign in the text would mean the clock was shown after running past zero.
    ASSERT_EQ(last.find('-'), std::string::npos) << "frame " << frame;
    if (spawner->timer == 0 && zeroFrame < 0) zeroFrame = frame;
    if (loader->asyncOperation && loadFrame < 0) loadFrame = frame;
  }
  EXPECT_EQ(last, "0.0");
  EXPECT_EQ(loadFrame, zeroFrame) << "the load starts in the frame the clock reaches zero";
  // Frame 171 is the 172nd step, so at least 56 s of play have passed; a clock that runs too fast
  // fails here.
  EXPECT_GT(zeroFrame, 170);
  // Until the menu replaces the scene, the one load is the only one.
  const auto op = loader->asyncOperation;
  Ref<LoadScene> alive(loader);
  // The reference empties when the menu scene replaces this one and the loader goes with it, which
  // ends the loop early.
  for (int frame = 0; frame < 60 && alive; ++frame) {
    EXPECT_EQ(alive->asyncOperation, op) << "no second load";
    Step();
  }
  EXPECT_EQ(engine.scene().buildIndex(), 0);
}

}  // namespace
}  // namespace dl::test::activities
