// Selling at the sell zone and bounties at the sheriff: which tag each takes, the bag it leaves, the hub's
// buttons, the sound, and one payment per object.
#include "ActivityFixture.h"
#include "game/activities/BagMoney.h"
#include "game/activities/Sale.h"
#include "game/activities/SaleBandit.h"
#include "game/activities/Sheriff.h"
#include "game/activities/Tranding.h"

namespace dl::test::activities {
namespace {

// The amount is left unset here; the zone that creates the bag fills in numMoney.
TemplateRef BagTemplate() {
  return MakeTemplate("Bag", [](SceneObject& r) {
    r.SetTag("Money");
    r.AddComponent<BagMoney>();
  });
}

// Sets up one sell zone and one sheriff 20 units apart, so an object put into one cannot touch the
// other. Both are handled as BagZone where their wiring is the same.
class Selling : public ActivityTest {
 protected:
  void SetUp() override {
    ActivityTest::SetUp();
    MakeHub();
    SceneObject& shared = Make("SharedSound");
    // The sheriff is given no source of its own and plays through the object with this tag, so it
    // is made before him. The sell zone has its own source.
    shared.SetTag("Sound");
    soundSource = &shared.AddComponent<AudioSource>();

    sell = &Zone("SellZone", {0, 1, 0}, {3, 2, 3}).AddComponent<Tranding>();
    sell->audioSource = &sell->gameObject().AddComponent<AudioSource>();
    sell->clip = Clip("sold");
    sell->_Interactive = hub;
    sheriff = &Zone("Sheriff", {20, 1, 0}, {3, 2, 3}).AddComponent<Sheriff>();
    sheriff->clip = Clip("bounty");
    // The casts give both entries one type, which a braced list in a range-based for needs.
    for (BagZone* z : {static_cast<BagZone*>(sell), static_cast<BagZone*>(sheriff)}) {
      SceneObject& point = Make("BagPoint", &z->gameObject());
      // Four units out is beyond the zone's half depth of 1.5, so a bag does not land among the
      // goods. The 30 degree turn lets a test tell a bag that takes the point's rotation from one
      // left unrotated.
      point.transform().SetLocalPosition({0, 0, 4});
      point.transform().SetEulerAngles({0, 30, 0});
      z->pointSpawn = &point.transform();
      z->obj = BagTemplate();
    }
    Step();
  }

  /// A loose box with a body, parked away from the zones.
  template <class Tag>
  SceneObject& Loot(const std::string& name, int price) {
    SceneObject& o = Make(name);
    o.SetLayer(Layers::Loose);
    o.transform().SetPosition({10, 1, 10});
    o.AddComponent<BoxCollider>(Vector3{0.4f, 0.4f, 0.4f});
    // Without gravity the box stays at the height where it was put, so steps before or after the
    // move do not let it drop out of a zone.
    o.AddComponent<Rigidbody>().SetUseGravity(false);
    o.AddComponent<Tag>().numSale = price;
    return o;
  }
  // Only moves the object. The zone notices it during the following steps, so callers step before
  // checking.
  void Into(SceneObject& o, const BagZone& zone) {
    o.transform().SetPosition(zone.transform().position());
  }
  // The scene accessor is not const, hence the cast; the search itself changes nothing.
  std::vector<BagMoney*> Bags() const { return const_cast<Selling*>(this)->scene().FindObjectsOfType<BagMoney>(); }

  AudioSource* soundSource = nullptr;
  Tranding* sell = nullptr;
  Sheriff* sheriff = nullptr;
};

TEST_F(Selling, EachZoneTakesItsOwnTagAndLeavesABagOfItsKind) {
  struct Case {
    const char* what;
    bool bounty;     // the loot carries SaleBandit, else Sale
    bool toSheriff;  // thrown to the sheriff, else into the sell zone
    int price;
    bool taken;
  };
  // Both refusals are loot taken to the wrong place. The last row shows that a price of 0 is still
  // a sale: the object goes and a bag holding 0 appears.
  const Case cases[] = {{"loot sold", false, false, 30, true},
                        {"corpse at the sell zone", true, false, 100, false},
                        {"corpse at the sheriff", true, true, 100, true},
                        {"loot at the sheriff", false, true, 30, false},
                        {"worthless loot", false, false, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioRecorder::Current().Clear();
    // Both buttons are shown first, as hiding them can only be observed if they were visible.
    hub->ShowButton(Interactive::kBtnDrag, true);
    hub->ShowButton(Interactive::kBtnFix, true);
    SceneObject& loot = c.bounty ? Loot<SaleBandit>("Loot", c.price) : Loot<Sale>("Loot", c.price);
    Ref<SceneObject> lootRef(&loot);
    BagZone& zone = c.toSheriff ? static_cast<BagZone&>(*sheriff) : static_cast<BagZone&>(*sell);
    Into(loot, zone);
    Step(3);

    EXPECT_EQ(static_cast<bool>(lootRef), !c.taken) << "a taken object is destroyed, another left alone";
    const std::vector<BagMoney*> bags = Bags();
    ASSERT_EQ(bags.size(), c.taken ? 1u : 0u);
    if (c.taken) {
      const Transform& bag = bags[0]->transform();
      EXPECT_EQ(bags[0]->numMoney, c.price);
      EXPECT_EQ(bag.parent(), nullptr);
      EXPECT_EQ(bag.position(), zone.pointSpawn->position());
      // The sell zone's bag takes the point's rotation, while the sheriff's is created unrotated
      // although his point is turned by 30 degrees.
      const Quaternion expected = c.toSheriff ? Quaternion::identity() : zone.pointSpawn->rotation();
      EXPECT_LT(Quaternion::Angle(bag.rotation(), expected), 0.01f);
      EXPECT_EQ(Plays(c.toSheriff ? "bounty" : "sold"), 1);
      // Only the sell zone hides the drag and fix buttons.
      EXPECT_EQ(hub->IsButtonShown(Interactive::kBtnDrag), c.toSheriff);
      EXPECT_EQ(hub->IsButtonShown(Interactive::kBtnFix), c.toSheriff);
      // Removed so that the next case again expects exactly one bag or none.
      scene().Destroy(&bags[0]->gameObject());
    } else {
      EXPECT_TRUE(hub->IsButtonShown(Interactive::kBtnDrag));
      EXPECT_EQ(Plays("sold") + Plays("bounty"), 0);
      scene().Destroy(&loot);
    }
    Step();
  }
}

TEST_F(Selling, TheSheriffPaysInSilenceWhileTheSharedSourceIsOffOrMissing) {
  soundSource->SetEnabled(false);
  Into(Loot<SaleBandit>("Corpse", 50), *sheriff);
  Step(3);
  EXPECT_EQ(Bags().size(), 1u);
  EXPECT_EQ(Plays("bounty"), 0);

  // A sheriff in a scene without a "Sound" object.
  scene().Destroy(&soundSource->gameObject());
  Step();
  // A new sheriff is needed, because the first one started while the shared source still existed.
  Sheriff& second = Zone("Sheriff2", {40, 1, 0}, {3, 2, 3}).AddComponent<Sheriff>();
  second.clip = Clip("bounty");
  second.obj = BagTemplate();
  second.pointSpawn = &second.transform();
  Step();
  Into(Loot<SaleBandit>("Corpse2", 50), second);
  Step(3);
  // The first corpse's bag was never picked up, so the second payment makes two.
  EXPECT_EQ(Bags().size(), 2u);
  EXPECT_EQ(Plays("bounty"), 0);
}

TEST_F(Selling, TwoSalesLeaveTwoBagsEachTakenForItsOwnAmount) {
  hub->scoreMoney = 10;
  Into(Loot<Sale>("Lamp", 40), *sell);
  SceneObject& watch = Loot<Sale>("Watch", 25);
  // At 0.8 apart, two boxes 0.4 wide do not touch, and both lie inside the zone's half width of
  // 1.5. They are sold within the same few steps.
  watch.transform().SetPosition(sell->transform().position() + Vector3{0.8f, 0, 0});
  Step(3);
  std::vector<BagMoney*> bags = Bags();
  ASSERT_EQ(bags.size(), 2u);
  EXPECT_EQ(bags[0]->transform().position(), bags[1]->transform().position());
  EXPECT_EQ(bags[0]->numMoney + bags[1]->numMoney, 65);
  // The search promises no order, so the test takes whichever bag comes first and works from its
  // amount. Either way the sum is 10 + 40 + 25 = 75.
  const int first = bags[0]->numMoney;
  bags[0]->GetMoney();
  Step();
  EXPECT_EQ(hub->scoreMoney, 10 + first);
  bags[1]->GetMoney();
  Step();
  EXPECT_EQ(hub->scoreMoney, 75);
  EXPECT_EQ(hub->scoreTextMoney->text, "75$");
}

TEST_F(Selling, AnObjectWithTwoCollidersOrInTwoZonesPaysOnce) {
  SceneObject& chest = Loot<Sale>("Chest", 70);
  // A second collider on the same body can bring a second trigger entry for one object, which must
  // not pay again.
  chest.AddComponent<SphereCollider>().SetRadius(0.3f);
  Into(chest, *sell);
  Step(3);
  EXPECT_EQ(Bags().size(), 1u);
  EXPECT_EQ(Plays("sold"), 1);

  // A second sell zone over the first: the object already sold is ignored by it.
  Tranding& other = Zone("SellZone2", {0, 1, 0}, {3, 2, 3}).AddComponent<Tranding>();
  other.obj = BagTemplate();
  other.pointSpawn = &other.transform();
  Step();
  Into(Loot<Sale>("Crate", 15), *sell);
  Step(3);
  int fifteen = 0;
  // Counts by amount, because the chest's bag of 70 is still lying there. The comparison adds 1
  // for each bag of 15.
  for (BagMoney* b : Bags()) fifteen += b->numMoney == 15;
  EXPECT_EQ(fifteen, 1);
}

TEST_F(Selling, WithoutABagTemplateTheLootStaysAndNothingIsPaid) {
  sell->obj = nullptr;
  SceneObject& lamp = Loot<Sale>("Lamp", 40);
  Ref<SceneObject> lampRef(&lamp);
  Into(lamp, *sell);
  Step(3);
  EXPECT_TRUE(lampRef);
  EXPECT_TRUE(Bags().empty());
  // The loot stays inside the zone for three steps, yet the error is logged once, not on every
  // frame.
  EXPECT_EQ(log.Count(LogLevel::Error, "no money bag template or bag point"), 1);
}

}  // namespace
}  // namespace dl::test::activities
