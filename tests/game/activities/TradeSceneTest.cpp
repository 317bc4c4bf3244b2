// Trade and the side activities in the real scenes: buying, selling, the bank, the range and the stand as
// the game scene wires them; the forts', towns' and houses' additions; the collect and course scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "content/Content.h"
#include "content/EnemyTemplates.h"
#include "content/TradeRig.h"
#include "engine/camrig/VirtualCamera.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/activities/AptekaShop.h"
#include "game/activities/BagMoney.h"
#include "game/activities/Bank.h"
#include "game/activities/CounterTrader.h"
#include "game/activities/DeadZone.h"
#include "game/activities/GeneralSale.h"
#include "game/activities/GunShop.h"
#include "game/activities/InvisiblePlatform.h"
#include "game/activities/PlayerTrigger.h"
#include "game/activities/RecordScore.h"
#include "game/activities/Sale.h"
#include "game/activities/SaleBandit.h"
#include "game/activities/Seesaw.h"
#include "game/activities/Sheriff.h"
#include "game/activities/Shuttle.h"
#include "game/activities/SpawnMoney.h"
#include "game/activities/Tir.h"
#include "game/activities/Tranding.h"
#include "game/activities/TriggerBonus.h"
#include "game/activities/TriggerFortMarket.h"
#include "game/activities/TriggerShark.h"
#include "game/activities/TriggerSheriff.h"
#include "game/activities/TriggerTicket.h"
#include "game/activities/TriggerTraiding.h"
#include "game/enemies/Bot.h"
#include "game/weapons/Revolver.h"
#include "game/weapons/WeaponContracts.h"
#include "game/line/HouseSpawner.h"
#include "game/line/ObjectSpawner.h"
#include "game/meta/LoadScene.h"
#include "game/player/Interactive.h"
#include "support/EngineFixture.h"

namespace dl::test::activities {
namespace {

// Runs the registered scenes with their real wiring, so these tests find objects by type, tag or
// path instead of building them. Load must come first in each test, as it fills hub and the other
// helpers search the loaded scene.
class RealScene : public EngineTest {
 protected:
  void SetUp() override {
    // Saved values would otherwise carry over from an earlier test, and several checks count on
    // the hub starting without money.
    Prefs::DeleteAll();
    Settings::Set("data.dir", DL_DATA_DIR);
    content::RegisterScenes(engine);
    // A fixed seed makes whatever the scenes draw at random the same on every run.
    Random::InitState(7);
  }
  void Load(int index) {
    ASSERT_TRUE(engine.LoadSceneNow(index));
    // One step lets the new scene's objects run a first frame before the hub is looked up and
    // used.
    Step();
    hub = scene().FindObjectOfType<Interactive>();
    ASSERT_NE(hub, nullptr);
  }
  /// Puts the player's feet at a world position, looking along yaw, pitched down by `down` degrees.
  void Place(Vector3 feet, float yaw, float down = 0) {
    // The player sits under LineRoot1 in some scenes and at the top level in others, so both paths
    // are tried.
    SceneObject* player = scene().FindByPath("LineRoot1/Player");
    if (!player) player = scene().FindByPath("Player");
    ASSERT_NE(player, nullptr);
    player->transform().SetPosition(feet);
    VirtualCamera* vcam = scene().FindObjectOfType<VirtualCamera>();
    ASSERT_NE(vcam, nullptr);
    // The view is turned through the virtual camera, not the player's transform. The steps that
    // follow let the camera, the hub's ray and the zones catch up with the new place before a test
    // looks at them.
    vcam->SetHorizontalAngle(yaw);
    vcam->SetVerticalAngle(down);
    Step(3);
  }
  void Press(KeyCode k) {
    // Down and up are both set before the single step, so this is a tap within one frame and not a
    // held key.
    Input::SetKeyState(k, true);
    Input::SetKeyState(k, false);
    Step();
  }
  // Asserts that the scene holds exactly one T, inactive objects included, and returns it. With
  // none, at(0) throws and ends the test; with several, the test is marked failed but goes on with
  // the first.
  template <class T>
  T& Only() {
    std::vector<T*> all = scene().FindObjectsOfType<T>(true);
    EXPECT_EQ(all.size(), 1u);
    return *all.at(0);
  }
  SceneObject& At(const std::string& path) {
    SceneObject* o = scene().FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }

  Interactive* hub = nullptr;
};

TEST_F(RealScene, ThePharmacySellsABandageToAPlayerStandingAtItsCounter) {
  Load(content::kGameScene);
  hub->GetMoneyDisplay(100);
  // In the pharmacy's zone, looking at the bandage display on the counter.
  Place(content::kPharmacyFront + Vector3{0.7f, 0, 0.8f}, 0, 20);
  ASSERT_NE(hub->hitObject.get(), nullptr);
  ASSERT_NE(hub->hitObject->GetComponent<AptekaShop>(), nullptr) << hub->hitObject->name();
  EXPECT_EQ(hub->txtNameObjShop->text, "Bandage");
  EXPECT_EQ(hub->txtSummBuy->text, "40 $");
  Apteka* trader = dynamic_cast<Apteka*>(hub->_Market.get());
  ASSERT_NE(trader, nullptr) << "the zone's trader became the hub's";

  // The scene may already hold bandages, so the purchase is judged by the difference and not by a
  // fixed count.
  const size_t bandages = scene().FindGameObjectsWithTag("Bandage").size();
  hub->ButtonTraidDown();
  // Buying is a hold: the button goes down, stays down for 1.2 s and is released. 100 less the
  // price of 40 leaves 60.
  StepSeconds(1.2f);
  hub->ButtonTraidUp();
  EXPECT_EQ(hub->scoreMoney, 60);
  EXPECT_EQ(hub->scoreTextMoney->text, "60$");
  EXPECT_EQ(scene().FindGameObjectsWithTag("Bandage").size(), bandages + 1) << "the bought bandage lies on the counter";
}

TEST_F(RealScene, TheGunCounterSellsARevolverThatETakesIntoItsSlot) {
  Load(content::kGameScene);
  hub->GetMoneyDisplay(500);
  // At the gun counter, looking at the revolver on the riser behind the ammunition.
  Place(content::kRevolverStand, 0, 6);
  ASSERT_NE(hub->hitObject.get(), nullptr);
  const GunShop* display = hub->hitObject->GetComponent<GunShop>();
  ASSERT_NE(display, nullptr) << hub->hitObject->name();
  EXPECT_EQ(hub->txtNameObjShop->text, "Revolver");
  const size_t before = scene().FindObjectsOfType<Revolver>().size();
  // Kept so that the end of the test can tell objects that appeared since the purchase from those
  // the scene started with.
  const std::vector<SceneObject*> rootsBefore = scene().roots();
  hub->ButtonTraidDown();
  StepSeconds(1.2f);
  hub->ButtonTraidUp();
  EXPECT_EQ(hub->scoreMoney, 500 - display->amountCashTraid());
  ASSERT_EQ(scene().FindObjectsOfType<Revolver>().size(), before + 1) << "the bought revolver lies on the counter";
  StepSeconds(1.0f);  // it settles

  // Turned towards it, E takes it into the revolver's hand slot.
  Revolver* bought = nullptr;
  // Other revolvers may exist in the scene, so the bought one is recognised by lying within 4
  // units of the counter.
  for (Revolver* r : scene().FindObjectsOfType<Revolver>())
    if (Vector3::Distance(r->transform().position(), content::kGunCounterFront) < 4) bought = r;
  ASSERT_NE(bought, nullptr);
  const Vector3 eye = hub->transform().position();
  const Vector3 to = bought->transform().position() - eye;
  // Yaw is measured from +z towards +x, and pitch is positive downwards, hence the minus before y.
  // For an offset of (1, -1, 1) this gives a yaw of 45 degrees and a pitch of about 35. The feet
  // stay where they were, so the eye used for the sum remains valid.
  Place(content::kRevolverStand, Mathf::Atan2(to.x, to.z) * Mathf::Rad2Deg,
        Mathf::Atan2(-to.y, Vector2(to.x, to.z).magnitude()) * Mathf::Rad2Deg);
  // Checked before the key press, because E acts on what the hub's ray has found.
  ASSERT_EQ(hub->hitObject.get(), &bought->gameObject());
  Press(KeyCode::E);
  EXPECT_EQ(hub->objHand[1].get(), &bought->gameObject());
  // Nothing is left at the counter: whatever has appeared since the purchase is a hand item (the pistol
  // the revolver's slot gave up), not the holder the revolver came in.
  for (SceneObject* r : scene().roots()) {
    if (std::find(rootsBefore.begin(), rootsBefore.end(), r) == rootsBefore.end()) {
      EXPECT_NE(r->GetComponent<IItem>(), nullptr) << r->Path() << " was left behind";
    }
  }
}

TEST_F(RealScene, EveryWeaponTheGunCounterSellsIsItselfWhatAppearsAndLiesOnTheCounter) {
  Load(content::kGameScene);
  Market& market = *At("LineRoot1/TradingPost/Counters/GunCounter/GunZone").GetComponent<Market>();
  int weapons = 0;
  for (int i = 0; i < static_cast<int>(market.prefab.size()); ++i) {
    // Comparing the roots before and after shows exactly what a sale creates. A weapon nested in a
    // holder would show up here as a root that is not an IItem.
    const std::vector<SceneObject*> before = scene().roots();
    // Called with the index directly, so every entry is tried without aiming at its display or
    // holding the button.
    ASSERT_TRUE(market.SpawnTraid(i)) << i;
    std::vector<SceneObject*> added;
    for (SceneObject* r : scene().roots())
      if (std::find(before.begin(), before.end(), r) == before.end()) added.push_back(r);
    ASSERT_EQ(added.size(), 1u) << market.prefab[static_cast<size_t>(i)]->name();
    SceneObject& good = *added[0];
    // Ammunition is not a hand item and is only required to appear as a single root, so it is
    // removed and not counted.
    if (!good.GetComponent<IItem>()) {  // ammunition
      scene().Destroy(&good);
      continue;
    }
    ++weapons;
    SCOPED_TRACE(good.name());
    EXPECT_EQ(good.tag(), "Inter");
    EXPECT_NE(good.GetComponent<Rigidbody>(), nullptr);
    StepSeconds(1.5f);
    // At rest on its side on the counter (top 1.1 high) or the displays on it: not on its grip, not fallen.
    EXPECT_GT(Vector3::Angle(good.transform().up(), Vector3::up()), 60.0f);
    EXPECT_GT(good.transform().position().y, 1.1f);
    EXPECT_LT(good.transform().position().y, 1.6f);
    EXPECT_LT(good.GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
    // Cleared away so that the next weapon settles on the counter and not on this one.
    scene().Destroy(&good);
    Step();
  }
  EXPECT_EQ(weapons, 5);
}

TEST_F(RealScene, TheGeneralStoreLaysItsShelvesAndEachShelfBuysItsOwnGood) {
  Load(content::kGameScene);
  GeneralSale* store = nullptr;
  // Forts can carry a general store as well, so the one at the trading post is picked by its path.
  // The bank test does the same.
  for (GeneralSale* s : scene().FindObjectsOfType<GeneralSale>())
    if (s->gameObject().Path().find("TradingPost") != std::string::npos) store = s;
  ASSERT_NE(store, nullptr);
  std::set<int> ids;
  for (TriggerTraiding* shelf : scene().FindObjectsOfType<TriggerTraiding>())
    if (shelf->transform().IsChildOf(store->transform())) ids.insert(shelf->GetShopBuyInfo());
  // Comparing sets makes the order in which shelves are found irrelevant: each of the eight goods
  // needs a shelf, and no shelf may name another index.
  EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(hub->txtObjsTraid.size(), store->objSpawnTrading.size()) << "a name for every good";
}

TEST_F(RealScene, ACrateCarriedIntoTheSellZoneLeavesABagWorthItsPrice) {
  Load(content::kGameScene);
  SceneObject& crate = At("LineRoot1/TradingPost/GoodsCrate0");
  ASSERT_NE(crate.GetComponent<Sale>(), nullptr);
  const int price = crate.GetComponent<Sale>()->numSale;
  crate.transform().SetPosition(content::kSellZoneCentre);
  Step(3);
  std::vector<BagMoney*> bags = scene().FindObjectsOfType<BagMoney>();
  BagMoney* sold = nullptr;
  // Amount and distance together identify the bag, since bags from elsewhere in the scene may hold
  // the same sum.
  for (BagMoney* b : bags)
    if (b->numMoney == price && Vector3::Distance(b->transform().position(), content::kSellZoneCentre) < 3) sold = b;
  ASSERT_NE(sold, nullptr);
  sold->GetMoney();
  Step();
  // The text equals the price alone because the hub began at zero.
  EXPECT_EQ(hub->scoreTextMoney->text, std::to_string(price) + "$");
}

TEST_F(RealScene, AGunmansCorpseAtTheSheriffLeavesABagWorthItsBounty) {
  Load(content::kGameScene);
  SceneObject* gunman = scene().Instantiate(content::GunmanTemplate(), {60, -0.35f, 60}, Quaternion::identity());
  ASSERT_NE(gunman, nullptr);
  // The hips are followed by Ref because they carry the bounty and are what the sheriff takes. A
  // missing child gives a null Ref, so the assertion below reports it instead of the test
  // crashing.
  Ref<SceneObject> hips(gunman->transform().Find("Hips") ? &gunman->transform().Find("Hips")->gameObject() : nullptr);
  ASSERT_TRUE(hips);
  const SaleBandit* bounty = hips->GetComponent<SaleBandit>();
  ASSERT_NE(bounty, nullptr) << "the bounty rides on the hips";
  // Read now, since the component is destroyed together with the corpse before the bag is checked.
  const int amount = bounty->numSale;
  Step();
  // Far more damage than needed, so one call kills. The two seconds after it give the body time to
  // fall and show that the corpse is not cleaned up.
  gunman->GetComponent<IBot>()->EventDamage(10000);
  StepSeconds(2);
  ASSERT_TRUE(hips) << "the corpse stays";
  hips->transform().SetPosition(content::kSheriffZoneCentre);
  Step(3);
  EXPECT_FALSE(hips) << "the sheriff took the corpse";
  bool paid = false;
  for (BagMoney* b : scene().FindObjectsOfType<BagMoney>())
    paid = paid || (b->numMoney == amount && Vector3::Distance(b->transform().position(), content::kSheriffZoneCentre) < 3);
  EXPECT_TRUE(paid);
}

TEST_F(RealScene, TheBanksSafeOpensWithItsCodeDialledOnTheKeys) {
  Load(content::kGameScene);
  Bank* bank = nullptr;
  for (Bank* b : scene().FindObjectsOfType<Bank>())
    if (b->gameObject().Path().find("TradingPost") != std::string::npos) bank = b;
  ASSERT_NE(bank, nullptr);
  // Standing 1.5 in front of the safe has to make the bank ready and show the code button; the
  // keys below depend on that.
  Place(content::kSafeFront + Vector3{0, 0, -1.5f}, 0);
  ASSERT_TRUE(bank->isReady);
  ASSERT_TRUE(hub->objBtnCode->activeSelf());
  // The banker stands inside, at the bank's fixed height.
  int bankers = 0;
  for (const Transform* c : bank->parrentPoint->children())
    if (c->gameObject().name() == "Banker") {
      ++bankers;
      EXPECT_FLOAT_EQ(c->position().y, Bank::kBankerHeight);
      const Bot* bot = c->gameObject().GetComponent<Bot>();
      ASSERT_TRUE(bot && bot->textCode);
      EXPECT_EQ(bot->textCode->text, std::to_string(bank->bankCode)) << "the note carries the code";
    }
  EXPECT_EQ(bankers, 1);

  // Dial each digit with Q (up one a turn) from where the dial stands, then X.
  for (char digit : std::to_string(bank->bankCode)) {
    // The code is dialled from its leading digit. Subtracting '0' turns the character into its
    // number, so '7' becomes 7.
    const int want = digit - '0';
    // Q only counts upwards, so a digit below the current one is reached by going past the top and
    // round. The loop ends only because the dial wraps.
    while (bank->currentNumber != want) {
      Press(KeyCode::Q);
      StepSeconds(0.55f);
    }
    // Each digit is entered separately, and the dial keeps its position, so the next digit starts
    // from this one.
    Press(KeyCode::X);
  }
  EXPECT_TRUE(bank->isOpenBank);
  // The door swings over time, so its final angle of -105 degrees is checked only after about two
  // seconds.
  StepSeconds(2.1f);
  EXPECT_LT(Quaternion::Angle(bank->poinDoor->transform().localRotation(), Quaternion::Euler(0, -105, 0)), 0.1f);
}

TEST_F(RealScene, TheRangeStartsFromTheInteractButtonAndEndsWhenThePlayerLeaves) {
  Load(content::kGameScene);
  Tir& tir = *scene().FindObjectOfType<Tir>();
  // Walked up from open ground, so the hub's ray had nothing to hide the button for.
  Place(content::kRangeStand + Vector3{0, 0, -8}, 0);
  Place(content::kRangeStand, 0);
  ASSERT_TRUE(tir.isReady);
  EXPECT_TRUE(hub->IsButtonShown(Interactive::kBtnInteract));
  hub->objInfoButton[Interactive::kBtnInteract]->onClick.Invoke();
  Step();
  ASSERT_TRUE(tir.RecordScore->isPlay) << "the touch start works in the real scene's update order";
  EXPECT_TRUE(At("HUD/Shoot").GetComponent<Button>()->IsShown());
  EXPECT_FALSE(At("HUD/Jump").activeSelf());
  // The opening wave brings one target every half second, the last at 2 s. After 3 s all four are
  // out and none has had time to reach a lane end.
  StepSeconds(3);
  EXPECT_EQ(scene().FindGameObjectsWithTag("Tir").size(), 4u) << "the opening wave";

  Place(content::kRangeStand + Vector3{0, 0, -8}, 0);
  EXPECT_FALSE(tir.RecordScore->isPlay);
  EXPECT_EQ(tir.RecordScore->txtTimer->text, "60");
  EXPECT_TRUE(At("HUD/Jump").activeSelf());
  // The sweep zone comes back on when the round ends, but it needs a physics step to notice the
  // targets inside it.
  Step(2);
  EXPECT_TRUE(scene().FindGameObjectsWithTag("Tir").empty()) << "the destroy zone cleared the lanes";
}

TEST_F(RealScene, TheStandsClaimButtonShowsAtTheStandAndAClaimRestartsTheCountdown) {
  Load(content::kGameScene);
  TriggerTicket& stand = *scene().FindObjectOfType<TriggerTicket>();
  SceneObject& claim = At("HUD/Claim");
  EXPECT_FALSE(claim.activeSelf());
  Place(content::kStandFront, 0);
  EXPECT_TRUE(claim.activeSelf());
  EXPECT_TRUE(stand.isReady);
  // The countdown has been running since the scene loaded, so half a second beyond 100 is enough
  // for the video to show.
  StepSeconds(100.5f);
  EXPECT_TRUE(stand.objVideo->activeSelf());
  claim.GetComponent<Button>()->onClick.Invoke();
  EXPECT_FALSE(claim.activeSelf());
  // The claim restarts the timer at once, but the text is only checked after a frame has refreshed
  // it.
  Step();
  EXPECT_EQ(stand.timerText->text, "100");
}

TEST_F(RealScene, FortsTownsAndHousesCarryTheirTrade) {
  Load(content::kGameScene);
  ObjectSpawner& spawner = *scene().FindObjectOfType<ObjectSpawner>();
  int markets = 0;
  // Forts are searched with inactive children included, because a fort is switched off while its
  // stretch of line is not shown.
  for (const Ref<SceneObject>& fort : spawner.fortOn) {
    ASSERT_TRUE(fort);
    TriggerFortMarket* m = fort->GetComponentInChildren<TriggerFortMarket>(true);
    ASSERT_NE(m, nullptr) << fort->name();
    EXPECT_TRUE(m->marketGun && m->apteka && m->generalSale);
    ++markets;
  }
  EXPECT_EQ(markets, static_cast<int>(spawner.fortOn.size()));

  // Each fort's sell zone and sheriff, the fort on by itself as when its stretch shows it (forts of the two
  // roots share places at the start): goods carried in leave a bag worth their price, a gunman's corpse a
  // bag worth its bounty. The corpses lie ready first.
  std::vector<Ref<SceneObject>> corpses;
  // One gunman per fort, 3 units apart so the bodies do not start inside one another. They are
  // killed in turn and then share a single wait, instead of each fort waiting for its own.
  for (size_t i = 0; i < spawner.fortOn.size(); ++i) {
    SceneObject* gunman = scene().Instantiate(content::GunmanTemplate(), {60.0f + 3.0f * static_cast<float>(i), -0.35f, 60},
                                              Quaternion::identity());
    ASSERT_NE(gunman, nullptr);
    corpses.emplace_back(&gunman->transform().Find("Hips")->gameObject());
    Step();
    gunman->GetComponent<IBot>()->EventDamage(10000);
  }
  StepSeconds(2);
  // Loot as the houses of the line hold it.
  ASSERT_FALSE(spawner.housePrefabs.empty());
  // The house is created only so that its list of props can be read, and it is placed far from the
  // forts.
  SceneObject* house = scene().Instantiate(spawner.housePrefabs[0], {600, 0, 600}, Quaternion::identity());
  ASSERT_TRUE(house && house->GetComponent<HouseSpawner>() && !house->GetComponent<HouseSpawner>()->propsPrefabs.empty());
  const TemplateRef goods = house->GetComponent<HouseSpawner>()->propsPrefabs[0];
  auto bagAt = [&](const Transform& point, int amount) {
    // A bag counts only if both the amount and the place fit, because bags from forts already
    // handled are still in the scene.
    for (BagMoney* b : scene().FindObjectsOfType<BagMoney>())
      if (b->numMoney == amount && Vector3::Distance(b->transform().position(), point.position()) < 1.5f) return true;
    return false;
  };
  std::vector<bool> wasOn;
  for (const Ref<SceneObject>& fort : spawner.fortOn) wasOn.push_back(fort->activeSelf());
  for (size_t i = 0; i < spawner.fortOn.size(); ++i) {
    SceneObject& fort = *spawner.fortOn[i];
    SCOPED_TRACE(fort.name());
    // Exactly one fort is active at a time. With two forts on the same spot, both sell zones could
    // otherwise compete for one crate.
    for (const Ref<SceneObject>& other : spawner.fortOn) other->SetActive(other.get() == &fort);
    Step();
    const std::vector<Tranding*> sells = fort.GetComponentsInChildren<Tranding>();
    const std::vector<Sheriff*> sheriffs = fort.GetComponentsInChildren<Sheriff>();
    ASSERT_EQ(sells.size(), 1u);
    ASSERT_EQ(sheriffs.size(), 1u);
    Tranding& sell = *sells[0];
    Sheriff& sheriff = *sheriffs[0];
    EXPECT_EQ(sell._Interactive.get(), hub);
    for (const BagZone* zone : {static_cast<const BagZone*>(&sell), static_cast<const BagZone*>(&sheriff)}) {
      EXPECT_EQ(zone->gameObject().layer(), Layers::Zones);
      ASSERT_NE(zone->GetComponent<Collider>(), nullptr);
      EXPECT_TRUE(zone->GetComponent<Collider>()->isTrigger());
      ASSERT_TRUE(zone->pointSpawn);
    }
    EXPECT_EQ(fort.GetComponentsInChildren<TriggerSheriff>().size(), 1u) << "the sheriff himself";

    // Created directly inside the zone, so this also shows that goods need not be seen moving in
    // from outside.
    SceneObject* crate = scene().Instantiate(goods, sell.transform().position(), Quaternion::identity());
    ASSERT_TRUE(crate && crate->GetComponent<Sale>());
    // The price is copied before stepping, as the crate is gone once it has been sold.
    const int price = crate->GetComponent<Sale>()->numSale;
    Ref<SceneObject> sold(crate);
    Step(3);
    EXPECT_FALSE(sold) << "the sell zone took the goods";
    EXPECT_TRUE(bagAt(*sell.pointSpawn, price));

    Ref<SceneObject>& hips = corpses[i];
    ASSERT_TRUE(hips) << "the corpse stays";
    const int bounty = hips->GetComponent<SaleBandit>()->numSale;
    hips->transform().SetPosition(sheriff.transform().position());
    Step(3);
    EXPECT_FALSE(hips) << "the sheriff took the corpse";
    EXPECT_TRUE(bagAt(*sheriff.pointSpawn, bounty));
  }
  // Puts the forts back as the spawner had them before the towns and houses are checked.
  for (size_t i = 0; i < spawner.fortOn.size(); ++i) spawner.fortOn[i]->SetActive(wasOn[i]);

  SceneObject* town = scene().Instantiate(spawner.cityPrefabs, {500, 0, 500}, Quaternion::identity());
  ASSERT_NE(town, nullptr);
  EXPECT_NE(town->GetComponentInChildren<Bank>(), nullptr);
  for (const TemplateRef& house : spawner.housePrefabs) {
    SceneObject* h = scene().Instantiate(house, {600, 0, 600}, Quaternion::identity());
    ASSERT_NE(h, nullptr);
    // Every prop of every house must carry Sale, or a player could haul home something that no
    // sell zone would take.
    for (const TemplateRef& prop : h->GetComponent<HouseSpawner>()->propsPrefabs) {
      SceneObject* p = scene().Instantiate(prop, {700, 5, 700}, Quaternion::identity());
      EXPECT_NE(p->GetComponent<Sale>(), nullptr) << prop->name();
    }
  }
}

TEST_F(RealScene, TheCollectSceneHoldsTheRoundAndACollectorThreePointOneTall) {
  Load(content::kCollectScene);
  SpawnMoney& round = Only<SpawnMoney>();
  EXPECT_FALSE(round.money.empty());
  EXPECT_FALSE(round.baterry.empty());
  ASSERT_TRUE(round.LoadScene);
  EXPECT_EQ(round.LoadScene->sceneID, content::kMenuScene);
  TriggerBonus& bonus = Only<TriggerBonus>();
  const Collider* reach = bonus.GetComponent<Collider>();
  ASSERT_NE(reach, nullptr);
  const float feet = At("Player").transform().position().y;
  // The collector's collider has to reach from the feet to at least 3.1 above them. The small
  // tolerances absorb rounding and a player resting slightly off the ground.
  EXPECT_GE(reach->bounds().max().y - feet, 3.1f - 1e-3f);
  EXPECT_LE(reach->bounds().min().y - feet, 0.01f);
  // Each layer is one bit in the hub's mask. A zero result means the hub's ray passes through the
  // coins and cannot pick them as something to interact with.
  for (const Ref<SceneObject>& coin : round.money)
    EXPECT_EQ(hub->interactLayers & Layers::Bit(coin->layer()), 0u) << "off the ray's layers";
}

TEST_F(RealScene, TheCourseSceneHoldsEveryPiece) {
  Load(content::kCourseScene);
  // The results of these calls are dropped on purpose: the check that there is exactly one of each
  // is made inside Only.
  Only<AirMove>();
  Only<PlatformMove>();
  Only<PlatformVertical>();
  Only<Balancer>();
  Only<BalancerX>();
  EXPECT_EQ(Only<InvisiblePlatform>().platform.size(), 10u);
  EXPECT_EQ(Only<TriggerShark>().points.size(), 6u);
  PlayerTrigger& carry = Only<PlayerTrigger>();
  // The trigger that carries the player must belong to the shuttle and not to the vanishing
  // platforms.
  EXPECT_NE(carry.GetComponentInParent<Shuttle>(), nullptr);
  EXPECT_EQ(carry.GetComponentInParent<InvisiblePlatform>(), nullptr);
  DeadZone& dead = Only<DeadZone>();
  ASSERT_TRUE(dead.panelGameOver && dead.btn1 && dead.btn2);
  std::set<int> targets;
  for (LoadScene* l : scene().FindObjectsOfType<LoadScene>()) targets.insert(l->sceneID);
  // A set, so several buttons may lead to the same scene. What matters is that the course leads to
  // the menu and back to itself, and nowhere else.
  EXPECT_EQ(targets, (std::set<int>{content::kMenuScene, content::kCourseScene}));
  // Looks through the whole log of the test, so an error raised while loading fails it even if
  // every piece was found.
  for (const auto& l : log.lines) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

}  // namespace
}  // namespace dl::test::activities
