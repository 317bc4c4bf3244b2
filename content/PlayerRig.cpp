#include "content/PlayerRig.h"

#include <memory>
#include <string>

#include "content/Kit.h"
#include "content/WeaponsRig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camrig/CameraBrain.h"
#include "engine/camrig/VirtualCamera.h"
#include "engine/input/ActionInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/HeadTrigger.h"
#include "game/player/HoldButtonEvents.h"
#include "game/player/Interactive.h"
#include "game/player/ObjectPickUp.h"
#include "game/player/OnScreenInputs.h"
#include "game/player/PlayerController.h"
#include "game/player/ThirdPersonController.h"
#include "game/player/TouchLook.h"
#include "game/player/UIVirtualJoystick.h"
#include "game/weapons/Bandage.h"

namespace dl::content {

namespace {

constexpr float kStickContainer = 420.0f;  // 400 or more: smaller containers make the stick oscillate
constexpr TextStyle kLeft{28, TextAnchor::MiddleLeft};

// The brain sets the lens on a camera of its own object; the view is a child, so it gets the lens here,
// after every frame's updates, and the rig keeps the last word over the screen fitter.
class LensToView final : public Behaviour {
 public:
  LensToView(VirtualCamera& lens, Camera& view) : lens_(&lens), view_(&view) {}
  void OnLateUpdate() override {
    if (lens_ && view_) view_->fieldOfView = lens_->lens.fieldOfView;
  }

 private:
  Ref<VirtualCamera> lens_;
  Ref<Camera> view_;
};

}  // namespace

PlayerRig BuildPlayerRig(Scene& scene, const PlayerRigOptions& options) {
  PlayerRig rig;

  if (options.spawnGround) {
    SceneObject& ground = scene.CreateObject("PlayerGround");
    ground.transform().SetPosition(options.position + Vector3{0, -0.5f, 0});
    ground.AddComponent<BoxCollider>(Vector3{200, 1, 200});
  }

  // ---------------------------------------------------------------- the body
  SceneObject& player = scene.CreateObject("Player");
  rig.player = &player;
  player.SetTag("Player");
  player.SetLayer(Layers::Player);
  player.transform().SetPosition(options.position);
  player.transform().SetEulerAngles({0, options.yaw, 0});
  CharacterController& cc = player.AddComponent<CharacterController>();
  cc.SetCenter({0, 0.9f, 0});
  cc.SetHeight(1.8f);
  cc.SetRadius(0.3f);
  // Loose things (corpses, carried objects let go or fixed) never meet the body's capsule: an enemy killed
  // at arm's length falls forward and would otherwise stay propped against the player.
  Physics::IgnoreLayerCollision(Layers::Player, Layers::Loose);
  AmbrelInputs& inputs = player.AddComponent<AmbrelInputs>();
  rig.inputs = &inputs;
  player.AddComponent<ActionInput>();
  ThirdPersonController& body = player.AddComponent<ThirdPersonController>();
  rig.body = &body;
  body.GroundLayers = options.groundLayers;
  body.sound = &AddSfxSource(player);

  SceneObject& view = Child(player, "ViewPoint", {0, kViewHeight, 0});
  rig.viewPoint = &view;
  body.objPointHead = &view.transform();

  // The hub's object sits in the view point; the brain puts it at the virtual camera's pose each frame. The
  // view itself (the camera) is a child of its own, so a monitor can switch the view off and leave the hub,
  // the hands and the listener running.
  SceneObject& camObj = Child(view, "Main Camera");
  rig.camera = &camObj;
  camObj.AddComponent<CameraBrain>();
  camObj.AddComponent<AudioListener>();
  SceneObject& viewObj = Child(camObj, "View");
  rig.view = &viewObj;
  viewObj.SetTag("MainCamera");
  Camera& camera = viewObj.AddComponent<Camera>();
  camera.farClipPlane = 2000.0f;

  SceneObject& steps = Child(player, "Steps");
  body.soundStep = &AddSfxSource(steps);
  body.singleFootstep = AudioClips::Click("Footstep", 0.04f, 0.6f);
  body.clipJump = AudioClips::Noise("Jump", 0.12f, 0.4f);
  body.clipOver = AudioClips::Sweep("Over", 400, 120, 0.8f);
  body.clipSun = AudioClips::Sweep("Sun", 300, 900, 0.8f);
  SceneObject& overSound = Child(player, "GameOverSound");
  body.soundGameOver = &AddSfxSource(overSound);
  body.clipGameOver = AudioClips::Tone("GameOver", 110, 1.2f, 0.5f, Waveform::Triangle);
  if (auto mixer = AudioSystem::Current().mixer()) body.mainMixer = mixer->FindGroup("SFX");
  if (options.worldRoot) body.parrentGame = &options.worldRoot->gameObject();
  if (options.worldRoot2) body.parrentsGame2 = &options.worldRoot2->gameObject();
  body.camPers = &camObj;
  body.objPlayerCam = &viewObj;

  SceneObject& camDead = Child(player, "CamDead", {0, 3.0f, -3.0f});
  camDead.transform().SetLocalEulerAngles({35, 0, 0});
  camDead.AddComponent<Camera>().depth = 1;
  camDead.SetActive(false);
  body.objCamDead = &camDead;

  // The head has a kinematic body of its own, so its trigger events stay on it and never reach the body
  // (a head leaving the train's trigger must not detach the player).
  SceneObject& head = Child(player, "Head", {0, kViewHeight, 0});
  head.SetTag("Head");
  head.SetLayer(Layers::Player);
  SphereCollider& headShape = head.AddComponent<SphereCollider>();
  headShape.SetRadius(0.3f);
  headShape.SetIsTrigger(true);
  head.AddComponent<Rigidbody>().SetIsKinematic(true);
  HeadTrigger& headTrigger = head.AddComponent<HeadTrigger>();
  headTrigger.sound = &AddSfxSource(head);
  headTrigger.clipDamage = AudioClips::Noise("Damage", 0.2f, 0.6f);
  if (options.worldRoot) headTrigger.parrentGame = options.worldRoot;
  if (options.worldRoot2) headTrigger.parrentGame2 = options.worldRoot2;
  body.head = &head;

  // ---------------------------------------------------------------- the hub
  Interactive& hub = camObj.AddComponent<Interactive>();
  rig.hub = &hub;
  hub.cam = &camera;
  hub.sound = &AddSfxSource(camObj);
  hub.rayDistance = 2.3f;
  hub.interactLayers = Layers::Bit(Layers::Interactive) | Layers::Bit(Layers::Loose) | Layers::Bit(Layers::HorseLoose);
  if (options.worldRoot) hub.parrentGame = &options.worldRoot->gameObject();
  if (options.worldRoot2) hub.parrentGame2 = &options.worldRoot2->gameObject();
  hub.scoreMoney = options.scoreMoney;
  hub.numBond = options.numBond;
  hub.numBandage = options.numBandage;
  hub.numAloe = options.numAloe;
  hub.currentAmmoTotalRevolver = options.ammoRevolver;
  hub.currentAmmoTotalShotgun = options.ammoShotgun;
  hub.currentAmmoTotalRifle = options.ammoRifle;
  hub.numLifeMax = options.numLifeMax;
  hub.numAmountRegeneration = options.numAmountRegeneration;
  hub.clipPickUp = AudioClips::Click("PickUp", 0.05f);
  hub.clipBulletBox = AudioClips::Noise("BulletBox", 0.15f, 0.5f);
  hub.clipGunTake = AudioClips::Click("GunTake", 0.08f);
  hub.clipMoney = AudioClips::Tone("Money", 880, 0.2f, 0.4f);
  hub.clipSack = AudioClips::Noise("Sack", 0.2f, 0.3f);
  hub.clipDrop = AudioClips::Noise("Drop", 0.1f, 0.5f);
  hub.clipTraid = AudioClips::Tone("Traid", 660, 0.3f, 0.4f);
  hub.clipFix = AudioClips::Click("Fix", 0.1f);
  hub.clipBond = AudioClips::Tone("Bond", 1200, 0.2f, 0.4f);
  hub.clipCar = AudioClips::Click("Car", 0.1f);
  hub.clipBankOpen = AudioClips::Sweep("BankOpen", 200, 600, 0.5f);

  // Hand points: [0] empty hands, [1..5] the hand slots with their weapon holder and parent point,
  // [6] bandage, [7] aloe. A weapon's parent point lies under its hand point, so hiding the point hides it.
  const char* handNames[8] = {"HandEmpty", "HandMelee", "HandPistol", "HandShotgun", "HandRifle", "HandTnt",
                              "HandBandage", "HandAloe"};
  for (int i = 0; i < 8; ++i) {
    SceneObject& p = Child(camObj, handNames[i], kHandPoint);
    p.SetActive(false);
    hub.pointHand.push_back(&p);
  }
  auto holder = [&](int hand, const char* holderName, const char* pointName, Ref<Transform>& holderField,
                    Ref<Transform>& pointField) {
    SceneObject& h = Child(*hub.pointHand[static_cast<size_t>(hand)], holderName);
    SceneObject& p = Child(h, pointName);
    if (holderField.get() == nullptr && std::string(holderName) != "HolderTnt") holderField = &h.transform();
    pointField = &p.transform();
  };
  Ref<Transform> noHolder;
  holder(1, "HolderAxe", "PointItemMellee", hub.weapointRotAxe, hub.pointItemMellee);
  hub.weapointRotAxe->SetLocalEulerAngles(kMeleeRest);  // the melee items' rest, where each swing returns
  holder(2, "HolderPistol", "PointItemPistol", hub.weapointRotPistol, hub.pointItemPistol);
  holder(3, "HolderShotgun", "PointItemShotgun", hub.weapointRotShotgun, hub.pointItemShotgun);
  holder(4, "HolderRifle", "PointItemRifle", hub.weapointRotRifle, hub.pointItemRifle);
  hub.pointItemPistol->SetLocalEulerAngles(kGunCant);
  for (Transform* point : {hub.pointItemShotgun.get(), hub.pointItemRifle.get()})
    point->SetLocalPositionAndRotation(kLongGunOffset, Quaternion::Euler(kLongGunCant));
  holder(5, "HolderTnt", "PointItemTnt", noHolder, hub.pointItemTnt);
  hub.objHand.resize(5);
  hub.pointBullet = &Child(camObj, "PointBullet", {0, 0, 0.6f}).transform();
  hub.poinDrop = &Child(camObj, "PointDrop", {0, -0.3f, 0.8f}).transform();
  hub.poinPickUp = &Child(camObj, "PointSack", {0, -0.4f, 0.7f}).transform();
  SceneObject& arms = Child(camObj, "Arms", {0, -0.35f, 0.35f});
  arms.SetActive(false);
  hub.arms.push_back(&arms);

  SceneObject& pool = scene.CreateObject("PoolBullets");
  for (int i = 0; i < 10; ++i) {
    SceneObject& entry = Child(pool, "Impact" + std::to_string(i));
    DressImpactEntry(entry);
    entry.SetActive(false);
  }
  hub.poolBullets = &pool.transform();

  SceneObject& carrier = scene.CreateObject("ObjectPickUp");
  carrier.AddComponent<ObjectPickUp>().cam = &camObj.transform();

  // ---------------------------------------------------------------- the virtual camera
  SceneObject& vcamObj = scene.CreateObject("PlayerFollowCamera");
  VirtualCamera& vcam = vcamObj.AddComponent<VirtualCamera>();
  rig.virtualCamera = &vcam;
  vcam.follow = &view.transform();
  vcam.aim = VirtualCamera::Aim::Pov;
  vcam.horizontalAxis.inputAxisName = "Mouse X";
  vcam.verticalAxis.inputAxisName = "Mouse Y";
  vcam.SetHorizontalAngle(options.yaw);
  camObj.AddComponent<LensToView>(vcam, camera);

  // ---------------------------------------------------------------- the HUD
  SceneObject& hud = ScreenCanvas(scene, "HUD");
  rig.hud = &hud;

  // The look panel comes first so every control is drawn, and hit, above it.
  RectTransform& lookRect = Ui(hud, "LookPanel", {0.5f, 0}, {0, 0}, {0, 0}, {0, 0});
  lookRect.anchorMin = {0.5f, 0};
  lookRect.anchorMax = {1, 1};
  AddImage(lookRect.gameObject(), palette::Clear);
  lookRect.gameObject().AddComponent<TouchLook>();

  // The floating stick: the touch area is also the container and the base area.
  RectTransform& stickArea = Ui(hud, "Stick", {0, 0}, {0, 0}, {kStickContainer, 560}, {0, 0});
  AddImage(stickArea.gameObject(), palette::Clear);
  RectTransform& base = Ui(stickArea.gameObject(), "Base", {0, 0}, {0, 0}, {200, 200});
  AddImage(base.gameObject(), Color(1, 1, 1, 0.25f), "StickBase").raycastTarget = false;
  RectTransform& knob = Ui(base.gameObject(), "Knob", {0.5f, 0.5f}, {0, 0}, {90, 90});
  AddImage(knob.gameObject(), Color(1, 1, 1, 0.6f), "StickKnob").raycastTarget = false;
  UIVirtualJoystick& stick = stickArea.gameObject().AddComponent<UIVirtualJoystick>();
  rig.stick = &stick;
  stick.containerRect = &stickArea;
  stick.baseRect = &stickArea;
  stick.backJoy = &base;
  stick.handleRect = &knob;
  OnScreenInputs& forwarder = hud.AddComponent<OnScreenInputs>();
  forwarder.inputs = &inputs;
  Ref<OnScreenInputs> fw(&forwarder);
  stick.joystickOutputEvent.AddListener([fw](Vector2 v) {
    if (fw) fw->VirtualMoveInput(v);
  });

  SceneObject& crosshair = Ui(hud, "Crosshair", {0.5f, 0.5f}, {0, 0}, {14, 14}).gameObject();
  Image& cross = AddImage(crosshair, Color::white(), "Crosshair");
  cross.raycastTarget = false;
  hub.spHitCenter = &cross;
  hub.spHitCenterDefault = cross.sprite;

  // Context buttons, in the hub's order; hidden until the hub shows them.
  SceneObject& buttons = Ui(hud, "Buttons", {1, 0}, {0, 0}, {0, 0}, {1, 0}).gameObject();
  struct Ctx {
    const char* name;
    const char* label;
    Vector2 pos;
  };
  const Ctx ctx[Interactive::kButtonCount] = {
      {"Interact", "E", {-110, 430}}, {"Sack", "Sack", {-230, 430}},   {"Reload", "R", {-110, 550}},
      {"Drag", "Drag", {-350, 430}},  {"Fix", "Fix", {-350, 550}},     {"Attack", "Use", {-110, 310}},
      {"Dismount", "Exit", {-230, 550}}, {"Drop", "Drop", {-230, 310}}};
  Ref<Interactive> hubRef(&hub);
  for (int i = 0; i < Interactive::kButtonCount; ++i) {
    Button& b = LabelledButton(buttons, ctx[i].name, {0, 0}, ctx[i].pos, {100, 100}, ctx[i].label, {.shown = false});
    hub.objInfoButton.push_back(&b);
  }
  // Hold-to-buy on the interact button, the heal hold on the use button (press and release).
  HoldButtonEvents& buyHold = hub.objInfoButton[Interactive::kBtnInteract]->gameObject().AddComponent<HoldButtonEvents>();
  buyHold.onDown.AddListener([hubRef] { if (hubRef) hubRef->ButtonTraidDown(); });
  buyHold.onUp.AddListener([hubRef] { if (hubRef) hubRef->ButtonTraidUp(); });
  HoldButtonEvents& useHold = hub.objInfoButton[Interactive::kBtnAttack]->gameObject().AddComponent<HoldButtonEvents>();
  useHold.onDown.AddListener([hubRef] { if (hubRef) hubRef->OnBandageButtonDown(); });
  useHold.onUp.AddListener([hubRef] { if (hubRef) hubRef->OnBandageButtonUp(); });

  // Jump and sprint through the forwarder (sprint toggles).
  Button& jump = LabelledButton(hud, "Jump", {1, 0}, {-230, 190}, {100, 100}, "Jump");
  jump.onClick.AddListener([fw] { if (fw) fw->VirtualJumpInput(true); });
  Button& sprint = LabelledButton(hud, "Sprint", {1, 0}, {-110, 190}, {100, 100}, "Run");
  Ref<AmbrelInputs> inRef(&inputs);
  sprint.onClick.AddListener([fw, inRef] { if (fw && inRef) fw->VirtualSprintInput(!inRef->sprint); });

  // The stations' own controls, each shown by its station: the bank's code panel with the dial's three
  // buttons (up, down, enter: btnBank[0..2]), the range's shoot button (in the jump button's place, which a
  // round hides) and the reward stand's claim.
  // The code panel stands on the right above the context buttons, clear of the stick and the portrait.
  RectTransform& code = Ui(hud, "CodePanel", {1, 0}, {-90, 850}, {150, 300});
  AddImage(code.gameObject(), palette::PanelShade, "CodePanel");
  const char* dial[3][2] = {{"DialUp", "Q +1"}, {"DialDown", "E -1"}, {"DialEnter", "X OK"}};
  for (int i = 0; i < 3; ++i)
    hub.btnBank.push_back(&LabelledButton(code.gameObject(), dial[i][0], {0.5f, 1},
                                          {0, -55.0f - 95.0f * static_cast<float>(i)}, {130, 84}, dial[i][1]));
  code.gameObject().SetActive(false);
  hub.objBtnCode = &code.gameObject();
  rig.shootButton = &LabelledButton(hud, "Shoot", {1, 0}, {-230, 190}, {120, 120}, "Fire", {.shown = false});
  rig.claimButton = &LabelledButton(hud, "Claim", {0.5f, 0}, {0, 330}, {240, 90}, "Claim");
  rig.claimButton->gameObject().SetActive(false);

  // The slot bar: SelectItem(1..8); each slot shows its icon (iconGunSlot[k - 1]) once something is there.
  SceneObject& slots = Ui(hud, "Slots", {0.5f, 0}, {0, 20}, {0, 0}, {0.5f, 0}).gameObject();
  const char* slotLabels[8] = {"Hands", "Axe", "Revolver", "Shotgun", "Rifle", "TNT", "Bandage", "Aloe"};
  for (int k = 1; k <= 8; ++k) {
    Button& slot = LabelledButton(slots, "Slot" + std::to_string(k), {0.5f, 0},
                             {-315.0f + 90.0f * static_cast<float>(k - 1), 40}, {80, 80}, "");
    slot.onClick.AddListener([hubRef, k] { if (hubRef) hubRef->SelectItem(k); });
    RectTransform& icon = Ui(slot.gameObject(), "Icon", {0.5f, 0.5f}, {0, 0}, {70, 70});
    AddImage(icon.gameObject(), Color(0.9f, 0.8f, 0.5f, 1), slotLabels[k - 1]).raycastTarget = false;
    Label(icon.gameObject(), "Name", {0.5f, 0.5f}, {0, 0}, {80, 30}, slotLabels[k - 1], {14});
    icon.gameObject().SetActive(k == 1);
    hub.iconGunSlot.push_back(&icon.gameObject());
  }

  // Texts.
  SceneObject& texts = Ui(hud, "Texts", {0, 1}, {0, 0}, {0, 0}, {0, 1}).gameObject();
  hub.scoreTextMoney = &Label(texts, "Money", {0, 1}, {90, -40}, {160, 40}, "0$", kLeft);
  hub.textNumBond = &Label(texts, "Bonds", {0, 1}, {90, -80}, {160, 40}, std::to_string(options.numBond), kLeft);
  hub.textNumBandage =
      &Label(texts, "Bandages", {0, 1}, {90, -120}, {160, 40}, std::to_string(options.numBandage), kLeft);
  hub.textNumAloe = &Label(texts, "Aloe", {0, 1}, {90, -160}, {160, 40}, std::to_string(options.numAloe), kLeft);
  hub.txtNumItem = &Label(texts, "SackCount", {0, 1}, {90, -200}, {160, 40}, "0/10", kLeft);
  hub.txtNumBullet = &Label(hud, "Ammo", {1, 0}, {-110, 660}, {200, 40}, "");
  hub.txtNameObjShop = &Label(hud, "ShopName", {0.5f, 0.5f}, {0, 120}, {400, 40}, "");
  hub.txtSummBuy = &Label(hud, "ShopPrice", {0.5f, 0.5f}, {0, 80}, {400, 40}, "");
  Text& notMoney = Label(hud, "NoMoney", {0.5f, 0.5f}, {0, 40}, {400, 40}, "Not enough money");
  notMoney.color = palette::Warning;
  notMoney.SetEnabled(false);
  hub.txtNotMoney = &notMoney;

  // Sliders and the buy indicator.
  // The top row, laid out to fit canvases down to about 640 units wide (tall phones): the texts on the
  // left, health in the middle, look sensitivity on the right.
  Slider& health = Bar(hud, "HealthSlider", {0.5f, 1}, kHealthBarPosition, {240, 28}, palette::Health);
  health.interactable = false;
  hub.sliderHeal = &health;
  Slider& healHold =
      Bar(hud, "HealHoldSlider", {0.5f, 0.5f}, {0, -80}, {260, 18}, palette::Heal);
  healHold.interactable = false;
  hub.sliderAddHeal = &healHold;
  hub.objSlider = &healHold.gameObject();
  healHold.gameObject().SetActive(false);
  RectTransform& fill = Ui(hud, "BuyFill", {0.5f, 0.5f}, {0, 0}, {60, 60});
  Image& fillImage = AddImage(fill.gameObject(), Color(1, 0.85f, 0.2f, 0.8f), "BuyFill");
  fillImage.fillAmount = 0;
  fillImage.raycastTarget = false;
  hub.fillImage = &fillImage;

  // Look sensitivity: the slider keeps it above 0 (it divides the touch look).
  SceneObject& lookObj = scene.CreateObject("PlayerController");
  PlayerController& look = lookObj.AddComponent<PlayerController>();
  rig.look = &look;
  Slider& sen = Bar(hud, "SensitivitySlider", {1, 1}, {-100, -40}, {160, 28}, palette::Sensitivity);
  Label(sen.gameObject(), "Caption", {0.5f, 0.5f}, {0, 0}, {160, 28}, "Look", {18});
  sen.SetMinValue(0.5f);
  sen.SetMaxValue(10.0f);
  sen.SetValueWithoutNotify(PlayerController::kDefaultSensitivity);
  look.sensitivitySlider = &sen;
  Ref<PlayerController> lookRef(&look);
  sen.onValueChanged.AddListener([lookRef](float v) { if (lookRef) lookRef->SetSen(v); });

  // End screens.
  RectTransform& dead = Fill(Ui(hud, "DeadPanel", {0.5f, 0.5f}, {0, 0}, {720, 1280}));
  AddImage(dead.gameObject(), Color(0.3f, 0, 0, 0.7f), "DeadPanel");
  Label(dead.gameObject(), "Title", {0.5f, 0.5f}, {0, 0}, {600, 80}, "Вы погибли", {48});
  dead.gameObject().SetActive(false);
  body.panelDead = &dead.gameObject();
  RectTransform& scream = Fill(Ui(hud, "Scream", {0.5f, 0.5f}, {0, 0}, {720, 1280}));
  AddImage(scream.gameObject(), Color(0, 0, 0, 0.6f), "Scream").raycastTarget = false;
  scream.gameObject().SetActive(false);
  body.objSceneScream = &scream.gameObject();
  Text& over = Label(hud, "TextGameOver", {0.5f, 0.5f}, {0, 200}, {600, 80}, "Время вышло", {48});
  over.gameObject().SetActive(false);
  body.objTextGameOver = &over.gameObject();

  return rig;
}

void BuildPickupSamples(Scene& scene, Transform* worldRoot) {
  struct Sample {
    const char* name;
    const char* tag;
    Vector3 position;
    Vector3 size;
    bool trigger;
    Color color;
  };
  const Color bond = palette::Bond;
  const Sample samples[] = {
      // Straight ahead of the start at eye height: a trigger, so walking forward passes through it.
      {"Bond", "Bond", kSampleBondPosition, {0.3f, 0.2f, 0.05f}, true, bond},
      {"Bond (2)", "Bond", {-1.5f, 0.1f, 3.0f}, {0.3f, 0.2f, 0.05f}, false, bond},
      {"Bandage", "Bandage", {1.5f, 0.1f, 2.0f}, {0.25f, 0.2f, 0.25f}, false, palette::Bandage},
      {"Bandage (2)", "Bandage", {2.0f, 0.1f, 2.5f}, {0.25f, 0.2f, 0.25f}, false, palette::Bandage},
      {"Aloe", "Aloe", {-2.0f, 0.15f, 2.0f}, {0.2f, 0.3f, 0.2f}, false, palette::Aloe},
      {"Ammo1", "Ammo1", {2.5f, 0.15f, 4.0f}, {0.4f, 0.3f, 0.3f}, false, Color::FromBytes(150, 110, 60)},
      {"Ammo2", "Ammo2", {3.0f, 0.15f, 4.0f}, {0.4f, 0.3f, 0.3f}, false, Color::FromBytes(130, 90, 50)},
      {"Ammo3", "Ammo3", {3.5f, 0.15f, 4.0f}, {0.4f, 0.3f, 0.3f}, false, Color::FromBytes(110, 80, 40)},
  };
  for (const Sample& s : samples) {
    SceneObject& o = scene.CreateObject(s.name, worldRoot);
    o.SetTag(s.tag);
    o.SetLayer(Layers::Interactive);
    o.transform().SetPosition(s.position);
    o.transform().SetLocalScale(s.size);
    o.AddComponent<BoxCollider>().SetIsTrigger(s.trigger);
    AddPrimitiveRenderer(o, PrimitiveType::Cube, s.color);
    if (o.CompareTag("Bandage")) o.AddComponent<Bandage>();
  }
}

}  // namespace dl::content
