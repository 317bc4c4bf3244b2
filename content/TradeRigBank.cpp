// The line's bank: a building with its doorway on local -x and, at the back, the steel code safe: a box
// open at the front, a side-hinged door with the round dial on it, money bags inside. The Bank component
// sits on the zone that fills the room; props and the banker go under "Inside".
#include <string>

#include "content/EnemyTemplates.h"
#include "content/Kit.h"
#include "content/TradeRigParts.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/activities/Bank.h"
#include "game/activities/BagMoney.h"
#include "game/activities/Sale.h"

namespace dl::content::trade {

namespace {

constexpr Color kBankWall = Color::FromBytes(185, 175, 160);
constexpr Color kSafe = Color::FromBytes(105, 110, 120);
constexpr Color kSafeDark = Color::FromBytes(70, 74, 82);
constexpr Vector3 kSafeCentre{6.6f, 0.9f, 0};  // the body: 1.2 deep (x), 1.8 tall, 1.6 wide (z)
constexpr int kBagsInside = 300;
constexpr float kBankerNotices = 2.5f;  // metres

std::vector<TemplateRef> BankProps() {
  static const std::vector<TemplateRef> props = {
      GoodsCrateTemplate(40),
      MakeTemplate("Strongbox", [](SceneObject& r) {
        r.SetTag("Props");
        r.SetLayer(Layers::Interactive);
        r.transform().SetLocalScale({0.5f, 0.35f, 0.35f});
        Paint(r, PrimitiveType::Cube, kSafeDark);
        r.AddComponent<BoxCollider>();
        r.AddComponent<Rigidbody>().SetMass(4);
        r.AddComponent<Sale>().numSale = 80;
      })};
  return props;
}

// The safe's box, open at the front (-x), so the bags show once the door swings.
void SafeBody(SceneObject& safe) {
  const float t = 0.1f;
  Box(safe, "Back", {0.55f, 0, 0}, {t, 1.8f, 1.6f}, kSafe);
  Box(safe, "Top", {0, 0.85f, 0}, {1.2f, t, 1.6f}, kSafe);
  Box(safe, "Bottom", {0, -0.85f, 0}, {1.2f, t, 1.6f}, kSafe);
  Box(safe, "SideL", {0, 0, -0.75f}, {1.2f, 1.8f, t}, kSafe);
  Box(safe, "SideR", {0, 0, 0.75f}, {1.2f, 1.8f, t}, kSafe);
  Box(safe, "Shelf", {0.05f, 0.05f, 0}, {1.0f, 0.05f, 1.4f}, kSafeDark, false);
}

// The door hangs on its hinge at the front edge (z -0.8); it is the transform the bank swings to (0, -105,
// 0). Its plate's collider is a trigger on the ray's layer: shut, it hides the bags from the interaction ray.
SceneObject& SafeDoor(SceneObject& safe, SceneObject*& dial) {
  SceneObject& hinge = Child(safe, "Door", {-0.62f, 0, -0.8f});
  SceneObject& plate = Box(hinge, "Plate", {0, 0, 0.8f}, {0.08f, 1.78f, 1.6f}, Color::FromBytes(130, 135, 145));
  plate.SetLayer(Layers::Interactive);
  plate.GetComponent<BoxCollider>()->SetIsTrigger(true);
  Box(hinge, "HingeTop", {0, 0.6f, 0.02f}, {0.1f, 0.2f, 0.06f}, kSafeDark, false);
  Box(hinge, "HingeBottom", {0, -0.6f, 0.02f}, {0.1f, 0.2f, 0.06f}, kSafeDark, false);
  Box(hinge, "Handle", {-0.07f, -0.1f, 1.35f}, {0.06f, 0.4f, 0.06f}, palette::Steel, false);
  // The dial faces -x: its mount turns local +z outward, the dial itself turns about that z.
  SceneObject& mount = Child(hinge, "DialMount", {-0.05f, 0.35f, 0.8f});
  mount.transform().SetLocalEulerAngles({0, -90, 0});
  for (int k = 0; k < 8; ++k) {
    SceneObject& tick = Child(mount, "Tick" + std::to_string(k), {});
    tick.transform().SetLocalEulerAngles({0, 0, 45.0f * static_cast<float>(k)});
    Box(tick, "Mark", {0, 0.23f, 0}, {0.03f, 0.06f, 0.02f}, Color::white(), false);
  }
  SceneObject& d = Child(mount, "Dial", {0, 0, 0.02f});
  AddParts(d, {{"Disk", Shape::Cylinder, {}, {0.36f, 0.05f, 0.36f}, Color::FromBytes(40, 42, 48), {90, 0, 0}},
               {"Knob", Shape::Cylinder, {0, 0, 0.05f}, {0.14f, 0.08f, 0.14f}, palette::Steel, {90, 0, 0}},
               {"Pointer", Shape::Box, {0, 0.12f, 0.03f}, {0.03f, 0.1f, 0.02f}, Color::FromBytes(230, 60, 40)}});
  dial = &d;
  return hinge;
}

}  // namespace

Bank& BuildBank(SceneObject& parent, const std::string& name, Vector3 localPosition, float yaw) {
  SceneObject& b = Child(parent, name, localPosition);
  b.transform().SetLocalEulerAngles({0, yaw, 0});
  // The building: 8 deep (x), 10 wide (z), a 2.5-wide doorway in the front (local x = 0).
  Box(b, "Back", {8, 2, 0}, {0.3f, 4, 10}, kBankWall);
  Box(b, "SideN", {4, 2, 5}, {8, 4, 0.3f}, kBankWall);
  Box(b, "SideS", {4, 2, -5}, {8, 4, 0.3f}, kBankWall);
  Box(b, "FrontN", {0, 2, 3.125f}, {0.3f, 4, 3.75f}, kBankWall);
  Box(b, "FrontS", {0, 2, -3.125f}, {0.3f, 4, 3.75f}, kBankWall);
  Box(b, "Lintel", {0, 3.5f, 0}, {0.3f, 1, 2.5f}, kBankWall, false);
  Box(b, "Roof", {4, 4.1f, 0}, {8.6f, 0.2f, 10.6f}, Color::FromBytes(110, 100, 90), false);
  Box(b, "Floor", {4, 0.02f, 0}, {7.7f, 0.04f, 9.7f}, Color::FromBytes(120, 95, 70), false);
  WorldText(b, "Sign", {-0.2f, 3.5f, 0}, {0, -90, 0}, "BANK", 50, palette::Gold);

  SceneObject& safe = Child(b, "Safe", kSafeCentre);
  SafeBody(safe);
  SceneObject* dial = nullptr;
  SceneObject& door = SafeDoor(safe, dial);
  for (int i = 0; i < 2; ++i) {
    SceneObject& bag = Child(safe, "MoneyBag" + std::to_string(i), {0.1f, -0.8f, -0.35f + 0.7f * static_cast<float>(i)});
    MoneyBagTemplate()->Build(bag);
    bag.GetComponent<BagMoney>()->numMoney = kBagsInside;
  }

  SceneObject& inside = Child(b, "Inside");
  SceneObject& zone = Child(b, "Zone", {4, 1.5f, 0});
  zone.SetLayer(Layers::Zones);
  zone.AddComponent<BoxCollider>(Vector3{7.4f, 3, 9.4f}).SetIsTrigger(true);
  Bank& bank = zone.AddComponent<Bank>();
  bank.parrentPoint = &inside.transform();
  bank.objSwich = dial;
  bank.poinDoor = &door;
  bank.enteredCodeText = &WorldText(b, "EnteredCode", {kSafeCentre.x - 0.7f, 2.15f, 0}, {0, -90, 0}, "", 30,
                                    Color::FromBytes(250, 240, 120));
  // Along the side walls and the back corners, clear of the banker's corners and the way to the safe.
  const Vector3 propPoints[] = {{4.0f, 0.4f, -4.2f}, {5.2f, 0.4f, -4.2f}, {6.4f, 0.4f, -4.2f}, {7.3f, 0.4f, -3.0f},
                                {7.3f, 0.4f, -2.0f}, {4.0f, 0.4f, 4.2f},  {5.2f, 0.4f, 4.2f},  {6.4f, 0.4f, 4.2f},
                                {7.3f, 0.4f, 3.0f},  {7.3f, 0.4f, 2.0f}};
  for (int i = 0; i < 10; ++i)
    bank.pointsProps.emplace_back(&Child(b, "PropPoint" + std::to_string(i), propPoints[i]).transform());
  // The banker keeps to the front corners and notices the player only up close: the way from the door to
  // the safe passes it at a safe distance, but whoever walks up to read its note had better be quick.
  bank.pointsZombies.emplace_back(&Child(b, "BankerPoint0", {2.2f, 0, -3.6f}).transform());
  bank.pointsZombies.emplace_back(&Child(b, "BankerPoint1", {2.2f, 0, 3.6f}).transform());
  bank.propsPrefabs = BankProps();
  bank.zombieBankir = BankerTemplate({.detectionRange = kBankerNotices});  // a Bot with its code note
  bank.spawnRadius = 0.6f;
  return bank;
}

}  // namespace dl::content::trade
