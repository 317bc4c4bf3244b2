/*
 * Attaches HUD aids and an ending camera to a player rig that already exists, then places sample
 * objects under the world root. BuildHandsRig does it in one pass: it creates an object, adds its
 * components, sets their references, and keeps pointers to the objects a caller may need in
 * HandsRig. HUD parts hang under the rig's hud, while the end camera is created without a parent.
 * Button and first-frame callbacks reach their components through Ref handles that are tested
 * before each call.
 */
#include "content/HandsRig.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/Kit.h"
#include "content/PlayerRig.h"
#include "content/TradeRig.h"
#include "content/WeaponsRig.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/activities/BagMoney.h"
#include "game/activities/CounterTrader.h"
#include "game/activities/GunShop.h"
#include "game/player/CameraMoving.h"
#include "game/player/CameraOcclusion.h"
#include "game/player/Contracts.h"
#include "game/player/Interactive.h"
#include "game/player/PostCam.h"
#include "game/player/Tfps.h"
#include "game/player/ThirdPersonController.h"

namespace dl::content {

namespace {

// The hub's health as a number beside its slider, so runs without a window can read it.
class HealthReadout : public Behaviour {
 public:
  Ref<Interactive> hub;
  Ref<Text> label;
  // Rounding up means 0.2 health still reads 1, so the label shows 0 only once health is at or
  // below zero. Both references are assigned after the component is added, hence the test.
  void OnLateUpdate() override {
    // The hub's health goes below zero on the killing blow; a player never sees a negative number.
    if (hub && label) label->text = Format("{0}", std::max(0, Mathf::CeilToInt(hub->numLife)));
  }
};

constexpr ButtonStyle kAidButton{Color(0.15f, 0.12f, 0.1f, 0.8f), 22};

/// A box with a body, seen by the interaction ray.
SceneObject& Loose(Scene& s, const std::string& name, const std::string& tag, Transform* root, Vector3 at,
                   Vector3 size, float mass, Color color) {
  SceneObject& o = s.CreateObject(name, root);
  o.SetTag(tag);
  o.SetLayer(Layers::Interactive);
  // The position is the box's centre, so a box rests on y = 0 when at.y is half its height: 0.4
  // for the 0.8 crate, 0.15 for the 0.3 loot.
  o.transform().SetPosition(at);
  o.transform().SetLocalScale(size);
  // The collider gets no size of its own; the scale set above stretches it together with the cube.
  o.AddComponent<BoxCollider>();
  o.AddComponent<Rigidbody>().SetMass(mass);
  AddPrimitiveRenderer(o, PrimitiveType::Cube, color);
  return o;
}

}  // namespace

HandsRig BuildHandsRig(Scene& scene, const PlayerRig& rig, Transform* worldRoot) {
  HandsRig out;
  // Checked before anything is created, so a failed call leaves the scene as it was and returns a
  // HandsRig whose pointers are all null.
  if (!rig.hub || !rig.hud || !rig.body) {
    Log::Error("BuildHandsRig: the player rig has no hub, body or HUD; nothing was added");
    return out;
  }
  Interactive& hub = *rig.hub;
  SceneObject& hud = *rig.hud;

  // ---------------------------------------------------------------- HUD aids
  Text& health = Label(hud, "HealthValue", {0.5f, 1}, kHealthBarPosition, {80, 28}, "", {22});
  // The readout lives on the label's own object, so switching that object off also stops the
  // updates.
  HealthReadout& readout = health.gameObject().AddComponent<HealthReadout>();
  readout.hub = &hub;
  readout.label = &health;

  // Positions refer to the rect's centre. At x = -80 with width 140 the right edge is 10 units
  // inside the screen, and the text spans 75 to 105 below the top, just above the button that
  // starts at 115.
  Text& fpsText = Label(hud, "Fps", {1, 1}, {-80, -90}, {140, 30}, "", {22});
  fpsText.gameObject().AddComponent<Tfps>().fpsText = &fpsText;
  out.fps = &fpsText.gameObject();

  Button& post = LabelledButton(hud, "PostEffect", {1, 1}, {-60, -140}, {90, 50}, "Post", kAidButton);
  RectTransform& tick = Ui(post.gameObject(), "Tick", {1, 0.5f}, {-10, 0}, {20, 20});
  // The tick lies over the button's face and must not catch the press meant for it.
  AddImage(tick.gameObject(), palette::Tick).raycastTarget = false;
  tick.gameObject().SetActive(false);
  PostCam& postCam = post.gameObject().AddComponent<PostCam>();
  postCam.imgYes = &tick.gameObject();
  Ref<PostCam> postRef(&postCam);
  post.onClick.AddListener([postRef] {
    if (postRef) postRef->ButtonEffectCamera();
  });
  // Loading waits for the HUD's first frame, when imgYes and the rest of the scene are in place.
  OnFirstFrame(hud, [postRef] {
    if (postRef) postRef->LoadPost();
  });

  // ---------------------------------------------------------------- the end camera
  Button& menu = LabelledButton(hud, "EndMenu", {0.5f, 0.5f}, {0, -200}, {260, 90}, "Menu", kAidButton);
  menu.gameObject().SetActive(false);
  out.menuButton = &menu.gameObject();
  SceneObject& endCam = scene.CreateObject("EndCamera");
  endCam.transform().SetPosition({-10, 12, -20});
  endCam.transform().SetEulerAngles({25, 0, 0});
  Camera& endCamera = endCam.AddComponent<Camera>();
  endCamera.depth = 5;
  endCamera.farClipPlane = 2000.0f;
  CameraMoving& glide = endCam.AddComponent<CameraMoving>();
  glide.btnMenu = &menu.gameObject();
  glide.Player = rig.body;
  // Switched off only after the glide has its button and player, so whatever activates the camera
  // finds both set.
  endCam.SetActive(false);
  out.endCamera = &endCam;
  Ref<CameraMoving> glideRef(&glide);
  menu.onClick.AddListener([glideRef] {
    if (glideRef) glideRef->SceneMenu();
  });

  // ---------------------------------------------------------------- things to try
  // A crate to carry, sack or fix onto the train, and loose loot; the crate stops its renderer unseen.
  out.crate = &Loose(scene, "Crate", "Props", worldRoot, {-3, 0.4f, 1}, {0.8f, 0.8f, 0.8f}, 2, Color::FromBytes(140, 100, 60));
  out.crate->AddComponent<CameraOcclusion>();
  out.loot = &Loose(scene, "Loot", "Inter", worldRoot, {-3, 0.15f, 2.2f}, {0.3f, 0.3f, 0.3f}, 1, Color::FromBytes(200, 180, 90));

  // Unlike the crate and loot, the bag gets no Rigidbody, so it stays at height 1 instead of
  // falling. Its collider is a box although it is drawn as a sphere.
  SceneObject& bag = scene.CreateObject("MoneyBag", worldRoot);
  bag.SetTag("Money");
  bag.SetLayer(Layers::Interactive);
  bag.transform().SetPosition({-4, 1.0f, -2});
  bag.transform().SetLocalScale({0.3f, 0.3f, 0.3f});
  bag.AddComponent<BoxCollider>();
  bag.AddComponent<BagMoney>().numMoney = 200;
  AddPrimitiveRenderer(bag, PrimitiveType::Sphere, palette::Gold);

  // A trade zone with its trader and one display, the revolver of the trading post's gun counter (the
  // interact button held over it buys).
  SceneObject& trade = scene.CreateObject("TradeZone", worldRoot);
  trade.SetTag("Traid");
  trade.SetLayer(Layers::Zones);
  trade.transform().SetPosition({-5, 1, -5});
  // The size goes to the collider, not the transform's scale, so the child goods point is not
  // stretched. The trigger spans x and z from -7 to -3, which takes in both the goods point and
  // the display.
  trade.AddComponent<BoxCollider>(Vector3{4, 2.5f, 4}).SetIsTrigger(true);
  Market& trader = trade.AddComponent<Market>();
  trader.prefab = GunCounterItems();
  SceneObject& spawn = scene.CreateObject("GoodsPoint", &trade.transform());
  // Set after the zone has its position; moving the zone later would carry this child along.
  spawn.transform().SetPosition({-6.5f, 0.5f, -5});
  spawn.transform().SetLocalEulerAngles(kGoodsLying);
  trader.pointSpawn = &spawn.transform();
  out.tradeZone = &trade;

  // The display hangs under worldRoot rather than the zone, on the Interactive layer instead of
  // Zones.
  SceneObject& display = scene.CreateObject("GunDisplay", worldRoot);
  display.SetLayer(Layers::Interactive);
  display.transform().SetPosition({-5, kViewHeight, -3.5f});
  display.transform().SetLocalScale({0.6f, 0.4f, 0.2f});
  display.AddComponent<BoxCollider>();
  display.AddComponent<GunShop>().SetShopInfo(kRevolverPrice, kRevolverItem);
  AddPrimitiveRenderer(display, PrimitiveType::Cube, Color::FromBytes(120, 80, 160));
  out.display = &display;

  return out;
}

}  // namespace dl::content
