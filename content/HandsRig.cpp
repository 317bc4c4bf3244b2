#include "content/HandsRig.h"

#include <string>
#include <vector>

#include "content/PlayerRig.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/activities/BagMoney.h"
#include "game/activities/CounterTrader.h"
#include "game/activities/GunShop.h"
#include "game/enemies/EnemyBlock.h"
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
  void OnLateUpdate() override {
    if (hub && label) label->text = Format("{0}", Mathf::CeilToInt(hub->numLife));
  }
};

RectTransform& Ui(Scene& s, const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  SceneObject& o = s.CreateObject(name, &parent.transform());
  RectTransform& r = RectTransform::GetOrAdd(o);
  r.anchorMin = r.anchorMax = anchor;
  r.anchoredPosition = pos;
  r.sizeDelta = size;
  return r;
}

Text& AddText(Scene& s, const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 pos, Vector2 size,
              const std::string& value, int fontSize = 26) {
  Text& t = Ui(s, name, parent, anchor, pos, size).gameObject().AddComponent<Text>();
  t.text = value;
  t.fontSize = fontSize;
  t.alignment = TextAnchor::MiddleCenter;
  t.color = Color::white();
  t.raycastTarget = false;
  return t;
}

Button& AddButton(Scene& s, const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 pos, Vector2 size,
                  const std::string& label) {
  RectTransform& r = Ui(s, name, parent, anchor, pos, size);
  Image& img = r.gameObject().AddComponent<Image>();
  img.color = Color(0.15f, 0.12f, 0.1f, 0.8f);
  img.sprite = Sprite{name, img.color};
  Button& b = r.gameObject().AddComponent<Button>();
  b.targetGraphic = &img;
  AddText(s, "Label", r.gameObject(), {0.5f, 0.5f}, {0, 0}, size, label, 22);
  return b;
}

/// A box with a body, seen by the interaction ray.
SceneObject& Loose(Scene& s, const std::string& name, const std::string& tag, Transform* root, Vector3 at,
                   Vector3 size, float mass, Color color) {
  SceneObject& o = s.CreateObject(name, root);
  o.SetTag(tag);
  o.SetLayer(Layers::Interactive);
  o.transform().SetPosition(at);
  o.transform().SetLocalScale(size);
  o.AddComponent<BoxCollider>();
  o.AddComponent<Rigidbody>().SetMass(mass);
  AddPrimitiveRenderer(o, PrimitiveType::Cube, color);
  return o;
}

void NameTable(Scene& s, SceneObject& parent, const std::string& name, std::vector<Ref<Text>>& table,
               std::initializer_list<const char*> names) {
  SceneObject& group = s.CreateObject(name, &parent.transform());
  RectTransform::GetOrAdd(group);
  int i = 0;
  for (const char* n : names) {
    Text& t = AddText(s, name + std::to_string(i++), group, {0.5f, 0.5f}, {0, 0}, {200, 30}, n);
    table.emplace_back(&t);
  }
}

}  // namespace

HandsRig BuildHandsRig(Scene& scene, const PlayerRig& rig, Transform* worldRoot) {
  HandsRig out;
  if (!rig.hub || !rig.hud || !rig.body) {
    Log::Error("BuildHandsRig: the player rig has no hub, body or HUD; nothing was added");
    return out;
  }
  Interactive& hub = *rig.hub;
  SceneObject& hud = *rig.hud;

  // ---------------------------------------------------------------- the shop's name tables
  SceneObject& names = Ui(scene, "ShopNames", hud, {0.5f, 0.5f}, {0, 0}, {0, 0}).gameObject();
  NameTable(scene, names, "Traid", hub.txtObjsTraid, {"Coal", "Horse feed", "Lamp oil"});
  NameTable(scene, names, "Market", hub.txtObjsMarket, {"Crate of goods", "Revolver", "Shotgun", "Rifle", "Dynamite"});
  NameTable(scene, names, "Apteka", hub.txtObjsApteka, {"Bandage", "Aloe"});
  names.SetActive(false);  // the tables only hold the names

  // ---------------------------------------------------------------- HUD aids
  Text& health = AddText(scene, "HealthValue", hud, {0.5f, 1}, {220, -40}, {80, 30}, "", 24);
  HealthReadout& readout = health.gameObject().AddComponent<HealthReadout>();
  readout.hub = &hub;
  readout.label = &health;

  Text& fpsText = AddText(scene, "Fps", hud, {1, 1}, {-110, -90}, {200, 30}, "", 22);
  fpsText.gameObject().AddComponent<Tfps>().fpsText = &fpsText;
  out.fps = &fpsText.gameObject();

  Button& post = AddButton(scene, "PostEffect", hud, {1, 1}, {-60, -140}, {90, 50}, "Post");
  RectTransform& tick = Ui(scene, "Tick", post.gameObject(), {1, 0.5f}, {-10, 0}, {20, 20});
  Image& tickImage = tick.gameObject().AddComponent<Image>();
  tickImage.color = Color(0.3f, 1, 0.4f, 1);
  tickImage.raycastTarget = false;
  tick.gameObject().SetActive(false);
  PostCam& postCam = post.gameObject().AddComponent<PostCam>();
  postCam.imgYes = &tick.gameObject();
  Ref<PostCam> postRef(&postCam);
  post.onClick.AddListener([postRef] {
    if (postRef) postRef->ButtonEffectCamera();
  });

  // ---------------------------------------------------------------- the end camera
  Button& menu = AddButton(scene, "EndMenu", hud, {0.5f, 0.5f}, {0, -200}, {260, 90}, "Menu");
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
  endCam.SetActive(false);
  out.endCamera = &endCam;
  Ref<CameraMoving> glideRef(&glide);
  menu.onClick.AddListener([glideRef] {
    if (glideRef) glideRef->SceneMenu();
  });

  // ---------------------------------------------------------------- things to try
  // An attack zone to the player's right (away from the bond ahead): enemies' zones are triggers on
  // "TransparentFX", outside the interaction ray's layers.
  SceneObject& zone = scene.CreateObject("TestAttackZone", worldRoot);
  zone.SetTag("EnemyBlock");
  zone.SetLayer(Layers::TransparentFX);
  zone.transform().SetPosition(kTestAttackZoneCentre);
  zone.transform().SetLocalScale(kTestAttackZoneSize);
  zone.AddComponent<BoxCollider>().SetIsTrigger(true);
  zone.AddComponent<EnemyBlock>().damage = kTestAttackZoneDamage;
  AddPrimitiveRenderer(zone, PrimitiveType::Cube, Color(0.9f, 0.1f, 0.1f, 0.35f));
  out.attackZone = &zone;

  // An enemy bullet that sweeps along z at head height on the far left.
  SceneObject& bullet = scene.CreateObject("TestBullet", worldRoot);
  bullet.SetTag("Bullet");
  bullet.SetLayer(Layers::TransparentFX);
  bullet.transform().SetPosition({-6, kViewHeight, -3});
  bullet.transform().SetLocalScale({0.2f, 0.2f, 0.2f});
  bullet.AddComponent<SphereCollider>().SetIsTrigger(true);
  bullet.AddComponent<Rigidbody>().SetIsKinematic(true);
  AddPrimitiveRenderer(bullet, PrimitiveType::Sphere, Color(1, 0.8f, 0.2f, 1));
  Tweens::LocalMoveZ(bullet.transform(), 3, 3.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  out.bullet = &bullet;

  // A crate to carry, sack or fix onto the train, and loose loot; the crate stops its renderer unseen.
  out.crate = &Loose(scene, "Crate", "Props", worldRoot, {-3, 0.4f, 1}, {0.8f, 0.8f, 0.8f}, 2, Color::FromBytes(140, 100, 60));
  out.crate->AddComponent<CameraOcclusion>();
  out.loot = &Loose(scene, "Loot", "Inter", worldRoot, {-3, 0.15f, 2.2f}, {0.3f, 0.3f, 0.3f}, 1, Color::FromBytes(200, 180, 90));

  SceneObject& bag = scene.CreateObject("MoneyBag", worldRoot);
  bag.SetTag("Money");
  bag.SetLayer(Layers::Interactive);
  bag.transform().SetPosition({-4, 1.0f, -2});
  bag.transform().SetLocalScale({0.3f, 0.3f, 0.3f});
  bag.AddComponent<BoxCollider>();
  bag.AddComponent<BagMoney>().numMoney = 200;
  AddPrimitiveRenderer(bag, PrimitiveType::Sphere, Color::FromBytes(220, 190, 60));

  // A trade zone with its trader and one display (the interact button held over it buys).
  SceneObject& trade = scene.CreateObject("TradeZone", worldRoot);
  trade.SetTag("Traid");
  trade.transform().SetPosition({-5, 1, -5});
  trade.AddComponent<BoxCollider>(Vector3{4, 2.5f, 4}).SetIsTrigger(true);
  Market& trader = trade.AddComponent<Market>();
  trader.prefab.push_back(MakeTemplate("Goods", [](SceneObject& root) {
    root.SetTag("Inter");
    root.SetLayer(Layers::Interactive);
    root.transform().SetLocalScale({0.4f, 0.4f, 0.4f});
    root.AddComponent<BoxCollider>();
    root.AddComponent<Rigidbody>();
    AddPrimitiveRenderer(root, PrimitiveType::Cube, Color::FromBytes(90, 140, 200));
  }));
  SceneObject& spawn = scene.CreateObject("GoodsPoint", &trade.transform());
  spawn.transform().SetPosition({-6.5f, 0.5f, -5});
  trader.pointSpawn = &spawn.transform();
  out.tradeZone = &trade;

  SceneObject& display = scene.CreateObject("GunDisplay", worldRoot);
  display.SetLayer(Layers::Interactive);
  display.transform().SetPosition({-5, kViewHeight, -3.5f});
  display.transform().SetLocalScale({0.6f, 0.4f, 0.2f});
  display.AddComponent<BoxCollider>();
  GunShop& shop = display.AddComponent<GunShop>();
  shop._amountCashTraid = 150;
  shop._numTraidObject = 0;
  AddPrimitiveRenderer(display, PrimitiveType::Cube, Color::FromBytes(120, 80, 160));
  out.display = &display;

  return out;
}

}  // namespace dl::content
