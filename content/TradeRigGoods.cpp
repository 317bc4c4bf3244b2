// The trade rig's goods and templates, the world text and the row of counters (pharmacy, gun counter,
// general store, sell zone, sheriff) shared by the trading post and the forts.
#include <string>

#include "content/Clips.h"
#include "content/Kit.h"
#include "content/TradeRig.h"
#include "content/TradeRigParts.h"
#include "content/WeaponsRig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/activities/AptekaShop.h"
#include "game/activities/BagMoney.h"
#include "game/activities/CounterTrader.h"
#include "game/activities/GeneralSale.h"
#include "game/activities/GunShop.h"
#include "game/activities/Sale.h"
#include "game/activities/Sheriff.h"
#include "game/activities/Tranding.h"
#include "game/activities/TriggerSheriff.h"
#include "game/activities/TriggerTraiding.h"
#include "game/line/Topka.h"
#include "game/player/Interactive.h"

namespace dl::content::trade {

namespace {

constexpr Color kCounterWhite = Color::FromBytes(240, 240, 236);
constexpr Color kCross = Color::FromBytes(210, 30, 30);
constexpr Color kSkin = Color::FromBytes(225, 180, 140);
constexpr Color kShirt = Color::FromBytes(170, 110, 60);
constexpr Color kTrousers = Color::FromBytes(60, 60, 90);
// Shared by the hat good, its look on the store shelf and the sheriff's brim and crown, so a
// change here recolours them together.
constexpr Color kHat = Color::FromBytes(50, 35, 25);
// The revolver rounds and the boxes in the three ammunition displays use this colour; the bought
// shells and rifle rounds set their own.
constexpr Color kAmmo = Color::FromBytes(150, 110, 60);

// A pick-up taken with the interact act: tagged, on the ray's layer, no body (it rests where it appears).
TemplateRef PickUp(const std::string& name, const std::string& tag, Vector3 size, Color color) {
  // The builder runs after PickUp has returned, so tag, size and colour are captured by value; a
  // reference to the parameters would dangle by then.
  return MakeTemplate(name, [tag, size, color](SceneObject& r) {
    r.SetTag(tag);
    r.SetLayer(Layers::Interactive);
    // The size is a scale on the root itself, so the painted mesh and the collider, both on this
    // object, grow together.
    r.transform().SetLocalScale(size);
    Paint(r, PrimitiveType::Cube, color);
    r.AddComponent<BoxCollider>();
  });
}

// A loose object to carry: a body on the ray's layer.
void LooseRoot(SceneObject& r, const char* tag, Vector3 size, PrimitiveType shape, Color color, float mass) {
  // Shared base of Loose, the coal and the goods crate. It differs from PickUp by the Rigidbody,
  // and leaves Sale or Topka for the caller to add.
  r.SetTag(tag);
  r.SetLayer(Layers::Interactive);
  r.transform().SetLocalScale(size);
  Paint(r, shape, color);
  // The collider is a box whatever the shape, so cylinder goods such as the rope and the hat
  // collide as boxes.
  r.AddComponent<BoxCollider>();
  r.AddComponent<Rigidbody>().SetMass(mass);
}

TemplateRef Loose(const std::string& name, const char* tag, Vector3 size, PrimitiveType shape, Color color,
                  float mass, int sale) {
  // The tag is kept as a bare pointer, not copied, so it must outlive the template. The callers
  // here pass string literals, which last for the whole program; the c_str() of a local string
  // would dangle when the template is built later.
  return MakeTemplate(name, [tag, size, shape, color, mass, sale](SceneObject& r) {
    LooseRoot(r, tag, size, shape, color, mass);
    // A sale value of zero or less leaves the object without a Sale component.
    if (sale > 0) r.AddComponent<Sale>().numSale = sale;
  });
}

TemplateRef CoalTemplate() {
  return MakeTemplate("Coal", [](SceneObject& r) {
    LooseRoot(r, "Inter", {0.3f, 0.3f, 0.3f}, PrimitiveType::Cube, palette::Coal, 1);
    // Coal carries a fuel score where the other store goods carry a Sale, which is why it has its
    // own template and doesn't go through Loose.
    r.AddComponent<Topka>().scoreFuel = 10.0f;
  });
}

}  // namespace

// ---------------------------------------------------------------- goods

const std::vector<Good>& PharmacyGoods() {
  // Built on the first call and shared afterwards. A good's index is its item number: Pharmacy
  // hands 0 and 1 to the displays and gives the trader the same list, so reordering these rows
  // means changing the indices there too.
  static const std::vector<Good> goods = {
      {"Bandage", 40, PickUp("Bandage", "Bandage", {0.25f, 0.2f, 0.25f}, palette::Bandage)},
      {"Aloe", 60, PickUp("Aloe", "Aloe", {0.2f, 0.3f, 0.2f}, palette::Aloe)}};
  return goods;
}

// A bought weapon: the template's root is the weapon, so nothing is left behind when the hand takes it.
// It lies on its side because the counters' goods points are turned so.
TemplateRef WeaponGood(const std::string& name, WeaponKind kind) {
  return MakeTemplate(name, [kind](SceneObject& r) { BuildWeapon(r, kind); });
}

const std::vector<Good>& GunGoods() {
  // The order matters beyond the item numbers: GunCounter takes rows 0 to 2 as ammunition for the
  // front of the counter and row 3 onwards as weapons for the riser. A fourth kind of ammunition
  // placed among the first rows would shift the weapons against their looks.
  static const std::vector<Good> goods = {
      {"Revolver rounds", 30, PickUp("Ammo1", "Ammo1", {0.4f, 0.3f, 0.3f}, kAmmo)},
      {"Shotgun shells", 40, PickUp("Ammo2", "Ammo2", {0.4f, 0.3f, 0.3f}, Color::FromBytes(130, 90, 50))},
      {"Rifle rounds", 50, PickUp("Ammo3", "Ammo3", {0.4f, 0.3f, 0.3f}, Color::FromBytes(110, 80, 40))},
      {"Revolver", kRevolverPrice, WeaponGood("BoughtRevolver", WeaponKind::Revolver)},
      {"Shotgun", 300, WeaponGood("BoughtShotgun", WeaponKind::Shotgun)},
      {"Rifle", 400, WeaponGood("BoughtRifle", WeaponKind::Rifle)},
      {"Axe", 80, WeaponGood("BoughtAxe", WeaponKind::Axe)},
      {"Dynamite", 120, WeaponGood("BoughtDynamite", WeaponKind::Dynamite)}};
  return goods;
}

// Bought goods sell back for less than they cost.
const std::vector<Good>& StoreGoods() {
  // Rows must stay in step with ShelfLooks, which is matched to them by index. The last number in
  // a Loose call is the resale value: lamp oil costs 25 and carries a Sale of 10, canned food
  // costs 30 and carries 12.
  static const std::vector<Good> goods = {
      {"Coal", 20, CoalTemplate()},
      {"Lamp oil", 25, Loose("LampOil", "Inter", {0.25f, 0.35f, 0.25f}, PrimitiveType::Cylinder, Color::FromBytes(170, 60, 40), 1, 10)},
      {"Canned food", 30, Loose("CannedFood", "Props", {0.5f, 0.35f, 0.4f}, PrimitiveType::Cube, palette::Plank, 2, 12)},
      {"Horse feed", 25, Loose("HorseFeed", "Props", {0.5f, 0.6f, 0.4f}, PrimitiveType::Cube, palette::Canvas, 2, 10)},
      {"Rope", 15, Loose("Rope", "Inter", {0.4f, 0.12f, 0.4f}, PrimitiveType::Cylinder, Color::FromBytes(190, 160, 100), 1, 5)},
      {"Lantern", 35, Loose("Lantern", "Inter", {0.25f, 0.4f, 0.25f}, PrimitiveType::Cube, palette::LampGlass, 1, 15)},
      {"Hat", 45, Loose("Hat", "Inter", {0.45f, 0.15f, 0.45f}, PrimitiveType::Cylinder, kHat, 1, 20)},
      {"Boots", 50, Loose("Boots", "Inter", {0.3f, 0.3f, 0.45f}, PrimitiveType::Cube, Color::FromBytes(90, 55, 30), 1, 22)}};
  return goods;
}

TemplateRef MoneyBagTemplate() {
  // One template serves the bank, the sell zone and the sheriff. It sets no amount, so whoever
  // builds a bag fills in numMoney afterwards, as BuildBank does for the bags in the safe.
  static const TemplateRef bag = MakeTemplate("MoneyBag", [](SceneObject& r) {
    r.SetTag("Money");
    r.SetLayer(Layers::Interactive);
    // The root is left unscaled and the visible parts are added separately, so the collider needs
    // its own size and a raised centre: 0.2 plus or minus 0.225 covers heights from -0.025 to
    // 0.425.
    r.AddComponent<BoxCollider>(Vector3{0.4f, 0.45f, 0.4f}, Vector3{0, 0.2f, 0});
    r.AddComponent<BagMoney>();
    AddParts(r, {{"Sack", Shape::Sphere, {0, 0.18f, 0}, {0.38f, 0.36f, 0.38f}, palette::Gold},
                 {"Neck", Shape::Cylinder, {0, 0.4f, 0}, {0.12f, 0.1f, 0.12f}, Color::FromBytes(150, 110, 40)},
                 {"Sign", Shape::Box, {0, 0.2f, -0.19f}, {0.12f, 0.16f, 0.02f}, Color::FromBytes(60, 120, 60)}});
  });
  return bag;
}

TemplateRef WithSale(const TemplateRef& loot, int price) {
  // An empty ref comes back as it is, since the next step reads the loot's name through it.
  if (!loot) return loot;
  // The result is a new template that builds the original first and then prices it, so the loot
  // passed in keeps its own value for other users. The name is carried over unchanged.
  return MakeTemplate(loot->name(), [loot, price](SceneObject& r) {
    loot->Build(r);
    // A Sale already put there by the inner template is repriced, not doubled.
    // WithSale(GoodsCrateTemplate(40), 100) builds a crate at 40 and then overwrites that with
    // 100, leaving one Sale on the root.
    if (Sale* s = r.GetComponent<Sale>()) s->numSale = price;
    else r.AddComponent<Sale>().numSale = price;
  });
}

TemplateRef GoodsCrateTemplate(int price) {
  // Unlike the money bag this isn't cached: each call makes a separate template with its own
  // price, so crates of different worth can exist side by side.
  return MakeTemplate("GoodsCrate", [price](SceneObject& r) {
    LooseRoot(r, "Props", {0.6f, 0.6f, 0.6f}, PrimitiveType::Cube, palette::Plank, 3);
    r.AddComponent<Sale>().numSale = price;
  });
}

// ---------------------------------------------------------------- world text

Text& WorldText(SceneObject& parent, const std::string& name, Vector3 localPosition, Vector3 euler,
                const std::string& value, int fontSize, Color color) {
  // A world-space panel laid out in hundredths of a unit: a font size of 30 is letters 0.3 tall.
  SceneObject& panel = Child(parent, name, localPosition);
  panel.transform().SetLocalEulerAngles(euler);
  // The scale turns layout units into hundredths of a world unit, so the sizes below are a hundred
  // times what is seen in the world.
  panel.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  // The panel is sized once, from the starting text, at 0.75 of the font size per character.
  // "TRADING POST" at 34 gives 34 * 0.75 * 12 = 306 by 51, or 3.06 by 0.51 in the world. The
  // minimum of four characters leaves room for text that starts empty, such as the bank's entered
  // code; longer text set later doesn't widen the panel here.
  const float longest = static_cast<float>(value.size() < 4 ? 4 : value.size());
  RectTransform& frame = RectTransform::GetOrAdd(panel);
  frame.sizeDelta = {static_cast<float>(fontSize) * 0.75f * longest, static_cast<float>(fontSize) * 1.5f};
  // With the pivot in the middle, localPosition is the centre of the text, so signs can be placed
  // by the centre of their board.
  frame.pivot = {0.5f, 0.5f};
  panel.AddComponent<Canvas>().SetRenderMode(RenderMode::WorldSpace);
  SceneObject& label = Child(panel, "Text");
  Fill(RectTransform::GetOrAdd(label));
  Text& t = label.AddComponent<Text>();
  t.text = value;
  t.fontSize = fontSize;
  t.alignment = TextAnchor::MiddleCenter;
  t.color = color;
  t.raycastTarget = false;
  return t;
}

// ---------------------------------------------------------------- the row of counters

namespace {

// A trade zone in front of a counter: the body trigger entering it makes its trader the hub's.
SceneObject& TradeZone(SceneObject& parent, const std::string& name, Vector3 centre) {
  // Callers put the centre at x 0 and height 1.5, so the 3-unit cube stands on the floor and ends
  // at x 1.5, the front face of the counters. It reaches 1.5 each way along the row, so counters
  // less than 3 apart would have overlapping zones. The caller adds the trader component to the
  // returned object.
  SceneObject& z = Child(parent, name, centre);
  z.SetTag("Traid");
  z.SetLayer(Layers::Zones);
  z.AddComponent<BoxCollider>(Vector3{3, 3, 3}).SetIsTrigger(true);
  return z;
}

// A display on the counter: on the ray's layer, no body, no tag.
template <class Kind>
Kind& Display(SceneObject& parent, const std::string& name, Vector3 at, const Good& good, int id,
              std::initializer_list<Part> look) {
  // Kind must offer SetShopInfo(price, id), and id must be the good's index in the list that its
  // trader receives through Items. The look is only decoration; the sold item comes from the
  // trader's list.
  SceneObject& d = Figure(parent, name, at, look);
  d.SetLayer(Layers::Interactive);
  d.AddComponent<BoxCollider>(Vector3{0.45f, 0.4f, 0.45f}, Vector3{0, 0.15f, 0});
  Kind& shop = d.AddComponent<Kind>();
  shop.SetShopInfo(good.price, id);
  return shop;
}

std::vector<TemplateRef> Items(const std::vector<Good>& goods) {
  std::vector<TemplateRef> items;
  // The order is kept so that entry i is still good i, the number that the displays and shelves
  // carry.
  for (const Good& g : goods) items.push_back(g.item);
  return items;
}

// A shelf: a TriggerTraiding for store good `id`, the good's look on a white price card.
TemplateRef ShelfTemplate(const Good& good, int id, std::vector<Part> look) {
  // The price is copied out so that the builder holds a plain number and no reference to the good.
  const int price = good.price;
  // look was taken by value, so the card is added to this shelf's own copy. It stands at x -0.2,
  // the side facing the customer.
  look.push_back({"Card", Shape::Box, {-0.2f, 0.05f, 0}, {0.02f, 0.1f, 0.25f}, Color::white()});
  return MakeTemplate("Shelf" + good.name, [price, id, look](SceneObject& r) {
    r.SetLayer(Layers::Interactive);
    r.AddComponent<BoxCollider>(Vector3{0.45f, 0.4f, 0.4f}, Vector3{0, 0.2f, 0});
    r.AddComponent<TriggerTraiding>().SetShopInfo(price, id);
    AddParts(r, std::span<const Part>(look.data(), look.size()));
  });
}

// What each store good looks like on its shelf, in the goods' order.
std::vector<std::vector<Part>> ShelfLooks() {
  const Color oil = Color::FromBytes(170, 60, 40), tin = Color::FromBytes(190, 190, 200), rope = Color::FromBytes(190, 160, 100);
  const Color leather = Color::FromBytes(90, 55, 30);
  // Entry i belongs to row i of StoreGoods: 0 is the coal lumps, 4 the coil of rope, 7 the boot.
  // Store pairs them by index without comparing names, so a good inserted in one list needs a look
  // at the same place in the other.
  return {
      {{"Lump", Shape::Box, {0, 0.08f, -0.08f}, {0.16f, 0.14f, 0.16f}, palette::Coal, {0, 20, 10}},
       {"Lump2", Shape::Box, {0, 0.08f, 0.1f}, {0.14f, 0.12f, 0.14f}, palette::Coal, {10, -15, 0}},
       {"Lump3", Shape::Box, {0, 0.2f, 0}, {0.13f, 0.12f, 0.13f}, palette::Coal, {0, 40, 15}}},
      {{"Can", Shape::Cylinder, {0, 0.15f, 0}, {0.2f, 0.3f, 0.2f}, oil},
       {"Spout", Shape::Cylinder, {0, 0.34f, 0.05f}, {0.05f, 0.1f, 0.05f}, palette::Steel}},
      {{"Tin", Shape::Cylinder, {0, 0.08f, -0.1f}, {0.14f, 0.16f, 0.14f}, tin},
       {"Tin2", Shape::Cylinder, {0, 0.08f, 0.1f}, {0.14f, 0.16f, 0.14f}, tin},
       {"Tin3", Shape::Cylinder, {0, 0.24f, 0}, {0.14f, 0.16f, 0.14f}, tin}},
      {{"Sack", Shape::Sphere, {0, 0.16f, 0}, {0.3f, 0.32f, 0.26f}, palette::Canvas},
       {"Tie", Shape::Cylinder, {0, 0.33f, 0}, {0.08f, 0.06f, 0.08f}, rope}},
      {{"Coil", Shape::Cylinder, {0, 0.05f, 0}, {0.3f, 0.1f, 0.3f}, rope},
       {"Coil2", Shape::Cylinder, {0, 0.13f, 0}, {0.24f, 0.06f, 0.24f}, rope}},
      {{"Glass", Shape::Box, {0, 0.16f, 0}, {0.16f, 0.2f, 0.16f}, palette::LampGlass},
       {"Top", Shape::Cylinder, {0, 0.3f, 0}, {0.18f, 0.06f, 0.18f}, palette::Iron},
       {"Base", Shape::Cylinder, {0, 0.03f, 0}, {0.2f, 0.06f, 0.2f}, palette::Iron}},
      {{"Brim", Shape::Cylinder, {0, 0.03f, 0}, {0.38f, 0.03f, 0.38f}, kHat},
       {"Crown", Shape::Cylinder, {0, 0.12f, 0}, {0.2f, 0.16f, 0.2f}, kHat}},
      {{"Leg", Shape::Box, {0, 0.15f, -0.05f}, {0.12f, 0.3f, 0.12f}, leather},
       {"Foot", Shape::Box, {0, 0.04f, 0.03f}, {0.12f, 0.08f, 0.28f}, leather}}};
}

void Pharmacy(SceneObject& row, Counters& out) {
  SceneObject& p = Child(row, "Pharmacy");
  Box(p, "Counter", {2, 0.55f, 0}, {1, 1.1f, 3}, kCounterWhite);
  // The red cross on the counter's front and on the sign behind.
  Box(p, "CrossUpright", {1.49f, 0.6f, 0}, {0.02f, 0.7f, 0.22f}, kCross, false);
  Box(p, "CrossBar", {1.49f, 0.6f, 0}, {0.02f, 0.22f, 0.7f}, kCross, false);
  Box(p, "Sign", {3.2f, 2.3f, 0}, {0.1f, 1.0f, 1.0f}, kCounterWhite, false);
  // The board's front face is at 3.2 - 0.05 = 3.15, and the 0.02 thick bars centred on 3.14 lie
  // directly on it. The counter's cross does the same at 1.49 against a face at 1.5.
  Box(p, "SignUpright", {3.14f, 2.3f, 0}, {0.02f, 0.7f, 0.2f}, kCross, false);
  Box(p, "SignBar", {3.14f, 2.3f, 0}, {0.02f, 0.2f, 0.7f}, kCross, false);
  const auto& goods = PharmacyGoods();
  // The row of goods and the id are written separately but must agree: goods[0] gives the price
  // shown, id 0 names the item to hand over.
  Display<AptekaShop>(p, "BandageDisplay", {2.1f, 1.1f, -0.7f}, goods[0], 0,
                      {{"Roll", Shape::Cylinder, {0, 0.12f, 0}, {0.22f, 0.25f, 0.22f}, palette::Bandage, {0, 0, 90}}});
  Display<AptekaShop>(p, "AloeDisplay", {2.1f, 1.1f, 0.7f}, goods[1], 1,
                      {{"Pot", Shape::Cylinder, {0, 0.08f, 0}, {0.2f, 0.16f, 0.2f}, Color::FromBytes(160, 90, 60)},
                       {"Leaf", Shape::Box, {0, 0.3f, 0}, {0.06f, 0.35f, 0.12f}, palette::Aloe, {0, 0, 15}},
                       {"Leaf2", Shape::Box, {0, 0.28f, 0}, {0.12f, 0.3f, 0.06f}, palette::Aloe, {-15, 0, 0}}});
  SceneObject& zone = TradeZone(p, "PharmacyZone", {0, 1.5f, 0});
  Apteka& apteka = zone.AddComponent<Apteka>();
  apteka.prefab = Items(goods);
  // The counter's top is at 1.1 and its front edge at x 1.5, so bought goods appear 0.2 above the
  // top and just inside the edge, within the customer's reach.
  apteka.pointSpawn = &Child(p, "GoodsPoint", {1.7f, 1.3f, 0}).transform();
  out.pharmacy = &apteka;
}

void GunCounter(SceneObject& row, float at, Counters& out) {
  SceneObject& g = Child(row, "GunCounter", {0, 0, at});
  Box(g, "Counter", {2, 0.55f, 0}, {1, 1.1f, 3}, palette::Wood);
  // The rifle rack: a frame with five rifles standing in it, barrels up.
  SceneObject& rack = Child(g, "RifleRack", {3.3f, 0, 0});
  Box(rack, "Base", {0, 0.15f, 0}, {0.5f, 0.3f, 2.6f}, palette::Plank, false);
  Box(rack, "Rail", {0, 1.5f, 0}, {0.2f, 0.1f, 2.6f}, palette::Plank, false);
  Box(rack, "PostL", {0, 0.8f, -1.3f}, {0.15f, 1.6f, 0.15f}, palette::Wood, false);
  Box(rack, "PostR", {0, 0.8f, 1.3f}, {0.15f, 1.6f, 0.15f}, palette::Wood, false);
  for (int i = 0; i < 5; ++i) {
    // Five rifles at z -1, -0.5, 0, 0.5 and 1 fit between the posts at plus and minus 1.3. Stocks
    // end at height 0.7 and barrels start at 0.65, so the two overlap slightly and show no gap.
    const float z = -1.0f + 0.5f * static_cast<float>(i);
    Box(rack, "Stock" + std::to_string(i), {-0.05f, 0.45f, z}, {0.12f, 0.5f, 0.16f}, Color::FromBytes(100, 60, 30), false);
    Box(rack, "Barrel" + std::to_string(i), {-0.05f, 1.15f, z}, {0.05f, 1.0f, 0.05f}, palette::Gunmetal, false);
  }
  // Ammunition in front, the weapons on a riser behind.
  const auto& goods = GunGoods();
  for (int i = 0; i < 3; ++i) {
    Display<GunShop>(g, "AmmoDisplay" + std::to_string(i), {1.85f, 1.1f, -0.9f + 0.9f * static_cast<float>(i)},
                     goods[static_cast<size_t>(i)], i,
                     {{"Box", Shape::Box, {0, 0.1f, 0}, {0.3f, 0.2f, 0.26f}, kAmmo},
                      {"Label", Shape::Box, {-0.155f, 0.1f, 0}, {0.02f, 0.1f, 0.18f}, Color::FromBytes(230, 210, 80)}});
  }
  // The riser spans heights 1.1 to 1.3, which is why the weapon displays below sit at 1.3, and
  // starts at x 2.1, behind the ammunition at 1.85.
  Box(g, "Riser", {2.3f, 1.2f, 0}, {0.4f, 0.2f, 3}, palette::Plank);
  const Color wood = Color::FromBytes(100, 60, 30);
  // Looks for the weapons only, so entry 0 belongs to good 3, the revolver, and entry 4 to good 7,
  // the dynamite.
  const std::vector<std::vector<Part>> looks = {
      {{"Grip", Shape::Box, {0, 0.08f, -0.06f}, {0.04f, 0.12f, 0.05f}, wood, {-20, 0, 0}},
       {"Barrel", Shape::Box, {0, 0.14f, 0.05f}, {0.04f, 0.05f, 0.22f}, palette::Gunmetal}},
      {{"Stock", Shape::Box, {0, 0.06f, -0.16f}, {0.05f, 0.07f, 0.2f}, wood},
       {"Barrels", Shape::Box, {0, 0.08f, 0.1f}, {0.07f, 0.04f, 0.36f}, palette::Gunmetal}},
      {{"Stock", Shape::Box, {0, 0.06f, -0.17f}, {0.05f, 0.08f, 0.2f}, wood},
       {"Barrel", Shape::Box, {0, 0.08f, 0.1f}, {0.03f, 0.03f, 0.4f}, palette::Gunmetal},
       {"Scope", Shape::Cylinder, {0, 0.12f, 0.0f}, {0.03f, 0.14f, 0.03f}, palette::Iron, {90, 0, 0}}},
      {{"Haft", Shape::Box, {0, 0.04f, 0}, {0.04f, 0.04f, 0.4f}, wood},
       {"Head", Shape::Box, {0, 0.09f, 0.17f}, {0.03f, 0.14f, 0.1f}, palette::Steel}},
      {{"Stick", Shape::Cylinder, {0, 0.04f, -0.04f}, {0.06f, 0.24f, 0.06f}, Color::FromBytes(190, 40, 30), {90, 0, 0}},
       {"Stick2", Shape::Cylinder, {0, 0.04f, 0.04f}, {0.06f, 0.24f, 0.06f}, Color::FromBytes(190, 40, 30), {90, 0, 0}},
       {"Fuse", Shape::Box, {0, 0.06f, 0.14f}, {0.01f, 0.01f, 0.06f}, Color::FromBytes(230, 220, 180)}}};
  // Starting at 3 keeps the unsigned i - 3 from wrapping. The loop ends with the shorter list, so
  // a weapon without a look gets no display, though it is still in the market's list. For i = 5
  // the look is entry 2, the scoped rifle, at z -1.2 + 0.6 * 2 = 0.
  for (size_t i = 3; i < goods.size() && i - 3 < looks.size(); ++i) {
    const std::vector<Part>& look = looks[i - 3];
    SceneObject& d = Child(g, "WeaponDisplay" + std::to_string(i), {2.3f, 1.3f, -1.2f + 0.6f * static_cast<float>(i - 3)});
    // These are Display's steps written out: Display takes an initializer_list, while these looks
    // are held in vectors. The collider is also lower and narrower, to suit weapons lying along z.
    AddParts(d, std::span<const Part>(look.data(), look.size()));
    d.SetLayer(Layers::Interactive);
    d.AddComponent<BoxCollider>(Vector3{0.3f, 0.22f, 0.45f}, Vector3{0, 0.1f, 0});
    // The id is i and not i - 3, because the market's list counts the ammunition too: the axe is
    // the fourth weapon but item 6.
    d.AddComponent<GunShop>().SetShopInfo(goods[i].price, static_cast<int>(i));
  }
  SceneObject& zone = TradeZone(g, "GunZone", {0, 1.5f, 0});
  Market& market = zone.AddComponent<Market>();
  market.prefab = Items(goods);
  SceneObject& point = Child(g, "GoodsPoint", {1.7f, 1.3f, 0});
  // The turn belongs to the spawn point and not to the weapon templates, so it has to stay here
  // for bought weapons to lie on their side. Ammunition shares this point.
  point.transform().SetLocalEulerAngles(kGoodsLying);
  market.pointSpawn = &point.transform();
  out.gunCounter = &market;
}

void Store(SceneObject& row, float at, Counters& out) {
  SceneObject& s = Child(row, "Store", {0, 0, at});
  Box(s, "Table", {2, 0.5f, 0}, {1, 1.0f, 4}, palette::Plank);
  Box(s, "ShelfBack", {3.1f, 1.4f, 0}, {0.15f, 2.8f, 4}, palette::Wood);
  Box(s, "Shelf", {2.8f, 1.6f, 0}, {0.6f, 0.08f, 4}, palette::Plank);
  Box(s, "ShelfTop", {2.8f, 2.3f, 0}, {0.6f, 0.08f, 4}, palette::Plank, false);
  SceneObject& zone = TradeZone(s, "StoreZone", {0, 1.5f, 0});
  GeneralSale& store = zone.AddComponent<GeneralSale>();
  const auto& goods = StoreGoods();
  const std::vector<std::vector<Part>> looks = ShelfLooks();
  // The store places no displays itself; it hands the trader shelf templates and, below, the
  // places for them. Stopping at the shorter list keeps both indices in range.
  for (size_t i = 0; i < goods.size() && i < looks.size(); ++i)
    store.objTrading.push_back(ShelfTemplate(goods[i], static_cast<int>(i), looks[i]));
  // Four places on the table and four on the shelf above.
  for (int i = 0; i < 8; ++i) {
    const bool low = i < 4;
    // The places repeat every four: z runs -1.5, -0.5, 0.5, 1.5 on the table, then again on the
    // shelf. Place 5 is on the shelf at z -0.5. The heights 1.0 and 1.64 are the tops of the table
    // and of the lower shelf board.
    const float z = -1.5f + static_cast<float>(i % 4);
    store.pointMarket.emplace_back(
        &Child(s, "ShelfPoint" + std::to_string(i), {low ? 2.0f : 2.75f, low ? 1.0f : 1.64f, z}).transform());
  }
  // Two lists share the item number: objTrading is what stands on the shelf, objSpawnTrading is
  // the item bought.
  store.objSpawnTrading = Items(goods);
  store.pointSpawn = &Child(s, "GoodsPoint", {1.7f, 1.3f, 0}).transform();
  out.store = &store;
}

SceneObject& SellPad(SceneObject& row, const std::string& name, Vector3 at, const char* sign) {
  SceneObject& pad = Child(row, name, at);
  Box(pad, "Pad", {0.5f, 0.03f, 0}, {2.8f, 0.06f, 2.8f}, palette::Plank, false);
  Box(pad, "SignPost", {2.2f, 1.0f, 0}, {0.12f, 2.0f, 0.12f}, palette::PostWood, false);
  Box(pad, "SignBoard", {2.15f, 2.1f, 0}, {0.06f, 0.6f, 1.4f}, palette::Plank, false);
  // The board's face is at 2.15 - 0.03 = 2.12, so the text floats 0.02 in front of it and isn't
  // hidden. The -90 turn points its readable side at the customer.
  WorldText(pad, "SignText", {2.1f, 2.1f, 0}, {0, -90, 0}, sign, 28, Color::FromBytes(40, 25, 10));
  return pad;
}

void SellZone(SceneObject& row, float at, Interactive* hub, Counters& out) {
  SceneObject& pad = SellPad(row, "SellZone", {0, 0, at}, "SELL");
  SceneObject& zone = Child(pad, "Zone", {0.5f, 1, 0});
  zone.SetLayer(Layers::Zones);
  // The same 2.8 square as the pad, from the floor to height 2, so goods resting on the pad are
  // inside the trigger. Unlike a counter's zone it has no "Traid" tag.
  zone.AddComponent<BoxCollider>(Vector3{2.8f, 2, 2.8f}).SetIsTrigger(true);
  Tranding& sell = zone.AddComponent<Tranding>();
  sell.audioSource = &AddSfxSource(zone);
  sell.clip = AudioClips::Tone("Sold", 990, 0.25f, 0.4f);
  sell.obj = MoneyBagTemplate();
  // The pad and its zone end at x -0.9, so the bag's point at -1.3 lies outside both, on the
  // customer's side.
  sell.pointSpawn = &Child(pad, "BagPoint", {-1.3f, 0.9f, 0}).transform();
  sell._Interactive = hub;
  out.sellZone = &sell;
}

// The sheriff: a box humanoid in a brown shirt with a wide-brimmed hat and a gold star, facing local -x.
SceneObject& SheriffFigure(SceneObject& parent, Vector3 at) {
  // Part heights count from the feet at 0. The star is two thin squares, one turned 45 degrees
  // about x, and the second sits 0.005 further forward so that their front faces don't share a
  // plane and flicker.
  SceneObject& f = Figure(parent, "Sheriff", at,
                          {{"LegL", Shape::Box, {0, 0.45f, -0.12f}, {0.2f, 0.9f, 0.2f}, kTrousers},
                           {"LegR", Shape::Box, {0, 0.45f, 0.12f}, {0.2f, 0.9f, 0.2f}, kTrousers},
                           {"Torso", Shape::Box, {0, 1.25f, 0}, {0.3f, 0.7f, 0.5f}, kShirt},
                           {"ArmL", Shape::Box, {0, 1.2f, -0.34f}, {0.16f, 0.65f, 0.16f}, kShirt},
                           {"ArmR", Shape::Box, {0, 1.2f, 0.34f}, {0.16f, 0.65f, 0.16f}, kShirt},
                           {"Head", Shape::Box, {0, 1.78f, 0}, {0.3f, 0.32f, 0.3f}, kSkin},
                           {"Brim", Shape::Cylinder, {0, 1.96f, 0}, {0.62f, 0.04f, 0.62f}, kHat},
                           {"Crown", Shape::Cylinder, {0, 2.08f, 0}, {0.32f, 0.22f, 0.32f}, kHat},
                           {"Star", Shape::Box, {-0.16f, 1.4f, -0.12f}, {0.03f, 0.14f, 0.14f}, palette::Gold, {45, 0, 0}},
                           {"StarCross", Shape::Box, {-0.165f, 1.4f, -0.12f}, {0.03f, 0.14f, 0.14f}, palette::Gold}});
  // The figure carries TriggerSheriff, while the Sheriff component goes on the zone in
  // SheriffZone.
  f.AddComponent<TriggerSheriff>();
  return f;
}

void SheriffZone(SceneObject& row, float at, Counters& out, bool withShell) {
  SceneObject& office = Child(row, "SheriffOffice", {0, 0, at});
  // The shell is optional scenery; the figure, the zone and the bag point are built either way.
  // Its side walls start at x 2.5 and there is no front wall, so the sheriff at 2.2 stands just
  // outside the opening.
  if (withShell) {
    Box(office, "Back", {5.5f, 1.75f, 0}, {0.3f, 3.5f, 6}, Color::FromBytes(150, 115, 85));
    Box(office, "SideN", {4, 1.75f, 3}, {3, 3.5f, 0.3f}, Color::FromBytes(150, 115, 85));
    Box(office, "SideS", {4, 1.75f, -3}, {3, 3.5f, 0.3f}, Color::FromBytes(150, 115, 85));
    Box(office, "Roof", {4, 3.6f, 0}, {3.4f, 0.2f, 6.4f}, palette::Roof, false);
    WorldText(office, "Sign", {2.45f, 3.1f, 0}, {0, -90, 0}, "SHERIFF", 30, palette::Gold);
  }
  SheriffFigure(office, {2.2f, 0, 0});
  SceneObject& zone = Child(office, "Zone", {0.5f, 1, 0});
  zone.SetLayer(Layers::Zones);
  zone.AddComponent<BoxCollider>(Vector3{2.8f, 2, 2.8f}).SetIsTrigger(true);
  Sheriff& sheriff = zone.AddComponent<Sheriff>();
  sheriff.clip = AudioClips::Tone("Bounty", 520, 0.4f, 0.4f);
  sheriff.obj = MoneyBagTemplate();
  // As at the sell zone, the reward's point is clear of the trigger, which ends at x -0.9.
  sheriff.pointSpawn = &Child(office, "BagPoint", {-1.3f, 0.9f, 0}).transform();
  out.sheriff = &sheriff;
}

}  // namespace

Counters BuildCounters(SceneObject& parent, Vector3 origin, float yaw, float spacing, Interactive* hub, bool withShells) {
  Counters out;
  SceneObject& row = Child(parent, "Counters", origin);
  // The turn is on the row, so the builders below work in plain row coordinates: x away from the
  // customer, z along the row.
  row.transform().SetLocalEulerAngles({0, yaw, 0});
  Pharmacy(row, out);
  GunCounter(row, spacing, out);
  Store(row, 2 * spacing, out);
  SellZone(row, 3 * spacing, hub, out);
  // With a spacing of 6 the counters stand at z 0, 6 and 12, the sell zone at 18 and the sheriff
  // at 25. The last gap is a fixed 7 because it has to clear the office's half width of about 3.2
  // and the pad's 1.4, neither of which depends on the spacing.
  SheriffZone(row, 3 * spacing + 7, out, withShells);
  if (withShells) {
    // One roof over the three counters, a wall behind and at each end.
    const float mid = spacing;
    // The extra 4 is 2 beyond the first and last counters' centres, enough for the store's 4-wide
    // table. At a spacing of 6 the shell is 16 long, from z -2 to 14. The sell pad begins at 3 *
    // spacing - 1.4, so a spacing below about 3.6 would push it into the end wall.
    const float length = 2 * spacing + 4;
    Box(row, "BackWall", {3.9f, 1.6f, mid}, {0.3f, 3.2f, length}, Color::FromBytes(170, 130, 95));
    Box(row, "EndS", {2.5f, 1.6f, mid - length * 0.5f}, {3, 3.2f, 0.3f}, Color::FromBytes(170, 130, 95));
    Box(row, "EndN", {2.5f, 1.6f, mid + length * 0.5f}, {3, 3.2f, 0.3f}, Color::FromBytes(170, 130, 95));
    Box(row, "Roof", {2.4f, 3.3f, mid}, {3.6f, 0.2f, length + 0.6f}, palette::Roof, false);
    WorldText(row, "Sign", {0.65f, 2.9f, mid}, {0, -90, 0}, "TRADING POST", 34, Color::FromBytes(250, 230, 170));
  }
  // The five builders have each filled their own field by now, with or without shells. The
  // pointers refer to components that live on the scene's objects; Counters doesn't own them.
  return out;
}

}  // namespace dl::content::trade
