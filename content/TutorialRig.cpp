/*
 * Builds the first-run tutorial into a loaded game scene and wires it to the player and the
 * trains. One call makes a money bag on a crate, an end trigger with the Tutorial component, the
 * markers and pointer line beneath it, and a separate screen panel with the step texts. World
 * objects hang under the line's first root, so they follow it after being placed by world
 * position. The builder only fills in references and starting states; the Tutorial component is
 * handed the targets, trains, fireboxes and texts. Lists indexed by step or by train must keep
 * their order.
 */
#include "content/TutorialRig.h"

#include <string>

#include "content/Kit.h"
#include "content/LineRig.h"
#include "content/PlayerRig.h"
#include "engine/anim/LineRenderer.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/activities/BagMoney.h"
#include "game/line/Arrow.h"
#include "game/line/Loco.h"
#include "game/line/Tutorial.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"

namespace dl::content {

namespace {

constexpr Color kMarker = Color::FromBytes(255, 210, 40);
// Train-local places (both trains stand at the same place at load).
constexpr Vector3 kOverCab{0.0f, 4.7f, -4.0f};
// These points go to SetPosition as world positions, so they land on the train only while its
// origin and axes match the world's at the moment of building.
constexpr Vector3 kOverCoal{0.2f, 2.3f, -5.9f};
constexpr Vector3 kLever{-1.3f, 1.0f, -2.68f};

// A flat disc on the ground with a short post, the place a step leads to.
SceneObject& GroundMarker(SceneObject& parent, const std::string& name, Vector3 world) {
  // The parent already stands at the end trigger, far down the line. Setting the world position
  // after parenting cancels that offset; a local position would put the marker beside the gate.
  SceneObject& m = parent.scene().CreateObject(name, &parent.transform());
  m.transform().SetPosition(world);
  AddParts(m, {{"Disc", Shape::Cylinder, {0, 0.02f, 0}, {0.9f, 0.03f, 0.9f}, kMarker},
               {"Post", Shape::Box, {0, 0.3f, 0}, {0.06f, 0.6f, 0.06f}, kMarker}});
  return m;
}

// A diamond hanging over something, pointing down at it.
SceneObject& OverMarker(SceneObject& parent, const std::string& name, Vector3 world) {
  SceneObject& m = parent.scene().CreateObject(name, &parent.transform());
  m.transform().SetPosition(world);
  // The box is turned about x and z to stand on a corner. The tip is 0.3 tall and centred 0.05
  // below the origin, so it reaches 0.2 under the given point.
  AddParts(m, {{"Diamond", Shape::Box, {0, 0.25f, 0}, {0.32f, 0.32f, 0.32f}, kMarker, {45, 0, 45}},
               {"Tip", Shape::Box, {0, -0.05f, 0}, {0.08f, 0.3f, 0.08f}, kMarker}});
  // Starts hidden, unlike the ground markers, which are left active.
  m.SetActive(false);
  return m;
}

// The crate is 1.2 tall and stands on the ground at y 0. The bag's centre at 1.45 is therefore
// 0.25 above its top; change the crate's height and kTutorialBag together.
SceneObject& BuildBag(Scene& scene, Transform& root) {
  SceneObject& crate = scene.CreateObject("TutorialCrate", &root);
  crate.transform().SetPosition({kTutorialBag.x, 0, kTutorialBag.z});
  Box(crate, "Box", {0, 0.6f, 0}, {0.6f, 1.2f, 0.6f}, palette::Plank);
  SceneObject& bag = scene.CreateObject("TutorialBag", &root);
  bag.SetTag("Money");
  bag.SetLayer(Layers::Interactive);
  bag.transform().SetPosition(kTutorialBag);
  bag.transform().SetLocalScale({0.45f, 0.45f, 0.45f});
  bag.AddComponent<BoxCollider>();
  bag.AddComponent<BagMoney>().numMoney = kTutorialBagMoney;
  AddPrimitiveRenderer(bag, PrimitiveType::Sphere, palette::Gold);
  return bag;
}

}  // namespace

// Without the world root, the player or the hub it logs an error and returns a rig of null
// pointers before creating anything, so callers must check the fields.
TutorialRig BuildTutorialRig(const PlayerRig& player, const LineRig& line, Vector3 counterStand) {
  TutorialRig out;
  if (!line.root1 || !player.player || !player.hub) {
    Log::Error("BuildTutorialRig: the line or the player rig is incomplete; no tutorial");
    return out;
  }
  Scene& scene = line.root1->gameObject().scene();
  Transform& root = *line.root1;
  out.bag = &BuildBag(scene, root);

  // ---------------------------------------------------------------- the tutorial object
  SceneObject& t = scene.CreateObject("Tutorial", &root);
  t.SetLayer(Layers::Zones);
  t.transform().SetPosition(kTutorialEnd);
  t.AddComponent<BoxCollider>(Vector3{3, 4, 6}).SetIsTrigger(true);
  Tutorial& tutorial = t.AddComponent<Tutorial>();
  out.tutorial = &tutorial;
  tutorial.myTransform = &player.player->transform();
  tutorial._Interactive = player.hub;

  SceneObject& targets = Child(t, "Targets");
  // The stand point is one unit along +z from the bag and on the ground, so the marker shows
  // beside the crate and not inside it.
  const Vector3 bagStand{kTutorialBag.x, 0, kTutorialBag.z + 1.0f};
  // The order is that of kTutorialTexts: bag, counter, cab, firebox, lever. The firebox entry is a
  // bare object with no marker, sitting at the trigger's own position.
  tutorial.target = {&GroundMarker(targets, "Bag", bagStand), &GroundMarker(targets, "Counter", counterStand),
                     &GroundMarker(targets, "Cab", kSeatPosition), &Child(targets, "Firebox"),
                     &GroundMarker(targets, "Lever", kLever)};
  SceneObject& markers = Child(t, "Markers");
  // Both cab markers start at the same point because both trains do.
  tutorial.chair = {&OverMarker(markers, "Cab1", kOverCab), &OverMarker(markers, "Cab2", kOverCab),
                    &OverMarker(markers, "Coal", kOverCoal)};
  // Each train adds exactly one entry to objLoco and one to objTopka, null where something is
  // missing. Skipping a null train would shift the later ones, and an index would no longer mean
  // the same train in both lists.
  for (Loco* loco : line.locos) {
    SceneObject* o = loco ? &loco->gameObject() : nullptr;
    tutorial.objLoco.emplace_back(o);
    Transform* firebox = o ? o->transform().Find("Firebox") : nullptr;
    if (o && !firebox) Log::Warning("BuildTutorialRig: the train '" + o->name() + "' has no Firebox");
    tutorial.objTopka.emplace_back(firebox ? &firebox->gameObject() : nullptr);
  }

  SceneObject& arrowObj = Child(t, "Arrow");
  LineRenderer& line2 = arrowObj.AddComponent<LineRenderer>();
  line2.startWidth = 0.12f;
  line2.endWidth = 0.06f;
  line2.startColor = kMarker;
  line2.endColor = Color(1, 0.5f, 0.1f, 1);
  line2.SetEnabled(false);
  Arrow& arrow = arrowObj.AddComponent<Arrow>();
  arrow.startObject = player.player;
  // The arrow begins at the bag, matching the one step text left active below.
  arrow.endObject = tutorial.target[0];
  tutorial.Arrow = &arrow;

  // ---------------------------------------------------------------- the panel
  // A compact box in the lower left, above the slots and beside Jump: it covers the ground at the player's
  // feet, never the way ahead. Its step texts wrap onto two lines.
  SceneObject& hud = ScreenCanvas(scene, "TutorialHUD", 2);
  constexpr Vector2 kPanelSize{420, 136};
  // The position is the panel's centre: 8 + 210 = 218 across and 112 + 68 = 180 up. That leaves
  // its left edge at 8 and its lower edge at 112, whatever kPanelSize becomes.
  Panel panel = TitledPanel(hud, "Panel", {0, 0}, {8 + kPanelSize.x * 0.5f, 112 + kPanelSize.y * 0.5f}, kPanelSize,
                            "Обучение", palette::PanelShade, 16);
  out.panel = &panel.object();
  // Looking round works through the panel; only its button takes touches.
  if (Image* shade = panel.object().GetComponent<Image>()) shade->raycastTarget = false;
  // kTutorialTexts holds five strings, so kStepCount must not grow past five without adding texts.
  // All steps share one place on the panel, so just step 0 starts active.
  for (int i = 0; i < Tutorial::kStepCount; ++i) {
    Text& step = Label(panel.object(), "Step" + std::to_string(i), {0.5f, 1}, {0, -61}, {404, 56},
                       kTutorialTexts[i], {22});
    step.gameObject().SetActive(i == 0);
    tutorial.textTutor.emplace_back(&step);
  }
  Text& hint = Label(panel.object(), "CoalHint", {0, 0}, {130, 25}, {240, 38}, kTutorialCoalHint,
                     {16, TextAnchor::MiddleLeft, Color(1, 0.85f, 0.5f, 1)});
  tutorial.objTextCoal = &hint.gameObject();
  // Lighter than the panel behind it, so it reads as a button.
  constexpr Color kWayFace = Color(0.34f, 0.27f, 0.19f, 0.95f);
  // The hint spans 10 to 250 from the panel's left edge and this button 263 to 413 of its 420
  // width, so widening either soon makes them overlap.
  Button& way = LabelledButton(panel.object(), "ShowWay", {1, 0}, {-82, 25}, {150, 38}, "Показать путь",
                               {.face = kWayFace, .fontSize = 18});
  // The panel is on its own canvas, not under the tutorial object, so it can outlive it. The
  // reference is tested at each click, and a click after the tutorial is gone does nothing.
  Ref<Tutorial> ref(&tutorial);
  way.onClick.AddListener([ref] { if (ref) ref->ButtonGetTutor(); });
  tutorial.objText = &panel.object();
  // Hidden last, once its children are made; objText is the handle for showing the whole panel.
  panel.object().SetActive(false);
  return out;
}

}  // namespace dl::content
