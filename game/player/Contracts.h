// The small contracts through which the player side reaches the components of other subsystems.
// Each is an abstract interface without data, implemented by scene components and found at run time with
// GetComponent<IContract>() on the object in question (the ray's hit, a collider met by a trigger, an object
// held in a setting). One component may implement several. Operations keep their declared order.
#pragma once

namespace dl {

class Interactive;

/// A hand item: sits in one of the hub's five hand slots and is driven only through these operations.
class IItem {
 public:
  virtual ~IItem() = default;
  /// Each time the hub takes the item into its slot (before parenting it to the slot point). Binds the item
  /// to the hub and makes it non-physical (collider off, body kinematic). A second call must do no harm.
  virtual void ObjectPickUp(Interactive& obj) = 0;
  /// The item became the one in hand: show its buttons, write the ammunition text, set the crosshair.
  virtual void ObjectInteractive() = 0;
  /// The item left the hand (already unparented, dynamic, solid, layer "Interactive", tag "Inter").
  virtual void ObjectDeactivate() = 0;
  /// Attack button [5] while this is the item in hand.
  virtual void Shooting() = 0;
  /// Reload button [2] while this is the item in hand.
  virtual void ReloadGun() = 0;
  /// An ammunition box raised the reserve of this gun's kind while it was selected.
  virtual void UpdateAmmoUI() = 0;
};

/// A seat (the cab, the saddle). The hub never learns of a refusal.
class ICar {
 public:
  virtual ~ICar() = default;
  virtual void CarSiteDown() = 0;
  virtual void CarStandUp() = 0;
};

/// A goods display showing one good for sale.
class IShop {
 public:
  virtual ~IShop() = default;
  /// The price in money.
  virtual int amountCashTraid() const = 0;
  /// The item number: index into the trader's goods and into the hub's name table.
  virtual int numTraidObject() const = 0;
  virtual void SetShopInfo(int cashAmount, int traidId) = 0;
  /// The item number to buy (every display returns numTraidObject()).
  virtual int GetShopBuyInfo() = 0;
};

/// A trader: spawns a copy of its goods template number num at its spawn point. Returns whether it
/// created the item (false for a number outside its goods or a missing template or point), so the buyer
/// pays only for what it got.
class ITraid {
 public:
  virtual ~ITraid() = default;
  virtual bool SpawnTraid(int num) = 0;
};

/// Instant death, whatever the health.
class IDead {
 public:
  virtual ~IDead() = default;
  virtual void Dead() = 0;
};

/// An in-world use point (door, surveillance monitor).
class IInter {
 public:
  virtual ~IInter() = default;
  /// End any use and hide the point's own use button.
  virtual void CloseButton() = 0;
  virtual void ClickButton() = 0;
  /// Show the point's own use button.
  virtual void OpenButton() = 0;
};

/// The shape shared by the activity stations; nothing looks it up.
class IInteract {
 public:
  virtual ~IInteract() = default;
  virtual void OpenButton() = 0;
  virtual void ClickButton() = 0;
  virtual void CloseButton() = 0;
};

/// A consumable; bandages are taken by their tag, so nothing calls Take.
class IConcum {
 public:
  virtual ~IConcum() = default;
  virtual void Take() = 0;
};

/// Declared for vehicles that never came; nothing implements or calls it.
class ICarType {
 public:
  virtual ~ICarType() = default;
  virtual void CarExit() = 0;
};

/// Declared for inspectable objects that never came; nothing implements or calls it.
class IObject {
 public:
  virtual ~IObject() = default;
  virtual void ObjectInfo() = 0;
  virtual void ObjectEnter() = 0;
};

}  // namespace dl
