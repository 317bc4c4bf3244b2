// The hub's hand slots, selecting, dropping, carrying and the sack.
#include <string>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/enemies/TurrellPlayer.h"
#include "game/player/Interactive.h"
#include "game/player/ObjectPickUp.h"

namespace dl {

namespace {
// Moves objects between the world, the five hand slots, the carrier and the sack, and keeps the
// buttons, icons and texts in step. TakeWeapon fills a slot, SelectItem decides what is in hand,
// and ButtonDrop empties the slot of the current selection. ButtonDrag and ButtonFixed pass the
// object under the ray to the shared ObjectPickUp carrier, while ButtonSack stores it in a
// last-in, first-out list. Three numberings meet here: slotIndex as requested, currentSlot one
// lower, and the objHand index one lower again.
constexpr int kHandSlots = 5;
constexpr float kDropImpulse = 2.0f;
// A replaced weapon gets a stronger push than one dropped on purpose.
constexpr float kReplacedDropImpulse = 3.0f;
constexpr float kSackOutImpulse = 2.0f;

// The objects that can be dragged or put in the sack. A horse is not among them, so ButtonDrag
// handles it separately.
bool IsLooseTag(const SceneObject& o) {
  return o.CompareTag("Inter") || o.CompareTag("Props") || o.CompareTag("Bot");
}

// May return null after logging, so each caller tests the result before using it.
ObjectPickUp* Carrier() {
  ObjectPickUp* carrier = ObjectPickUp::instance.get();
  if (!carrier) Log::Warning("Interactive: no ObjectPickUp carrier in the scene; nothing is carried");
  return carrier;
}

// A weapon leaving the hand: a physical, loose object the ray sees as loot again.
void MakeLoose(SceneObject& item) {
  // Must come before Push: a kinematic body does not answer to forces, so the impulse would be
  // lost.
  if (Rigidbody* rb = item.GetComponent<Rigidbody>()) rb->SetIsKinematic(false);
  if (Collider* col = item.GetComponent<Collider>()) {
    col->SetIsTrigger(false);
    col->SetEnabled(true);
  }
}

// An object without a Rigidbody is left where it is, without a log line.
void Push(SceneObject& item, const Vector3& impulse) {
  if (Rigidbody* rb = item.GetComponent<Rigidbody>()) rb->AddForce(impulse, ForceMode::Impulse);
}
}  // namespace

// ---------------------------------------------------------------- taking a weapon

void Interactive::TakeWeapon(SceneObject& weapon, int handSlot) {
  // Two limits: kHandSlots guards the fixed points table below, and objHand.size() guards the
  // scene-set list, which may be shorter.
  if (handSlot < 0 || handSlot >= kHandSlots || handSlot >= static_cast<int>(objHand.size())) {
    Log::Error("Interactive: objHand has no slot " + std::to_string(handSlot) + " (" +
               std::to_string(objHand.size()) + " entries); '" + weapon.name() + "' is not taken");
    return;
  }
  const auto slot = static_cast<size_t>(handSlot);
  // Selection 0 means empty hands, so the slots are shifted by one: the shotgun is objHand[2] and
  // selection 3. pointHand and iconGunSlot use the shifted number.
  const int selection = handSlot + 1;

  // 1. A weapon of the same kind already in the slot is pushed out.
  if (SceneObject* old = objHand[slot].get()) {
    // The old weapon has to leave before the slot is overwritten; otherwise it would stay attached
    // to the parent point with no slot referring to it.
    DropItem(*old);
    objHand[slot].reset();
  }

  // 2. Store it and bind it to the hub.
  objHand[slot] = &weapon;
  IItem* item = weapon.GetComponent<IItem>();
  if (item) item->ObjectPickUp(*this);
  else Log::Error("Interactive: the weapon '" + weapon.name() + "' carries no IItem; it cannot be used");

  // 3. Hang it on its parent point.
  const Ref<Transform>* points[kHandSlots] = {&pointItemMellee, &pointItemPistol, &pointItemShotgun,
                                              &pointItemRifle, &pointItemTnt};
  if (Transform* point = points[slot]->get()) {
    weapon.transform().SetParent(point, true);
    weapon.transform().SetLocalPosition(Vector3::zero());
    weapon.transform().SetRotation(point->rotation());
  } else {
    Log::Error("Interactive: the parent point of hand slot " + std::to_string(handSlot) + " is not set");
  }

  // 4. Out of the ray's sight; its icon shows.
  weapon.SetLayer(Layers::Hand);
  // ButtonDrop and DropItem restore both the layer and the "Inter" tag, which makes the weapon
  // loot again.
  weapon.SetTag("Untagged");
  SetEntryActive(iconGunSlot, selection, true, "iconGunSlot");
  isButtonClick = false;

  // 5. In hand at once when its slot is the selection; otherwise kept out of sight.
  if (currentSlot == selection) {
    // Needed when a weapon replaces one of its own kind that is in hand: currentItem and
    // objCurrentHand would otherwise still refer to the weapon just pushed out.
    currentItem = Ref<IItem>(item);
    if (item) item->ObjectInteractive();
    objCurrentHand = &weapon;
  } else {
    SetEntryActive(pointHand, selection, false, "pointHand");
  }

  // 6.
  ShowButton(kBtnInteract, false);
  PlayOneShot(clipPickUp);
}

// ---------------------------------------------------------------- selecting

void Interactive::SelectItem(int slotIndex) {
  // Every selection starts from nothing in hand.
  for (const Ref<SceneObject>& p : pointHand)
    if (p) p->SetActive(false);
  // Set before any branch, so an early return below (empty slot, no bandage, no aloe) leaves the
  // player with nothing in hand and not with the former selection.
  currentSlot = kSlotNothing;
  currentItem.reset();
  objCurrentHand.reset();
  SetText(txtNumBullet, "");
  if (spHitCenter) spHitCenter->sprite = spHitCenterDefault;
  // Dismount is spared because a seated player must still be able to stand up after changing the
  // selection.
  for (int i = 0; i < kButtonCount; ++i)
    if (i != kBtnDismount) ShowButton(i, false);
  // With an object carried, ButtonDrag takes its letting-go branch, so changing the selection also
  // releases what is carried.
  if (isPickUp) ButtonDrag();

  if (slotIndex == 1) {
    currentSlot = kSlotEmptyHands;
    SetEntryActive(pointHand, 0, true, "pointHand");
    // An empty sack has nothing to take out, so the button waits until the ray meets something
    // that fits.
    if (currentNumSack > 0) ShowButton(kBtnSack, true);
  } else if (slotIndex >= 2 && slotIndex <= 6) {
    // Requests 2 to 6 map to the five slots: 3 gives handSlot 1 and selection 2, the revolver.
    const int handSlot = slotIndex - 2;
    if (handSlot >= static_cast<int>(objHand.size())) {
      Log::Error("Interactive: objHand has no slot " + std::to_string(handSlot) + "; nothing is selected");
      return;
    }
    SceneObject* weapon = objHand[static_cast<size_t>(handSlot)].get();
    if (!weapon) return;
    const int selection = handSlot + 1;
    currentSlot = static_cast<int8_t>(selection);
    SetEntryActive(pointHand, selection, true, "pointHand");
    IItem* item = weapon->GetComponent<IItem>();
    currentItem = Ref<IItem>(item);
    if (item) item->ObjectInteractive();
    objCurrentHand = weapon;
    switch (selection) {
      case 1:  // melee
        ShowButton(kBtnAttack, true);
        ShowButton(kBtnDrop, true);
        break;
      case 2:  // revolver
      case 3:  // shotgun
      case 4:  // rifle
        ShowButton(kBtnReload, true);
        ShowButton(kBtnDrop, true);
        break;
      default:  // dynamite
        ShowButton(kBtnDrop, true);
        break;
    }
    // Dynamite (5) is taken in hand without this sound.
    if (selection != 5) PlayOneShot(clipGunTake);
  } else if (slotIndex == 7) {
    // Bandages and aloe are counts, not objects in objHand, so a count of zero is what refuses the
    // selection. currentItem stays empty for both.
    if (numBandage <= 0) return;
    currentSlot = kSlotBandage;
    ShowButton(kBtnAttack, true);
    SetEntryActive(pointHand, kSlotBandage, true, "pointHand");
  } else if (slotIndex == 8) {
    if (numAloe <= 0) return;
    currentSlot = kSlotAloe;
    ShowButton(kBtnAttack, true);
    SetEntryActive(pointHand, kSlotAloe, true, "pointHand");
  }
  // 100 or anything else: nothing in hand.
}

// ---------------------------------------------------------------- dropping

void Interactive::ButtonDrop() {
  // objCurrentHand is set for weapons alone, so with bandage, aloe or empty hands selected there
  // is nothing to drop.
  SceneObject* item = objCurrentHand.get();
  if (!item) return;

  // 1.
  objCurrentHand.reset();
  // Detached before it is placed, so that it no longer follows the hand.
  item->transform().SetParent(nullptr, true);
  if (poinDrop) item->transform().SetPositionAndRotation(poinDrop->position(), poinDrop->rotation());
  else Log::Warning("Interactive: poinDrop is not set; the item drops where it is");

  // 2.
  MakeLoose(*item);
  if (poinDrop) Push(*item, poinDrop->forward() * kDropImpulse);
  item->SetLayer(Layers::Interactive);
  item->SetTag("Inter");

  // 3.
  if (IItem* ii = item->GetComponent<IItem>()) ii->ObjectDeactivate();
  currentItem.reset();
  SetText(txtNumBullet, "");
  if (spHitCenter) spHitCenter->sprite = spHitCenterDefault;

  // 4. The hand slot is the selection's; checked, since the selection is only a number.
  const int handSlot = currentSlot - 1;
  if (handSlot >= 0 && handSlot < kHandSlots && handSlot < static_cast<int>(objHand.size())) {
    objHand[static_cast<size_t>(handSlot)].reset();
  } else {
    Log::Error("Interactive.ButtonDrop: selection " + std::to_string(currentSlot) +
               " is no hand slot; no slot was emptied");
  }
  // Must run before currentSlot is reset: with kSlotNothing the index would be 100, which an
  // 8-entry list rejects, and the icon would stay on.
  SetEntryActive(iconGunSlot, currentSlot, false, "iconGunSlot");
  currentSlot = kSlotNothing;
  ShowButton(kBtnDrop, false);
  ShowButton(kBtnDrag, false);
  ShowButton(kBtnFix, false);
  ShowButton(kBtnAttack, false);
  for (const Ref<SceneObject>& a : arms)
    if (a) a->SetActive(false);
  PlayOneShot(clipDrop);
}

// Used by TakeWeapon for the weapon being replaced. Unlike ButtonDrop it leaves objHand,
// currentSlot and currentItem alone, because the caller refills them, and it keeps the weapon's
// rotation.
void Interactive::DropItem(SceneObject& item) {
  item.transform().SetParent(nullptr, true);
  MakeLoose(item);
  if (poinDrop) {
    item.transform().SetPosition(poinDrop->position());
    Push(item, poinDrop->forward() * kReplacedDropImpulse);
  } else {
    Log::Warning("Interactive: poinDrop is not set; the replaced weapon drops where it is");
  }
  item.SetLayer(Layers::Interactive);
  item.SetTag("Inter");
  if (IItem* ii = item.GetComponent<IItem>()) ii->ObjectDeactivate();
  PlayOneShot(clipDrop);
}

// ---------------------------------------------------------------- carrying

void Interactive::ButtonDrag() {
  // The button is a toggle: with something carried it lets go whatever the ray meets, and
  // otherwise it picks up the object under the ray.
  if (objPickup && isPickUp) {
    ShowButton(kBtnFix, false);
    ShowButton(kBtnDrag, false);
    isPickUp = false;
    objPickup.reset();
    isButtonClick = false;
    if (ObjectPickUp* carrier = Carrier()) carrier->Letgo();
    return;
  }
  SceneObject* hit = hitObject.get();
  if (!hit) return;
  if (IsLooseTag(*hit)) {
    // A turret is switched off while it is carried; ButtonFixed switches it on again once it is
    // fixed to the train.
    if (TurrellPlayer* turret = hit->GetComponent<TurrellPlayer>()) turret->TurrelOff();
    // The hub counts the object as carried even when the carrier refuses it (within its delay).
    ShowButton(kBtnFix, true);
    isPickUp = true;
    objPickup = hit;
    if (ObjectPickUp* carrier = Carrier()) carrier->Pickup(*hit);
  } else if (hit->CompareTag("Horse")) {
    ShowButton(kBtnFix, true);
    isPickUp = true;
    objPickup = hit;
    // Horses go through their own carrier call, but the hub's state is the same, so letting go
    // needs no separate case.
    if (ObjectPickUp* carrier = Carrier()) carrier->PickupHorse(*hit);
  }
}

void Interactive::ButtonFixed() {
  if (!isPickUp) return;
  // Riders inside the locomotive's trigger are its children; only those can be fixed onto the train.
  SceneObject* loco = scene().FindWithTag("Loco");
  SceneObject* carried = objPickup.get();
  // Off the train the press is ignored and the object stays carried. IsChildOf checks the
  // hierarchy, so being near the locomotive is not enough.
  if (!loco || !carried || !carried->transform().IsChildOf(loco->transform())) return;
  if (TurrellPlayer* turret = carried->GetComponent<TurrellPlayer>()) turret->TurrelOn();
  ShowButton(kBtnFix, false);
  ShowButton(kBtnDrag, false);
  if (ObjectPickUp* carrier = Carrier()) carrier->ObjectFixed();
  PlayOneShot(clipFix);
  isPickUp = false;
}

void Interactive::RepeatButtonStatus() {
  ShowButton(kBtnFix, false);
  ShowButton(kBtnDrag, false);
}

// ---------------------------------------------------------------- the sack

void Interactive::ButtonSack() {
  // The ray decides the direction: no object under it takes the top one out, a loose object goes
  // in, and anything else, such as a horse, is ignored.
  SceneObject* hit = hitObject.get();
  if (!hit) {
    DropItemSack();
    return;
  }
  if (!IsLooseTag(*hit)) return;
  ShowButton(kBtnSack, true);
  hit->transform().SetParent(nullptr, true);
  PickupItem(*hit);
  PlayOneShot(clipSack);
}

void Interactive::PickupItem(SceneObject& item) {
  // A full sack refuses without a word; the object stays where it is, already unparented.
  if (static_cast<int>(objKarman.size()) >= maxItems) return;
  objKarman.emplace_back(&item);
  if (poinPickUp) item.transform().SetPosition(poinPickUp->position());
  // The stored object stays alive but switched off; the sack holds a reference, not a copy.
  item.SetActive(false);
  if (Rigidbody* rb = item.GetComponent<Rigidbody>()) rb->SetIsKinematic(false);
  ++currentNumSack;
  SetText(txtNumItem, Format("{0}/{1}", currentNumSack, maxItems));
  ShowButton(kBtnSack, true);
  ShowButton(kBtnDrag, false);
  PlayOneShot(clipSack);
}

void Interactive::DropItemSack() {
  if (objKarman.empty()) return;
  // Last in, first out: after a crate and then a bot go in, the bot comes out first.
  Ref<SceneObject> top = objKarman.back();
  objKarman.pop_back();
  // Lowered together with the pop, before the null test, so that the count still matches the list
  // when the stored object has been destroyed.
  --currentNumSack;
  SetText(txtNumItem, Format("{0}/{1}", currentNumSack, maxItems));
  if (currentNumSack <= 0) ShowButton(kBtnSack, false);
  SceneObject* item = top.get();
  if (!item) {
    Log::Warning("Interactive: an object in the sack was destroyed; nothing came out");
    return;
  }
  if (poinPickUp) item->transform().SetPosition(poinPickUp->position());
  Rigidbody* rb = item->GetComponent<Rigidbody>();
  if (rb) rb->SetUseGravity(true);
  // Switched on before the impulse, so that the push acts on a body that is back in the scene.
  item->SetActive(true);
  if (rb && poinPickUp) rb->AddForce(poinPickUp->forward() * kSackOutImpulse, ForceMode::Impulse);
  ShowButton(kBtnDrop, false);
  ShowButton(kBtnDrag, false);
  ShowButton(kBtnFix, false);
  PlayOneShot(clipSack);
}

}  // namespace dl
