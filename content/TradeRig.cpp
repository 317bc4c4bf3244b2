// The trade rig of the game scene: see TradeRig.h for the layout. The counters, bank and range are built
// in TradeRigGoods.cpp, TradeRigBank.cpp and TradeRigRange.cpp.
#include "content/TradeRig.h"

#include <map>
#include <string>
#include <vector>

#include "content/Kit.h"
#include "content/LineRig.h"
#include "content/PlayerRig.h"
#include "content/TradeRigParts.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Event.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/activities/Bank.h"
#include "game/activities/CounterTrader.h"
#include "game/activities/GeneralSale.h"
#include "game/activities/Sale.h"
#include "game/activities/Sheriff.h"
#include "game/activities/Tir.h"
#include "game/activities/Tranding.h"
#include "game/activities/TriggerFortMarket.h"
#include "game/activities/TriggerTicket.h"
#include "game/line/HouseSpawner.h"
#include "game/line/ObjectSpawner.h"
#include "game/player/Interactive.h"

namespace dl::content {

namespace {

using namespace trade;

// The scene's binding of a station to the player coming and going: the body trigger ("Head") entering
// and leaving this object's trigger.
class HeadProximity final : public Behaviour {
 public:
  Event<> onEnter;
  Event<> onExit;
  void OnTriggerEnter(Collider& other) override {
    if (other.gameObject().CompareTag("Head")) onEnter.Invoke();
  }
  void OnTriggerExit(Collider& other) override {
    if (other.gameObject().CompareTag("Head")) onExit.Invoke();
  }
};

// The row of counters starts at the pharmacy's zone and runs towards the track (-x), fronts to -z.
constexpr Vector3 kRowOrigin = kPharmacyFront;
constexpr float kFacingStart = -90.0f;
constexpr float kRowSpacing = 6.0f;
// Inside a fort's yard, along its north wall, clear of the towers and the entry trigger.
constexpr Vector3 kFortRowOrigin{11.0f, 0.0f, 9.0f};
constexpr float kFortSpacing = 5.0f;
// A town's bank, beyond its southern houses, its door towards the town.
constexpr Vector3 kTownBank{0.0f, 0.0f, -44.0f};
constexpr float kTownBankYaw = 90.0f;

void NameTable(SceneObject& parent, const std::string& name, std::vector<Ref<Text>>& table,
               const std::vector<Good>& goods) {
  SceneObject& group = Ui(parent, name, {0.5f, 0.5f}, {0, 0}, {0, 0}).gameObject();
  table.clear();
  for (size_t i = 0; i < goods.size(); ++i)
    table.emplace_back(&Label(group, name + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {200, 30}, goods[i].name));
}

// The stand's screen faces its own -x; the proximity zone lies in front of it.
TriggerTicket& BuildStand(SceneObject& parent, const PlayerRig& player) {
  SceneObject& stand = Child(parent, "RewardStand", kStandFront + Vector3{0, 0, 1.5f});
  stand.transform().SetLocalEulerAngles({0, kFacingStart, 0});
  Box(stand, "Post", {0.3f, 1.1f, 0}, {0.2f, 2.2f, 0.2f}, palette::PostWood);
  Box(stand, "Frame", {0.2f, 1.9f, 0}, {0.12f, 1.1f, 1.6f}, palette::Wood, false);
  Box(stand, "Screen", {0.13f, 1.9f, 0}, {0.02f, 0.9f, 1.4f}, Color::FromBytes(30, 30, 36), false);
  Box(stand, "Shelf", {0, 0.9f, 0}, {0.8f, 0.08f, 1.4f}, palette::Plank, false);
  TriggerTicket& ticket = stand.AddComponent<TriggerTicket>();
  SceneObject& video = Box(stand, "Video", {0.11f, 1.9f, 0}, {0.02f, 0.86f, 1.36f}, Color::FromBytes(120, 220, 255), false);
  video.SetActive(false);
  ticket.objVideo = &video;
  ticket.timerText = &WorldText(stand, "Countdown", {0.1f, 1.9f, 0}, {0, -90, 0}, "100", 40, Color::FromBytes(255, 220, 80));
  WorldText(stand, "Title", {0.1f, 2.6f, 0}, {0, -90, 0}, "REWARD", 24, Color::FromBytes(250, 230, 170));

  SceneObject& near = Child(stand, "Proximity", {-1.5f, 1.25f, 0});
  near.SetLayer(Layers::Zones);
  near.AddComponent<BoxCollider>(Vector3{3, 2.5f, 3}).SetIsTrigger(true);
  HeadProximity& binding = near.AddComponent<HeadProximity>();
  Ref<TriggerTicket> ref(&ticket);
  binding.onEnter.AddListener([ref] { if (ref) ref->OpenButton(); });
  binding.onExit.AddListener([ref] { if (ref) ref->CloseButton(); });
  if (player.claimButton) {
    ticket.btnRewardFood = &player.claimButton->gameObject();
    player.claimButton->onClick.AddListener([ref] { if (ref) ref->ClickButton(); });
  }
  return ticket;
}

void LooseCrates(SceneObject& parent) {
  const TemplateRef crate = GoodsCrateTemplate(40);
  const Vector3 at[] = {{12.0f, 0.3f, 8.5f}, {12.8f, 0.3f, 8.5f}, {12.4f, 0.3f, 9.3f}};
  for (int i = 0; i < 3; ++i) {
    SceneObject& c = Child(parent, "GoodsCrate" + std::to_string(i), at[i]);
    crate->Build(c);
  }
}

// Every fort: the three counters, a sell zone and a sheriff, held by its TriggerFortMarket.
void FurnishForts(ObjectSpawner& spawner, Interactive& hub) {
  for (const Ref<SceneObject>& fort : spawner.fortOn) {
    if (!fort) continue;
    SceneObject& market = Child(*fort, "FortMarket");
    const Counters c = BuildCounters(market, kFortRowOrigin, kFacingStart, kFortSpacing, &hub, false);
    TriggerFortMarket& holder = market.AddComponent<TriggerFortMarket>();
    holder.marketGun = c.gunCounter;
    holder.apteka = c.pharmacy;
    holder.generalSale = c.store;
  }
}

// Every town gets a bank; every house's loot gets its price.
void DressTheLine(ObjectSpawner& spawner) {
  if (TemplateRef city = spawner.cityPrefabs) {
    spawner.cityPrefabs = MakeTemplate(city->name(), [city](SceneObject& r) {
      city->Build(r);
      BuildBank(r, "Bank", kTownBank, kTownBankYaw);
    });
  }
  const std::map<std::string, int> prices = {{"Crate", 40}, {"Barrel", 25}, {"Coal", 5}};
  for (TemplateRef& house : spawner.housePrefabs) {
    if (!house) continue;
    const TemplateRef plain = house;
    house = MakeTemplate(plain->name(), [plain, prices](SceneObject& r) {
      plain->Build(r);
      HouseSpawner* furnish = r.GetComponent<HouseSpawner>();
      if (!furnish) return;
      for (TemplateRef& prop : furnish->propsPrefabs) {
        if (!prop) continue;
        auto it = prices.find(prop->name());
        if (it != prices.end()) prop = WithSale(prop, it->second);
      }
    });
  }
}

}  // namespace

std::vector<TemplateRef> GunCounterItems() {
  std::vector<TemplateRef> items;
  for (const Good& g : GunGoods()) items.push_back(g.item);
  return items;
}

TradeRig BuildTradeRig(Scene& scene, const PlayerRig& player, LineRig& line) {
  TradeRig out;
  if (!player.hub || !player.hud || !player.camera || !player.shootButton) {
    Log::Error("BuildTradeRig: the player rig has no hub, HUD, camera or shoot button; no trade was built");
    return out;
  }
  Interactive& hub = *player.hub;
  SceneObject* root = line.root1 ? &line.root1->gameObject() : nullptr;
  SceneObject& post = Point(scene, "TradingPost", root);
  out.post = &post;

  const Counters c = BuildCounters(post, kRowOrigin, kFacingStart, kRowSpacing, &hub, true);
  out.pharmacy = c.pharmacy;
  out.gunCounter = c.gunCounter;
  out.store = c.store;
  out.sellZone = c.sellZone;
  out.sheriff = c.sheriff;
  LooseCrates(post);

  // The hub's name tables, in the counters' item order.
  SceneObject& names = Ui(*player.hud, "ShopNames", {0.5f, 0.5f}, {0, 0}, {0, 0}).gameObject();
  NameTable(names, "Traid", hub.txtObjsTraid, StoreGoods());
  NameTable(names, "Market", hub.txtObjsMarket, GunGoods());
  NameTable(names, "Apteka", hub.txtObjsApteka, PharmacyGoods());
  names.SetActive(false);  // the tables only hold the names

  out.stand = &BuildStand(post, player);
  out.bank = &BuildBank(post, "Bank", kBankDoor, kFacingStart);
  Transform* jump = player.hud->transform().Find("Jump");
  out.range = &BuildRange(post, kRangeStand, hub, *player.camera, *player.shootButton, jump ? &jump->gameObject() : nullptr);

  // The sheriff plays on the scene's one shared source; the weapons bring it when they are in the scene.
  if (!scene.FindWithTag("Sound")) {
    SceneObject& shared = scene.CreateObject("Sound");
    shared.SetTag("Sound");
    AddSfxSource(shared);
  }

  if (line.spawner) {
    FurnishForts(*line.spawner, hub);
    DressTheLine(*line.spawner);
  }
  return out;
}

}  // namespace dl::content
