// The pieces the trade rig's files share: the goods and their templates, the counters, the bank, the
// range and a world text. Internal to content/TradeRig*.cpp.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Template.h"

namespace dl {
class SceneObject;
class Text;
class Interactive;
class Button;
class Apteka;
class Market;
class GeneralSale;
class Tranding;
class Sheriff;
class Bank;
class Tir;

namespace content::trade {

/// One good a counter sells: its display name, price and the template of the bought item.
struct Good {
  std::string name;
  int price = 0;
  TemplateRef item;
};

/// The goods of the three counters, in item-number order (the hub's name tables follow them).
const std::vector<Good>& PharmacyGoods();
const std::vector<Good>& GunGoods();
const std::vector<Good>& StoreGoods();

/// The money bag the sell zones and the sheriff leave: tagged "Money", a BagMoney.
TemplateRef MoneyBagTemplate();
/// A piece of loot worth `price` at the sell zone: a template whose root also carries Sale.
TemplateRef WithSale(const TemplateRef& loot, int price);
/// Crates of goods to carry to a sell zone ("Props", Sale).
TemplateRef GoodsCrateTemplate(int price);

/// A text in the world on its own world-space panel at a local pose under parent (the bank's digits, the
/// stand's countdown, the range's board, the signs); read from the panel's +z side. fontSize is in
/// hundredths of a unit.
Text& WorldText(SceneObject& parent, const std::string& name, Vector3 localPosition, Vector3 euler,
                const std::string& value, int fontSize, Color color);

/// The three counters in a row (pharmacy, gun counter, store), `spacing` apart, each with its own "Traid"
/// zone in front; then a sell zone and a sheriff further along. The row starts at origin (local to parent)
/// and runs along its own +z, turned by yaw; the counters face the row's -x, where the player stands.
struct Counters {
  Apteka* pharmacy = nullptr;
  Market* gunCounter = nullptr;
  GeneralSale* store = nullptr;
  Tranding* sellZone = nullptr;
  Sheriff* sheriff = nullptr;
};
Counters BuildCounters(SceneObject& parent, Vector3 origin, float yaw, float spacing, Interactive* hub, bool withShells);

/// A bank building at a local position, turned by yaw, its doorway on its own -x, the safe at the back.
Bank& BuildBank(SceneObject& parent, const std::string& name, Vector3 localPosition, float yaw);

/// The shooting range, the shooter's stand at `stand` (local), lanes ahead along +z.
Tir& BuildRange(SceneObject& parent, Vector3 stand, Interactive& hub, SceneObject& camera, Button& shoot,
                SceneObject* jumpButton);

}  // namespace content::trade
}  // namespace dl
