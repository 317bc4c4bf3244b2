// The collect-the-money round's scene (build index 2): a fenced field over the round's whole scatter
// area, the player with a collector that reaches 3.1 up from the feet, coins and batteries on a layer the
// interaction ray ignores, and the round's clock, counters and start button on the HUD. When the clock
// runs out the loading screen loads the menu (0).
//
//   Field              the ground, x -60..72.2, z -59.2..71 (top at y 0), and its fence
//   Player/Collector   a trigger from the feet to 3.1 up with its own kinematic body: TriggerBonus
//   Round              SpawnMoney (templates, the placed pick-ups, the clock) and the LoadScene of 0
//   Pickups/Coin*, Pickups/Battery*   the placed pick-ups, tagged "Money" and "Baterry"
//   HUD/Round/{Timer, Coins, Batteries, StartRound}
#include "content/Content.h"
#include "content/Kit.h"
#include "content/PlayerRig.h"
#include "content/Scenes.h"
#include "content/SideScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/activities/SpawnMoney.h"
#include "game/activities/TriggerBonus.h"
#include "game/meta/LoadScene.h"
#include "game/player/ThirdPersonController.h"

namespace dl::content {

namespace {

constexpr float kCollectorHeight = 3.1f;
constexpr int kCoins = 30;
constexpr int kBatteries = 12;

// Pick-ups are triggers on "TransparentFX": outside the interaction ray, the ground probe and the shots.
void PickUpRoot(SceneObject& r, const char* tag) {
  r.SetTag(tag);
  r.SetLayer(Layers::TransparentFX);
}

TemplateRef CoinTemplate() {
  return MakeTemplate("Coin", [](SceneObject& r) {
    PickUpRoot(r, "Money");
    r.AddComponent<BoxCollider>(Vector3{0.6f, 0.6f, 0.2f}).SetIsTrigger(true);
    AddParts(r, {{"Disc", Shape::Cylinder, {}, {0.55f, 0.08f, 0.55f}, palette::Gold, {90, 0, 0}},
                 {"Face", Shape::Cylinder, {0, 0, -0.045f}, {0.4f, 0.02f, 0.4f}, Color::FromBytes(240, 215, 90), {90, 0, 0}}});
  });
}

TemplateRef BatteryTemplate() {
  return MakeTemplate("Battery", [](SceneObject& r) {
    PickUpRoot(r, "Baterry");
    r.AddComponent<BoxCollider>(Vector3{0.35f, 0.7f, 0.35f}).SetIsTrigger(true);
    AddParts(r, {{"Can", Shape::Cylinder, {}, {0.3f, 0.55f, 0.3f}, Color::FromBytes(40, 40, 44)},
                 {"Band", Shape::Cylinder, {0, 0.05f, 0}, {0.31f, 0.2f, 0.31f}, Color::FromBytes(60, 170, 90)},
                 {"Cap", Shape::Cylinder, {0, 0.31f, 0}, {0.12f, 0.07f, 0.12f}, Color::FromBytes(200, 120, 60)}});
  });
}

void Field(Scene& scene) {
  constexpr float minX = SpawnMoney::kMinX, maxX = SpawnMoney::kMaxX;
  constexpr float minZ = SpawnMoney::kMinZ, maxZ = SpawnMoney::kMaxZ;
  const Vector3 centre{(minX + maxX) * 0.5f, 0, (minZ + maxZ) * 0.5f};
  const float w = maxX - minX, d = maxZ - minZ;
  SceneObject& field = scene.CreateObject("Field");
  Box(field, "Ground", centre + Vector3{0, -0.5f, 0}, {w + 2, 1, d + 2}, palette::Ground);
  Box(field, "FenceN", {centre.x, 0.6f, maxZ + 1}, {w + 2, 1.2f, 0.3f}, palette::Wood);
  Box(field, "FenceS", {centre.x, 0.6f, minZ - 1}, {w + 2, 1.2f, 0.3f}, palette::Wood);
  Box(field, "FenceE", {maxX + 1, 0.6f, centre.z}, {0.3f, 1.2f, d + 2}, palette::Wood);
  Box(field, "FenceW", {minX - 1, 0.6f, centre.z}, {0.3f, 1.2f, d + 2}, palette::Wood);
  // A few cacti to steer by.
  const Vector3 cacti[] = {{-30, 0, 20}, {25, 0, -35}, {50, 0, 40}, {-45, 0, -40}, {10, 0, 55}};
  int i = 0;
  for (const Vector3& at : cacti)
    Figure(field, "Cactus" + std::to_string(i++), at,
           {{"Trunk", Shape::Cylinder, {0, 1.5f, 0}, {0.6f, 3, 0.6f}, palette::Cactus, {}, true},
            {"Arm", Shape::Box, {0.5f, 1.8f, 0}, {0.6f, 0.25f, 0.25f}, palette::Cactus},
            {"ArmUp", Shape::Box, {0.7f, 2.2f, 0}, {0.25f, 0.8f, 0.25f}, palette::Cactus}});
}

}  // namespace

void BuildCollectScene(Scene& scene) {
  PlayerRigOptions options;
  options.spawnGround = false;
  PlayerRig rig = BuildPlayerRig(scene, options);
  DaylightSky(scene, rig.camera ? rig.camera->GetComponent<Camera>() : nullptr);
  Field(scene);
  if (!rig.player || !rig.hud) return;

  // The collector goes with the player; its own body keeps its events off the player's.
  SceneObject& collector = Child(*rig.player, "Collector", {0, kCollectorHeight * 0.5f, 0});
  collector.SetLayer(Layers::Player);
  collector.AddComponent<BoxCollider>(Vector3{0.9f, kCollectorHeight, 0.9f}).SetIsTrigger(true);
  collector.AddComponent<Rigidbody>().SetIsKinematic(true);
  TriggerBonus& bonus = collector.AddComponent<TriggerBonus>();
  bonus.sound = &AddSfxSource(collector);
  bonus.clipTake = AudioClips::Tone("Take", 1320, 0.12f, 0.4f);

  SceneObject& round = scene.CreateObject("Round");
  SpawnMoney& spawner = round.AddComponent<SpawnMoney>();
  spawner.Player = rig.body;
  spawner.objMoney = CoinTemplate();
  spawner.objBaterry = BatteryTemplate();
  bonus.SpawnMoney = &spawner;
  SceneObject* panel = nullptr;
  spawner.LoadScene = &AddLoader(round, *rig.hud, kMenuScene, panel);

  // The placed pick-ups in a ring around the start; the start button scatters them over the field.
  SceneObject& pickups = scene.CreateObject("Pickups");
  Rng place(2024);
  for (int i = 0; i < kCoins; ++i) {
    SceneObject& c = Child(pickups, "Coin" + std::to_string(i), {place.Range(-20.0f, 20.0f), 1.2f, place.Range(4.0f, 30.0f)});
    CoinTemplate()->Build(c);
    spawner.money.emplace_back(&c);
  }
  for (int i = 0; i < kBatteries; ++i) {
    SceneObject& b = Child(pickups, "Battery" + std::to_string(i), {place.Range(-20.0f, 20.0f), 1.0f, place.Range(4.0f, 30.0f)});
    BatteryTemplate()->Build(b);
    spawner.baterry.emplace_back(&b);
  }

  SceneObject& hudRound = Ui(*rig.hud, "Round", {0.5f, 1}, {0, -150}, {0, 0}).gameObject();
  spawner.txtTimer = &Label(hudRound, "Timer", {0.5f, 0.5f}, {0, 0}, {200, 50}, "60.0", {40});
  bonus.txtMoney = &Label(hudRound, "Coins", {0.5f, 0.5f}, {-120, -50}, {200, 40}, "0", {32, TextAnchor::MiddleCenter, palette::Gold});
  bonus.txtBaterry = &Label(hudRound, "Batteries", {0.5f, 0.5f}, {120, -50}, {200, 40}, "0",
                            {32, TextAnchor::MiddleCenter, Color::FromBytes(120, 220, 140)});
  Button& start = LabelledButton(hudRound, "StartRound", {0.5f, 0.5f}, {0, -760}, {260, 100}, "Start", {.fontSize = 36});
  spawner.btnStartPlay = &start.gameObject();
  Ref<SpawnMoney> ref(&spawner);
  start.onClick.AddListener([ref] { if (ref) ref->SpawnStartObj(); });
}

}  // namespace dl::content
