// Trade and the side activities as the game scene holds them, ahead and to the right (+x) of the start,
// under the first world root so they move with the world. The counters, the stand and the bank face -z,
// towards the start, so the player walking up sees their lit fronts:
//
//   TradingPost/Counters      a row running towards the track along z = 12: the pharmacy (a white counter
//                             with a red cross; its "Traid" zone carries Apteka; AptekaShop displays), the
//                             gun counter (a counter before a rifle rack; Market; GunShop displays), the
//                             general store (a shelf wall; GeneralSale, whose eight shelves of
//                             TriggerTraiding it lays on its first frame), the sell zone (Tranding) and
//                             the sheriff (a box humanoid with hat and star) with his Sheriff zone
//   TradingPost/GoodsCrate*   crates of goods (Sale) waiting near the sell zone
//   TradingPost/RewardStand   TriggerTicket, its screen (the video), countdown and proximity zone
//   TradingPost/Bank          a building with the steel code safe (round dial, side-hinged door, money
//                             bags inside), its Bank zone, prop and banker points
//   TradingPost/Range         Tir's zone with the gun table, RecordScore's board, four target kinds, lanes
//                             along world x with start points at both ends, lane ends, the destroy zone
//   Sound                     tagged "Sound": the scene's shared effects source, unless the scene has one
//
// Every fort also gets a TriggerFortMarket with the three counters, a sell zone and a sheriff; every town
// of the line a bank; the houses' loot carries Sale. The hub's three name tables list the goods in the
// traders' order.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Template.h"

namespace dl {
class Scene;
class SceneObject;
class Apteka;
class Market;
class GeneralSale;
class Tranding;
class Sheriff;
class Bank;
class TriggerTicket;
class Tir;

namespace content {

struct PlayerRig;
struct LineRig;

// World positions at load, for tests and flows: the centres of the zones the player stands in.
inline constexpr Vector3 kPharmacyFront{31.0f, 0.0f, 12.0f};
inline constexpr Vector3 kGunCounterFront{25.0f, 0.0f, 12.0f};
inline constexpr Vector3 kStoreFront{19.0f, 0.0f, 12.0f};
inline constexpr Vector3 kSellZoneCentre{13.0f, 1.0f, 12.5f};
inline constexpr Vector3 kSheriffZoneCentre{6.0f, 1.0f, 12.5f};
inline constexpr Vector3 kStandFront{36.5f, 0.0f, 10.5f};
inline constexpr Vector3 kBankDoor{20.0f, 0.0f, 22.0f};
inline constexpr Vector3 kSafeFront{20.0f, 0.0f, 27.6f};
inline constexpr Vector3 kRangeStand{28.0f, 0.0f, 36.0f};
/// Where a buyer stands at the gun counter's revolver (a good for 150), looking ahead and a little down.
inline constexpr Vector3 kRevolverStand{26.2f, 0.0f, 12.3f};

struct TradeRig {
  SceneObject* post = nullptr;
  Apteka* pharmacy = nullptr;
  Market* gunCounter = nullptr;
  GeneralSale* store = nullptr;
  Tranding* sellZone = nullptr;
  Sheriff* sheriff = nullptr;
  TriggerTicket* stand = nullptr;
  Bank* bank = nullptr;
  Tir* range = nullptr;
};

/// The gun counter's goods, in item-number order (the sample yard's stand-in counter sells the same), and the
/// revolver's item number and price.
std::vector<TemplateRef> GunCounterItems();
inline constexpr int kRevolverItem = 3;
inline constexpr int kRevolverPrice = 150;

/// Call once in the game scene's builder, after the player rig and the line (it adds to the hub's HUD,
/// the line's forts, towns and houses).
TradeRig BuildTradeRig(Scene& scene, const PlayerRig& player, LineRig& line);

}  // namespace content
}  // namespace dl
