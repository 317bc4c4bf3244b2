// Interactive: the player's interaction hub, one per game scene, on the player's view object. Its position
// and forward aim the interaction ray. Every frame, in this order: regeneration control, the ray (which only
// ever shows context buttons), forgetting a carried object that was destroyed, then the act table (key E or
// the interact latch). It owns health, money, bonds, bandage and aloe counts, the three ammunition reserves,
// the five hand slots, the carried object and the sack, and lends its camera, audio source, buttons and
// texts to the weapons it takes in.
//
// The class is split by topic: Interactive.cpp (set-up, per frame, ray, acts, pick-ups, mounting),
// InteractiveHands.cpp (hand slots, selecting, dropping, carrying, the sack) and InteractiveHealth.cpp
// (health, healing, money, the shop panel and hold-to-buy).
//
// Context buttons (objInfoButton): [0] interact, [1] sack, [2] reload, [3] drag or let go, [4] fix,
// [5] attack or use, [6] dismount, [7] drop. A button is shown or hidden by enabling its image, never by
// switching its object. Indexes into the scene-set arrays are checked: a bad one is logged and skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Sprite.h"
#include "game/player/Contracts.h"

namespace dl {

class SceneObject;
class Transform;
class Button;
class Text;
class Slider;
class Image;
class Camera;
class AudioSource;
class AudioClip;

class FinalBattle;
class ThirdPersonController;

class Interactive : public Behaviour {
 public:
  // Context button indexes.
  static constexpr int kBtnInteract = 0;
  static constexpr int kBtnSack = 1;
  static constexpr int kBtnReload = 2;
  static constexpr int kBtnDrag = 3;
  static constexpr int kBtnFix = 4;
  static constexpr int kBtnAttack = 5;
  static constexpr int kBtnDismount = 6;
  static constexpr int kBtnDrop = 7;
  static constexpr int kButtonCount = 8;
  // Selection values of currentSlot besides 1..5 (the hand slots).
  static constexpr int kSlotEmptyHands = 0;
  static constexpr int kSlotBandage = 6;
  static constexpr int kSlotAloe = 7;
  static constexpr int kSlotNothing = 100;
  static constexpr int kAmmoPerBox = 24;

  // ---- data, in declared order ----
  Ref<FinalBattle> _FinalBattle;
  bool isBridge = false;
  Ref<SceneObject> parrentGame2;
  Ref<SceneObject> parrentGame;
  Ref<SceneObject> loco;
  std::vector<Ref<SceneObject>> locos;
  Ref<SceneObject> _Sedlo;
  Ref<SceneObject> hitObject;
  std::vector<Ref<Button>> btnBank;  // 3
  Ref<SceneObject> objBtnCode;

  // shop panel and hold-to-buy
  bool isNotTraid = false;
  Ref<Text> txtNotMoney;
  Ref<Text> txtNameObjShop;
  std::vector<Ref<Text>> txtObjsTraid;   // name table for TriggerTraiding, indexed by item number
  std::vector<Ref<Text>> txtObjsMarket;  // name table for GunShop
  std::vector<Ref<Text>> txtObjsApteka;  // name table for AptekaShop
  Ref<Text> txtSummBuy;
  int amountSummTraid = 0;
  int _numTraid = 0;
  bool isActive = false;
  Ref<ITraid> _Market;
  bool isNear = false;
  Ref<Image> fillImage;
  float fillDuration = 1.0f;
  RoutineHandle fillCoroutine;

  int scoreMoney = 0;
  Ref<Text> scoreTextMoney;
  int numBond = 0;
  Ref<Text> textNumBond;
  bool wasHit = false;
  std::vector<Ref<Button>> objInfoButton;  // 8, see the indexes above
  int currentAmmoTotalRevolver = 0;
  int currentAmmoTotalShotgun = 0;
  int currentAmmoTotalRifle = 0;
  Ref<IItem> currentItem;
  Ref<ThirdPersonController> Player;
  bool isPause = false;
  Color _visibleColor{0, 1, 0, 1};
  Color _hiddenColor{1, 1, 1, 1};
  std::optional<Sprite> spHitCenterDefault;
  Ref<Image> spHitCenter;
  Ref<Text> txtNumBullet;

  // health
  Ref<Slider> sliderHeal;
  float numLife = 0;
  float numLifeMax = 0;
  float numAddHeal = 0;
  float numAmountRegeneration = 0;
  RoutineHandle regenerationCoroutine;

  std::vector<Ref<SceneObject>> pointHand;    // 8: [0] empty hands, [1..5] hand slots, [6] bandage, [7] aloe
  std::vector<Ref<SceneObject>> iconGunSlot;  // 8: [1..5] hand slots, [6] bandage, [7] aloe
  int8_t currentSlot = kSlotNothing;
  Ref<Text> textNumBandage;
  Ref<Text> textNumAloe;
  int numBandage = 0;
  int numAloe = 0;
  Ref<SceneObject> objCurrentHand;
  std::vector<Ref<SceneObject>> objHand;  // 5: [0] melee, [1] revolver, [2] shotgun, [3] rifle, [4] dynamite
  Ref<Transform> pointItemMellee;
  Ref<Transform> pointItemPistol;
  Ref<Transform> pointItemShotgun;
  Ref<Transform> pointItemRifle;
  Ref<Transform> pointItemTnt;
  float rayDistance = 2.3f;
  LayerMask interactLayers = 0;
  bool isButtonClick = false;
  Ref<AudioSource> sound;
  std::shared_ptr<AudioClip> clipPickUp;
  std::shared_ptr<AudioClip> clipBulletBox;
  std::shared_ptr<AudioClip> clipGunTake;
  std::shared_ptr<AudioClip> clipMoney;
  std::shared_ptr<AudioClip> clipSack;
  std::shared_ptr<AudioClip> clipDrop;
  std::shared_ptr<AudioClip> clipTraid;
  std::shared_ptr<AudioClip> clipFix;
  std::shared_ptr<AudioClip> clipBond;
  std::shared_ptr<AudioClip> clipCar;
  std::shared_ptr<AudioClip> clipBankOpen;
  bool isCar = false;
  Ref<SceneObject> objCar;
  Ref<Transform> poolBullets;
  Ref<Camera> cam;
  Ref<Transform> pointBullet;
  Ref<Transform> weapointRotAxe;
  Ref<Transform> weapointRotPistol;
  Ref<Transform> weapointRotShotgun;
  Ref<Transform> weapointRotRifle;
  std::vector<Ref<SceneObject>> arms;

  // carrying and the sack
  bool isPickUp = false;
  Ref<SceneObject> objPickup;
  Ref<Transform> poinPickUp;
  Ref<Transform> poinDrop;
  int maxItems = 10;
  int currentNumSack = 0;
  Ref<Text> txtNumItem;
  std::vector<Ref<SceneObject>> objKarman;  // the sack, a stack: back() is the top

  // heal hold
  float scoreAddHeal = 0;
  Ref<Slider> sliderAddHeal;
  Ref<SceneObject> objSlider;
  float targetScore = 1.5f;
  bool isIncreasing = false;
  RoutineHandle scoreCoroutine;
  RoutineHandle healCoroutine;

  // ---- lifecycle (Interactive.cpp) ----
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;

  // ---- ray, acts, pick-ups, mounting (Interactive.cpp) ----
  /// Context button [0]: sets the latch; at the bridge also turns the bridge.
  void ButtonClick();
  void ButtonClickFalse();
  /// Context button [2]: ReloadGun on the item in hand.
  void ButtonReload();
  /// Context button [5]: Shooting on the item in hand.
  void BulletAttack();
  /// Context button [6]: stand up from the seat (only while seated).
  void ButtonLocoStandUp();
  /// loco = locos[num] (a bad index is logged and ignored).
  void LoadTrain(int num);
  void OpenBankSound();
  /// Casts the interaction ray, shows the buttons of what it recognises, returns the recognised object.
  SceneObject* RaycastInteractive();
  /// The result turned to none: hide the hit-dependent buttons and the shop texts, plain crosshair.
  void HideHitButtons();
  /// The act table. Returns false when the frame's work must end at once (a horse that cannot be mounted).
  bool RunActTable();
  /// Mount any seat carrying ICar.
  void Mount(SceneObject& seat);
  void TakeBond(SceneObject& bond);
  void TakeBandage(SceneObject& bandage);
  void TakeAloe(SceneObject& aloe);
  void TakeAmmoBox(SceneObject& box);

  // ---- shared helpers (Interactive.cpp) ----
  /// Shows or hides context button [index] by its image; a bad index or missing button is logged.
  void ShowButton(int index, bool shown);
  bool IsButtonShown(int index) const;
  /// Switches list[index] on or off; a bad index is logged (naming listName) and skipped.
  static void SetEntryActive(const std::vector<Ref<SceneObject>>& list, int index, bool active,
                             std::string_view listName);
  /// Shows or hides a text (its component and object).
  static void SetTextShown(const Ref<Text>& text, bool shown);
  static void SetText(const Ref<Text>& text, std::string_view value);
  /// One-shot on the hub's source; nothing when the source or clip is missing.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip);

  // ---- hand slots, selecting, dropping, carrying, the sack (InteractiveHands.cpp) ----
  /// Act rows 1-5: takes weapon into objHand[handSlot] (0 melee .. 4 dynamite). Hides [0] and plays
  /// clipPickUp itself, so the act table plays nothing more.
  void TakeWeapon(SceneObject& weapon, int handSlot);
  void SelectItem(int slotIndex);
  void ButtonDrop();
  void ButtonDrag();
  void ButtonFixed();
  void ButtonSack();
  void RepeatButtonStatus();
  void DropItem(SceneObject& item);
  void PickupItem(SceneObject& item);
  void DropItemSack();

  // ---- health, healing, money, shop panel, hold-to-buy (InteractiveHealth.cpp) ----
  /// Per-frame step 1: start regeneration below the maximum, stop it at the maximum.
  void RegenerationControl();
  void DisplayHeal(float num, float numDamage);
  void GetMoneyDisplay(int num);
  void OnBandageButtonDown();
  void OnBandageButtonUp();
  void ButtonTraidDown();
  void ButtonTraidUp();
  /// The buy-indicator step (run by the act table on frames without an act).
  void ActiveTraid();
  /// Fills the shop panel from the display under the ray; returns the display's object.
  SceneObject* HandleShopInteraction(Transform& hitTransform, int numTraid,
                                     const std::vector<Ref<Text>>& itemNames, int scoreMoney);
  Routine RegenerationHeal();
  Routine ChangeScoreBandage();
  Routine ChangeScoreAloe();
  Routine IncreaseScoreAloeOverTime();
  Routine FillIndicator(float targetFillAmount);
};

}  // namespace dl
