// The hub's set-up, per-frame order, interaction ray, act table, pick-ups and mounting.
#include "game/player/Interactive.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/activities/AptekaShop.h"
#include "game/activities/BagMoney.h"
#include "game/activities/GunShop.h"
#include "game/activities/TriggerTraiding.h"
#include "game/enemies/FinalBattle.h"
#include "game/line/Horse.h"
#include "game/meta/PrefsKeys.h"
#include "game/player/ThirdPersonController.h"
#include "game/weapons/Axe.h"
#include "game/weapons/DinamiteStart.h"
#include "game/weapons/Revolver.h"
#include "game/weapons/Rifle.h"
#include "game/weapons/Shotgun.h"

namespace dl {

namespace {
// Turns what the view ray meets into context buttons and, when asked, into an act. OnUpdate casts
// the ray once a frame, keeps the result in hitObject and then lets RunActTable act on that same
// object, so the cast has to come first. A press of the interact button just sets the latch
// isButtonClick; the act runs in the next pass of the table, and most acts clear the latch
// themselves. Each pick-up destroys its object, raises a counter and refreshes its text. The
// latch, hitObject and currentSlot are shared with the hand and sack code.
bool IsPickUpTag(const SceneObject& o) {
  return o.CompareTag("Bandage") || o.CompareTag("Aloe") || o.CompareTag("Money") || o.CompareTag("Bond") ||
         o.CompareTag("Ammo1") || o.CompareTag("Ammo2") || o.CompareTag("Ammo3");
}
}  // namespace

// ---------------------------------------------------------------- lifecycle

void Interactive::OnCreate() { Player = scene().FindObjectOfType<ThirdPersonController>(); }

// Wires each context button to its handler by position. A wrong array size is logged but does not
// stop the wiring.
void Interactive::OnEnable() {
  if (static_cast<int>(objInfoButton.size()) != kButtonCount)
    Log::Error("Interactive: objInfoButton holds " + std::to_string(objInfoButton.size()) +
               " buttons, 8 expected (interact, sack, reload, drag, fix, attack, dismount, drop)");
  // The order has to match the kBtn indexes in the header, because the loop below pairs handler i
  // with button i. Swapping two entries would make a button do another button's work.
  void (Interactive::*handlers[kButtonCount])() = {
      &Interactive::ButtonClick, &Interactive::ButtonSack,      &Interactive::ButtonReload,
      &Interactive::ButtonDrag,  &Interactive::ButtonFixed,     &Interactive::BulletAttack,
      &Interactive::ButtonLocoStandUp, &Interactive::ButtonDrop};
  // Both bounds are needed: with 6 buttons in the scene, handlers 0 to 5 are attached, and
  // dismount and drop get none.
  for (int i = 0; i < kButtonCount && i < static_cast<int>(objInfoButton.size()); ++i) {
    Button* b = objInfoButton[static_cast<size_t>(i)].get();
    if (!b) {
      Log::Warning("Interactive: context button [" + std::to_string(i) + "] is missing; it gets no listener");
      continue;
    }
    // The lambda copies fn, so each listener keeps its own handler after the loop moves on. The
    // last argument registers the hub as owner, which is what OnDisable removes by.
    auto fn = handlers[i];
    b->onClick.AddListener([this, fn] { (this->*fn)(); }, this);
  }
}

// Undoes OnEnable. Without it, switching the hub off and on would add a second listener, and one
// press would run the handler twice.
void Interactive::OnDisable() {
  for (auto& b : objInfoButton)
    if (b) b->onClick.RemoveListeners(this);
}

void Interactive::OnStart() {
  if (sliderAddHeal) {
    sliderAddHeal->SetMaxValue(targetScore);
    sliderAddHeal->SetValue(targetScore);
  }
  // The chosen character's heal stat is written in the creation phase but has no effect: the hub
  // overwrites it here and nothing reads it.
  numAddHeal = 1.5f;
  // A run starts at full health, so numLifeMax must hold its final value before this point.
  numLife = numLifeMax;
  if (sliderHeal) {
    sliderHeal->SetMaxValue(numLifeMax);
    sliderHeal->SetValue(numLifeMax);
  }
  SetText(scoreTextMoney, std::to_string(scoreMoney) + "$");
}

// The buttons are hidden on the change from hit to no hit, tracked by wasHit, and not on each
// empty frame. The result of RunActTable can be ignored because it is the last step.
void Interactive::OnUpdate() {
  RegenerationControl();

  SceneObject* hit = RaycastInteractive();
  // Stored for the button handlers as well: ButtonDrag and ButtonSack act on this object and cast
  // no ray of their own.
  hitObject = hit;
  if (!hit && wasHit) {
    HideHitButtons();
    wasHit = false;
  } else if (hit) {
    wasHit = true;
  }

  // isPickUp must not outlive the carried object, since HideHitButtons keeps the drag button shown
  // for as long as it is set.
  if (isPickUp && !objPickup) isPickUp = false;

  RunActTable();
}

// ---------------------------------------------------------------- the interaction ray

SceneObject* Interactive::RaycastInteractive() {
  RaycastHit hit;
  if (!Physics::Raycast(transform().position(), transform().forward(), hit, rayDistance, interactLayers))
    return nullptr;
  // The object of the body owning the collider: a child collider of a crate answers for the crate.
  SceneObject* obj = hit.hitObject();
  // A collider that yields no object counts as no hit.
  if (!obj) return nullptr;

  // Turns the crosshair to the hit colour. HideHitButtons turns it back, once the ray has lost its
  // object.
  auto recognised = [this] {
    if (spHitCenter) spHitCenter->color = _visibleColor;
  };
  // Empty hands is selection 0, which is not the same as kSlotNothing (100). After a weapon is
  // dropped the selection is 100, so the sack is not offered until empty hands are chosen.
  const bool emptyHands = currentSlot == kSlotEmptyHands;
  // The first match wins, so tags come before the shop components: a display tagged "Inter" would
  // be handled as loot and would not fill the shop panel.
  if (obj->CompareTag("Inter")) {
    recognised();
    ShowButton(kBtnInteract, true);
    ShowButton(kBtnDrag, true);
    if (emptyHands) ShowButton(kBtnSack, true);
  } else if (obj->CompareTag("Props")) {
    // No interact button here, as the act table has no act for this tag.
    recognised();
    ShowButton(kBtnDrag, true);
    if (emptyHands) ShowButton(kBtnSack, true);
  } else if (obj->CompareTag("Horse")) {
    recognised();
    ShowButton(kBtnDrag, true);
    ShowButton(kBtnInteract, true);
  } else if (obj->CompareTag("Car")) {
    recognised();
    ShowButton(kBtnInteract, true);
  } else if (obj->CompareTag("Bot")) {
    recognised();
    ShowButton(kBtnDrag, true);
    if (emptyHands) ShowButton(kBtnSack, true);
  } else if (IsPickUpTag(*obj)) {
    recognised();
    ShowButton(kBtnInteract, true);
  } else if (obj->GetComponent<TriggerTraiding>()) {
    // The three shop branches differ in the component tested and in the name table passed on; the
    // panel itself is filled by HandleShopInteraction.
    recognised();
    ShowButton(kBtnInteract, true);
    HandleShopInteraction(obj->transform(), _numTraid, txtObjsTraid, scoreMoney);
  } else if (obj->GetComponent<GunShop>()) {
    recognised();
    ShowButton(kBtnInteract, true);
    HandleShopInteraction(obj->transform(), _numTraid, txtObjsMarket, scoreMoney);
  } else if (obj->GetComponent<AptekaShop>()) {
    recognised();
    ShowButton(kBtnInteract, true);
    HandleShopInteraction(obj->transform(), _numTraid, txtObjsApteka, scoreMoney);
  } else {
    // An unrecognised object is reported as no hit, so OnUpdate hides the buttons just as it does
    // when the ray meets nothing.
    return nullptr;
  }
  return obj;
}

void Interactive::HideHitButtons() {
  SetText(txtNameObjShop, "");
  SetText(txtSummBuy, "");
  SetTextShown(txtNotMoney, false);
  ShowButton(kBtnInteract, false);
  // While something is carried this button is the way to let go, so it stays although the ray has
  // lost its target.
  if (!isPickUp) ShowButton(kBtnDrag, false);
  // With empty hands and 2 objects in the sack the button stays, because pressing it with no
  // object under the ray takes the top one out.
  if (currentSlot == kSlotEmptyHands && currentNumSack <= 0) ShowButton(kBtnSack, false);
  if (spHitCenter) spHitCenter->color = _hiddenColor;
}

// ---------------------------------------------------------------- the act table

bool Interactive::RunActTable() {
  // The button latch and the key are equal here. A frame with neither goes to the buy indicator
  // and performs no act.
  const bool asked = isButtonClick || Input::GetKeyDown(KeyCode::E);
  SceneObject* obj = hitObject.get();
  if (!asked) {
    ActiveTraid();
    return true;
  }
  // A press on nothing is dropped at once. Were the latch kept, it would fire on whatever object
  // the ray met later.
  if (!obj) {
    isButtonClick = false;
    ActiveTraid();
    return true;
  }
  // The weapon tests come before every tag test: a dropped weapon tagged "Inter" is taken into its slot.
  if (obj->GetComponent<Axe>()) {
    TakeWeapon(*obj, 0);
  } else if (obj->GetComponent<Revolver>()) {
    TakeWeapon(*obj, 1);
  } else if (obj->GetComponent<Shotgun>()) {
    TakeWeapon(*obj, 2);
  } else if (obj->GetComponent<Rifle>()) {
    TakeWeapon(*obj, 3);
  } else if (obj->GetComponent<DinamiteStart>()) {
    TakeWeapon(*obj, 4);
  } else if (obj->CompareTag("Car")) {
    Mount(*obj);
  } else if (Horse* horse = obj->GetComponent<Horse>()) {
    // A horse on the train, carried or fixed cannot be mounted; the latch stays set and the frame's work
    // ends here (no buy-indicator step either).
    Rigidbody* body = obj->GetComponent<Rigidbody>();
    // A horse without a Rigidbody passes the second test and is judged by loco alone.
    if (horse->loco != 0 || (body && !body->useGravity())) return false;
    if (!_Sedlo) {
      Log::Error("Interactive: _Sedlo is not set; the horse cannot be mounted");
      isButtonClick = false;
      return true;
    }
    // The seat is the saddle object, not the horse under the ray, so objCar refers to the saddle
    // and ButtonLocoStandUp looks for ICar there.
    Mount(*_Sedlo);
  } else if (BagMoney* bag = obj->GetComponent<BagMoney>()) {
    // The ray recognises money by its tag, but the act goes by the component: a "Money" object
    // without BagMoney matches nothing here and falls through to the last branch.
    bag->GetMoney();
    isButtonClick = false;
    PlayOneShot(clipMoney);
  } else if (obj->CompareTag("Bond")) {
    TakeBond(*obj);
  } else if (obj->CompareTag("Bandage")) {
    TakeBandage(*obj);
  } else if (obj->CompareTag("Aloe")) {
    TakeAloe(*obj);
  } else if (obj->CompareTag("Ammo1") || obj->CompareTag("Ammo2") || obj->CompareTag("Ammo3")) {
    TakeAmmoBox(*obj);
  } else {
    // No act for this object (a "Props" crate, loot, a display): the latch stays set.
    ActiveTraid();
  }
  return true;
}

// ---------------------------------------------------------------- mounting

void Interactive::Mount(SceneObject& seat) {
  // Cleared before the ICar test, so a seat without one is reported once per press and not again
  // on each frame.
  isButtonClick = false;
  ICar* car = seat.GetComponent<ICar>();
  if (!car) {
    Log::Error("Interactive: the seat '" + seat.name() + "' carries no ICar; the player is not seated");
    return;
  }
  objCar = &seat;
  car->CarSiteDown();
  // The seat may refuse (a saddle on a kinematic horse); the hub counts the player as seated anyway.
  isCar = true;
  ShowButton(kBtnDismount, true);
  PlayOneShot(clipCar);
}

// The seated state is cleared even when the seat object is gone; otherwise the player would stay
// seated with nothing to leave.
void Interactive::ButtonLocoStandUp() {
  if (!isCar) return;
  if (objCar) {
    if (ICar* car = objCar->GetComponent<ICar>()) car->CarStandUp();
  } else {
    Log::Warning("Interactive: the seat is gone; standing up without it");
  }
  objCar.reset();
  isCar = false;
  isButtonClick = false;
  ShowButton(kBtnDismount, false);
}

// ---------------------------------------------------------------- pick-ups

void Interactive::TakeBond(SceneObject& bond) {
  scene().Destroy(&bond);
  ++numBond;
  SetText(textNumBond, std::to_string(numBond));
  // The stored wallet counts every bond ever taken; numBond only this run's.
  Prefs::SetInt(PrefsKeys::Bond, Prefs::GetInt(PrefsKeys::Bond, 0) + 1);
  isButtonClick = false;
  PlayOneShot(clipBond);
}

void Interactive::TakeBandage(SceneObject& bandage) {
  scene().Destroy(&bandage);
  ++numBandage;
  SetText(textNumBandage, std::to_string(numBandage));
  // The icon is switched on with each bandage taken, so the first one makes it appear and later
  // ones change nothing.
  SetEntryActive(iconGunSlot, kSlotBandage, true, "iconGunSlot");
  ShowButton(kBtnInteract, false);
  isButtonClick = false;
  PlayOneShot(clipPickUp);
}

void Interactive::TakeAloe(SceneObject& aloe) {
  // After this call the method works on the hub's own fields and does not touch the object again.
  scene().Destroy(&aloe);
  ++numAloe;
  SetText(textNumAloe, std::to_string(numAloe));
  SetEntryActive(iconGunSlot, kSlotAloe, true, "iconGunSlot");
  ShowButton(kBtnInteract, false);
  isButtonClick = false;
  PlayOneShot(clipPickUp);
}

// Raises one of three reserves by kAmmoPerBox. The two indexes name the same gun in two lists and
// differ by one: for "Ammo2" the shotgun is objHand[2] but selection 3. Any tag other than the
// first two counts as rifle ammunition, so callers must pass a tagged box.
void Interactive::TakeAmmoBox(SceneObject& box) {
  int handSlot = -1;  // objHand index of the gun whose reserve grows
  int selection = 0;  // currentSlot of that gun
  if (box.CompareTag("Ammo1")) {
    currentAmmoTotalRevolver += kAmmoPerBox;
    handSlot = 1;
    selection = 2;
  } else if (box.CompareTag("Ammo2")) {
    currentAmmoTotalShotgun += kAmmoPerBox;
    handSlot = 2;
    selection = 3;
  } else {
    currentAmmoTotalRifle += kAmmoPerBox;
    handSlot = 3;
    selection = 4;
  }
  scene().Destroy(&box);
  // The text is refreshed when the matching gun is the selection. With the rifle selected (4), a
  // revolver box adds 24 to its reserve and leaves the text alone.
  if (currentSlot == selection) {
    if (handSlot >= static_cast<int>(objHand.size())) {
      Log::Error("Interactive: objHand has no slot " + std::to_string(handSlot) + "; ammunition text not refreshed");
    } else if (SceneObject* gun = objHand[static_cast<size_t>(handSlot)].get()) {
      if (IItem* item = gun->GetComponent<IItem>()) item->UpdateAmmoUI();
    }
  }
  ShowButton(kBtnInteract, false);
  isButtonClick = false;
  PlayOneShot(clipBulletBox);
}

// ---------------------------------------------------------------- buttons and entry points

void Interactive::ButtonClick() {
  // Just sets the latch; RunActTable does the work from OnUpdate, so button and key share one
  // path. At the bridge the turn happens here, at once.
  isButtonClick = true;
  if (isBridge) {
    if (_FinalBattle) _FinalBattle->TurnBridge();
    else Log::Warning("Interactive: isBridge is set but _FinalBattle is not");
  }
}

void Interactive::ButtonClickFalse() { isButtonClick = false; }

void Interactive::ButtonReload() {
  if (IItem* item = currentItem.get()) item->ReloadGun();
}

// With bandage or aloe selected currentItem is empty, so this does nothing even though the attack
// button is shown for them.
void Interactive::BulletAttack() {
  if (IItem* item = currentItem.get()) item->Shooting();
}

void Interactive::LoadTrain(int num) {
  // The train number comes from the run-start unlocks and the scene's list: check it, never trust it.
  if (num < 0 || num >= static_cast<int>(locos.size())) {
    Log::Error("Interactive.LoadTrain: train " + std::to_string(num) + " is out of range (locos holds " +
               std::to_string(locos.size()) + "); loco unchanged");
    return;
  }
  loco = locos[static_cast<size_t>(num)];
}

void Interactive::OpenBankSound() { PlayOneShot(clipBankOpen); }

// ---------------------------------------------------------------- helpers

void Interactive::ShowButton(int index, bool shown) {
  // The button array is scene data: a short one is logged and the button skipped.
  if (index < 0 || index >= static_cast<int>(objInfoButton.size())) {
    Log::Error("Interactive: context button [" + std::to_string(index) + "] is out of range (objInfoButton holds " +
               std::to_string(objInfoButton.size()) + ")");
    return;
  }
  Button* b = objInfoButton[static_cast<size_t>(index)].get();
  // An empty entry is passed over without a log line here; OnEnable has already warned about it.
  if (!b) return;
  if (Image* img = b->image()) img->SetEnabled(shown);
}

// Unlike ShowButton this logs nothing: a bad index or an empty entry simply reads as not shown.
bool Interactive::IsButtonShown(int index) const {
  if (index < 0 || index >= static_cast<int>(objInfoButton.size())) return false;
  Button* b = objInfoButton[static_cast<size_t>(index)].get();
  if (!b) return false;
  return b->IsShown();
}

// A bad index is logged, while an empty entry inside the list is skipped silently. listName serves
// the log line alone.
void Interactive::SetEntryActive(const std::vector<Ref<SceneObject>>& list, int index, bool active,
                                 std::string_view listName) {
  if (index < 0 || index >= static_cast<int>(list.size())) {
    Log::Error("Interactive: " + std::string(listName) + "[" + std::to_string(index) + "] is out of range (" +
               std::to_string(list.size()) + " entries)");
    return;
  }
  if (SceneObject* o = list[static_cast<size_t>(index)].get()) o->SetActive(active);
}

void Interactive::SetTextShown(const Ref<Text>& text, bool shown) {
  if (Text* t = text.get()) t->SetEnabled(shown);
}

void Interactive::SetText(const Ref<Text>& text, std::string_view value) {
  // Copies the characters, so callers may pass a temporary such as the result of std::to_string.
  if (Text* t = text.get()) t->text = std::string(value);
}

void Interactive::PlayOneShot(const AudioClipRef& clip) {
  if (sound && clip) sound->PlayOneShot(clip);
}

}  // namespace dl
