// The shooting range: the shooter's stand (Tir's zone) with the gun on its table, lanes running along
// world x ahead of it with start points at both ends (0-4 on the right send targets left, 5-7 on the left
// send them right), lane ends tagged "ResetSpawn", the destroy zone over lanes and start points, the
// board above the backstop, and the four target kinds. Targets are made unrotated, facing the stand.
#include <string>

#include "content/Clips.h"
#include "content/Kit.h"
#include "content/TradeRigParts.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/activities/GunBubble.h"
#include "game/activities/HitObject.h"
#include "game/activities/RecordScore.h"
#include "game/activities/Tir.h"
#include "game/activities/TriggerDestroy.h"
#include "game/player/Interactive.h"

namespace dl::content::trade {

namespace {

constexpr float kLaneDistance = 10.0f;  // from the stand to the lanes, along +z
constexpr float kHalfLength = 10.0f;    // start points this far either side of the stand
constexpr Color kTargetRed = Color::FromBytes(210, 30, 30);
constexpr Color kSnow = Color::FromBytes(245, 248, 252);

// Every kind: the root carries the hit event and a trigger the range gun's ray sees; parts are looks only.
TemplateRef Target(const std::string& name, int kind, Vector3 box, std::initializer_list<Part> parts) {
  std::vector<Part> look(parts);
  return MakeTemplate(name, [kind, box, look](SceneObject& r) {
    r.SetTag("Tir");
    r.SetLayer(Layers::RangeTargets);
    r.AddComponent<BoxCollider>(box, Vector3{0, box.y * 0.5f, 0}).SetIsTrigger(true);
    r.AddComponent<Rigidbody>().SetIsKinematic(true);
    AddParts(r, std::span<const Part>(look.data(), look.size()));
    HitObject& hit = r.AddComponent<HitObject>();
    hit.numObject = kind;
    Ref<HitObject> self(&hit);
    switch (kind) {
      case 0: hit.uEvent.AddListener([self] { if (self) self->AddScore(); }); break;
      case 1: hit.uEvent.AddListener([self] { if (self) self->RemoveScoreSanta(); }); break;
      // No forwarder for the snowman: straight to the board.
      case 2: hit.uEvent.AddListener([self] { if (self && self->RecordScore) self->RecordScore->RemoveScoreSnowman(); }); break;
      default: hit.uEvent.AddListener([self] { if (self) self->AddTimer(); }); break;
    }
  });
}

// Faces are discs turned to look down -z, at the stand.
constexpr Vector3 kFacing{90, 0, 0};

TemplateRef Bullseye() {
  return Target("Bullseye", 0, {0.9f, 0.9f, 0.2f},
                {{"Ring1", Shape::Cylinder, {0, 0.45f, 0}, {0.9f, 0.04f, 0.9f}, kTargetRed, kFacing},
                 {"Ring2", Shape::Cylinder, {0, 0.45f, -0.01f}, {0.68f, 0.04f, 0.68f}, Color::white(), kFacing},
                 {"Ring3", Shape::Cylinder, {0, 0.45f, -0.02f}, {0.46f, 0.04f, 0.46f}, kTargetRed, kFacing},
                 {"Ring4", Shape::Cylinder, {0, 0.45f, -0.03f}, {0.24f, 0.04f, 0.24f}, Color::white(), kFacing},
                 {"Eye", Shape::Cylinder, {0, 0.45f, -0.04f}, {0.1f, 0.04f, 0.1f}, kTargetRed, kFacing}});
}

// The red figure with the white beard: the one to spare (-10).
TemplateRef RedFigure() {
  return Target("RedFigure", 1, {0.7f, 1.3f, 0.3f},
                {{"Coat", Shape::Box, {0, 0.35f, 0}, {0.6f, 0.7f, 0.3f}, kTargetRed},
                 {"Belt", Shape::Box, {0, 0.32f, -0.16f}, {0.62f, 0.08f, 0.02f}, Color::FromBytes(30, 30, 30)},
                 {"Face", Shape::Box, {0, 0.88f, 0}, {0.32f, 0.3f, 0.26f}, Color::FromBytes(235, 190, 160)},
                 {"Beard", Shape::Box, {0, 0.76f, -0.14f}, {0.36f, 0.26f, 0.04f}, Color::white()},
                 {"Hat", Shape::Box, {0, 1.1f, 0}, {0.34f, 0.18f, 0.28f}, kTargetRed},
                 {"Bobble", Shape::Sphere, {0, 1.23f, 0}, {0.1f, 0.1f, 0.1f}, Color::white()}});
}

// The snowman (-5).
TemplateRef Snowman() {
  return Target("Snowman", 2, {0.6f, 1.2f, 0.5f},
                {{"Base", Shape::Sphere, {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, kSnow},
                 {"Middle", Shape::Sphere, {0, 0.66f, 0}, {0.38f, 0.38f, 0.38f}, kSnow},
                 {"Head", Shape::Sphere, {0, 0.98f, 0}, {0.28f, 0.28f, 0.28f}, kSnow},
                 {"Nose", Shape::Cylinder, {0, 0.98f, -0.16f}, {0.05f, 0.14f, 0.05f}, Color::FromBytes(240, 130, 30), kFacing},
                 {"EyeL", Shape::Sphere, {-0.06f, 1.03f, -0.12f}, {0.04f, 0.04f, 0.04f}, Color::black()},
                 {"EyeR", Shape::Sphere, {0.06f, 1.03f, -0.12f}, {0.04f, 0.04f, 0.04f}, Color::black()},
                 {"Button", Shape::Sphere, {0, 0.7f, -0.19f}, {0.05f, 0.05f, 0.05f}, Color::black()}});
}

// The clock face (+5 s).
TemplateRef ClockFace() {
  return Target("ClockFace", 3, {0.8f, 0.8f, 0.2f},
                {{"Rim", Shape::Cylinder, {0, 0.4f, 0.01f}, {0.8f, 0.04f, 0.8f}, Color::FromBytes(40, 40, 40), kFacing},
                 {"Face", Shape::Cylinder, {0, 0.4f, -0.01f}, {0.68f, 0.04f, 0.68f}, Color::white(), kFacing},
                 {"Twelve", Shape::Box, {0, 0.68f, -0.04f}, {0.04f, 0.08f, 0.02f}, Color::black()},
                 {"Three", Shape::Box, {0.28f, 0.4f, -0.04f}, {0.08f, 0.04f, 0.02f}, Color::black()},
                 {"Six", Shape::Box, {0, 0.12f, -0.04f}, {0.04f, 0.08f, 0.02f}, Color::black()},
                 {"Nine", Shape::Box, {-0.28f, 0.4f, -0.04f}, {0.08f, 0.04f, 0.02f}, Color::black()},
                 {"HourHand", Shape::Box, {0.07f, 0.46f, -0.05f}, {0.04f, 0.18f, 0.02f}, Color::black(), {0, 0, -45}},
                 {"MinuteHand", Shape::Box, {0, 0.52f, -0.06f}, {0.03f, 0.26f, 0.02f}, Color::black()}});
}

Text& BoardLine(SceneObject& board, const std::string& name, float y, const std::string& label, const std::string& value) {
  WorldText(board, name + "Label", {-0.9f, y, -0.12f}, {0, 180, 0}, label, 34, Color::FromBytes(250, 240, 200));
  return WorldText(board, name, {0.9f, y, -0.12f}, {0, 180, 0}, value, 40, Color::FromBytes(255, 220, 80));
}

}  // namespace

Tir& BuildRange(SceneObject& parent, Vector3 stand, Interactive& hub, SceneObject& camera, Button& shoot,
                SceneObject* jumpButton) {
  SceneObject& range = Child(parent, "Range", stand);
  const float laneZ = kLaneDistance;

  // The stand: Tir's zone, the table, the gun lying on it.
  SceneObject& zone = Child(range, "Zone", {0, 1.5f, 0});
  zone.SetLayer(Layers::Zones);
  zone.AddComponent<BoxCollider>(Vector3{8, 3, 4}).SetIsTrigger(true);
  Tir& tir = zone.AddComponent<Tir>();
  Box(range, "Table", {0, 0.45f, 1.6f}, {1.8f, 0.9f, 0.6f}, palette::Plank);
  tir.objGunTable = &Figure(range, "GunOnTable", {0, 0.95f, 1.6f},
                            {{"Barrel", Shape::Box, {0.2f, 0, 0}, {0.9f, 0.06f, 0.06f}, palette::Gunmetal},
                             {"Stock", Shape::Box, {-0.4f, -0.01f, 0}, {0.45f, 0.1f, 0.1f}, palette::Wood}});

  // The range gun as held, under the camera; its pivot kicks on every shot.
  SceneObject& gun = Child(camera, "RangeGun", {0.22f, -0.28f, 0.55f});
  SceneObject& pivot = Child(gun, "Pivot");
  AddParts(pivot, {{"Barrel", Shape::Box, {0, 0.02f, 0.25f}, {0.05f, 0.05f, 0.6f}, palette::Gunmetal},
                   {"Stock", Shape::Box, {0, -0.03f, -0.15f}, {0.08f, 0.12f, 0.3f}, palette::Wood}});
  GunBubble& bubble = gun.AddComponent<GunBubble>();
  bubble.weaponPivot = &pivot.transform();
  bubble.sound = &AddSfxSource(gun);
  bubble.clip = Clip("Shot");
  gun.SetActive(false);
  tir.objGun = &gun;
  tir.GunBubble = &bubble;
  Ref<GunBubble> bubbleRef(&bubble);
  shoot.onClick.AddListener([bubbleRef] { if (bubbleRef) bubbleRef->ButtonGun(); });
  tir.btnTir = &shoot;
  tir.objButtonJump = jumpButton;
  tir.objPointHand = hub.pointHand.empty() ? Ref<SceneObject>() : hub.pointHand[0];
  tir.sound = &AddSfxSource(zone);
  tir.clip = AudioClips::Sweep("RangeStart", 600, 1200, 0.4f);
  tir.clip2 = AudioClips::Sweep("RangeOver", 700, 250, 0.7f);

  // Lanes: start points at both ends, lane ends just beyond them, the destroy zone over all of it.
  const Vector3 right[5] = {{kHalfLength, 1.2f, laneZ - 1}, {kHalfLength, 2.0f, laneZ}, {kHalfLength, 1.5f, laneZ + 1},
                            {kHalfLength, 2.5f, laneZ - 0.5f}, {kHalfLength, 0.9f, laneZ + 0.5f}};
  const Vector3 left[3] = {{-kHalfLength, 1.4f, laneZ - 0.5f}, {-kHalfLength, 2.2f, laneZ + 0.5f},
                           {-kHalfLength, 1.8f, laneZ + 1}};
  int n = 0;
  for (const Vector3& p : right) tir.pointSpawn.emplace_back(&Child(range, "Start" + std::to_string(n++), p).transform());
  for (const Vector3& p : left) tir.pointSpawn.emplace_back(&Child(range, "Start" + std::to_string(n++), p).transform());
  for (float x : {-kHalfLength - 1.2f, kHalfLength + 1.2f}) {
    SceneObject& end = Child(range, x < 0 ? "LaneEndLeft" : "LaneEndRight", {x, 2, laneZ});
    end.SetTag("ResetSpawn");
    end.SetLayer(Layers::Zones);
    end.AddComponent<BoxCollider>(Vector3{0.6f, 4, 4}).SetIsTrigger(true);
    Box(end, "Post", {0, -0.5f, 0}, {0.2f, 3, 0.2f}, palette::PostWood, false);
  }
  SceneObject& sweep = Child(range, "DestroyZone", {0, 2, laneZ});
  sweep.SetLayer(Layers::Zones);
  sweep.AddComponent<BoxCollider>(Vector3{2 * kHalfLength + 1.6f, 4, 4}).SetIsTrigger(true);
  sweep.AddComponent<TriggerDestroy>();
  tir.objTirDestroy = &sweep;
  Box(range, "Backstop", {0, 1.5f, laneZ + 3.2f}, {2 * kHalfLength + 4, 3, 1}, palette::Sand);
  Box(range, "LaneRailLow", {0, 0.7f, laneZ - 1.6f}, {2 * kHalfLength + 2, 0.08f, 0.08f}, palette::Wood, false);
  Box(range, "LaneRailHigh", {0, 2.95f, laneZ + 1.7f}, {2 * kHalfLength + 2, 0.08f, 0.08f}, palette::Wood, false);
  tir.objTir = {Bullseye(), RedFigure(), Snowman(), ClockFace()};

  // The board above the backstop: score, best score and the clock.
  Box(range, "Board", {0, 4.1f, laneZ + 3.1f}, {4, 1.9f, 0.15f}, Color::FromBytes(50, 40, 30), false);
  SceneObject& texts = Child(range, "BoardTexts", {0, 4.1f, laneZ + 3.1f});
  WorldText(range, "Sign", {0, 5.5f, laneZ + 3.0f}, {0, 180, 0}, "SHOOTING RANGE", 45, Color::FromBytes(250, 230, 170));
  RecordScore& record = texts.AddComponent<RecordScore>();
  record.txtScore = &BoardLine(texts, "Score", 0.55f, "SCORE", "0");
  record.txtRecord = &BoardLine(texts, "Record", 0.0f, "BEST", "0");
  record.txtTimer = &BoardLine(texts, "Timer", -0.55f, "TIME", "60");
  record.sound = &AddSfxSource(texts);
  record.clip = AudioClips::Tone("TargetHit", 1400, 0.08f, 0.4f);
  record.Tir = &tir;
  tir.RecordScore = &record;
  return tir;
}

}  // namespace dl::content::trade
