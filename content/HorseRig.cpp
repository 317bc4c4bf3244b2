/*
 * Assembles a horse from coloured boxes and links it with the player rig and the line.
 * BuildHorseRig creates the root under the first world root, adds the solid collider, body and
 * Horse, then the figure, hooves, saddle and seat point. The links run both ways: Sedlo receives
 * the player's body, inputs and camera, while the hub and body receive the saddle and the horse.
 * The root is switched off as the last step, so the returned pointers refer to an inactive but
 * fully wired horse.
 */
#include "content/HorseRig.h"

#include "content/Kit.h"
#include "content/LineRig.h"
#include "content/PlayerRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/camrig/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "game/line/FloatingPoint.h"
#include "game/line/Horse.h"
#include "game/line/Sedlo.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/Interactive.h"
#include "game/player/ThirdPersonController.h"

namespace dl::content {

namespace {

constexpr Color kCoat = Color::FromBytes(146, 90, 50);
constexpr Color kDark = Color::FromBytes(58, 36, 22);
constexpr Color kHoof = Color::FromBytes(40, 34, 30);
constexpr Color kLeather = Color::FromBytes(70, 40, 24);
constexpr Color kBlanket = Color::FromBytes(170, 40, 36);

// Coordinates are in the horse's frame, with hooves at y = 0 and the head towards +z. No part is
// marked solid, which leaves the root's box as the horse's only solid shape.
void BuildFigure(SceneObject& horse) {
  SceneObject& f = Child(horse, "Figure");
  AddParts(f, {
      {"Body", Shape::Box, {0, 1.25f, 0}, {0.7f, 0.65f, 1.8f}, kCoat},
      {"Chest", Shape::Box, {0, 1.2f, 0.8f}, {0.66f, 0.6f, 0.4f}, kCoat},
      {"Neck", Shape::Box, {0, 1.78f, 0.95f}, {0.34f, 0.85f, 0.42f}, kCoat, {-35, 0, 0}},
      {"Mane", Shape::Box, {0, 1.86f, 0.8f}, {0.12f, 0.85f, 0.2f}, kDark, {-35, 0, 0}},
      {"Head", Shape::Box, {0, 2.12f, 1.42f}, {0.3f, 0.32f, 0.7f}, kCoat, {25, 0, 0}},
      {"Muzzle", Shape::Box, {0, 1.98f, 1.74f}, {0.26f, 0.24f, 0.16f}, kDark, {25, 0, 0}},
      {"EarL", Shape::Box, {-0.09f, 2.36f, 1.2f}, {0.06f, 0.16f, 0.05f}, kDark},
      {"EarR", Shape::Box, {0.09f, 2.36f, 1.2f}, {0.06f, 0.16f, 0.05f}, kDark},
      {"Tail", Shape::Box, {0, 1.15f, -1.0f}, {0.12f, 0.75f, 0.12f}, kDark, {25, 0, 0}},
  });
  const float legX[2] = {-0.22f, 0.22f};
  const float legZ[2] = {-0.7f, 0.7f};
  const char* names[4] = {"LegBL", "LegBR", "LegFL", "LegFR"};
  // i % 2 picks the side and i / 2 the end, so the order of names must match: i = 2 gives x =
  // -0.22, z = 0.7, which is LegFL.
  for (int i = 0; i < 4; ++i) {
    const Vector3 p{legX[i % 2], 0, legZ[i / 2]};
    // The leg runs from 0.05 to 0.95 and so reaches slightly into the body, whose underside is at
    // 0.925. The wider hoof covers 0 to 0.1 and hides the leg's lower end.
    AddPart(f, {names[i], Shape::Box, p + Vector3{0, 0.5f, 0}, {0.17f, 0.9f, 0.17f}, kCoat});
    AddPart(f, {std::string(names[i]) + "Hoof", Shape::Box, p + Vector3{0, 0.05f, 0.01f}, {0.19f, 0.1f, 0.21f}, kHoof});
  }
}

}  // namespace

HorseRig BuildHorseRig(const PlayerRig& player, const LineRig& line) {
  HorseRig out;
  // Only these three are required. A missing view or second root is tolerated further down, and
  // inputs and virtualCamera are passed on as they are.
  if (!line.root1 || !player.body || !player.hub) {
    Log::Error("BuildHorseRig: the line or the player rig is incomplete; no horse");
    return out;
  }
  Scene& scene = line.root1->gameObject().scene();
  SceneObject& root = scene.CreateObject("Horse", line.root1);
  out.root = &root;
  root.SetTag("Horse");
  root.SetLayer(Layers::HorseLoose);
  root.transform().SetPosition(kHorsePosition);
  // One solid shape for the ray and the ground, up to the saddle: the ray from a standing eye meets it.
  root.AddComponent<BoxCollider>(Vector3{0.72f, 1.8f, 2.1f}, Vector3{0, 0.9f, 0.1f});
  Rigidbody& body = root.AddComponent<Rigidbody>();
  body.SetMass(1.0f);  // the carrier moves it as readily as loot
  Horse& horse = root.AddComponent<Horse>();
  out.horse = &horse;
  BuildFigure(root);

  SceneObject& hooves = Child(root, "Hooves", {0, 0.2f, 0});
  horse.soundStep = &AddSfxSource(hooves);
  horse.singleFootstep = AudioClips::Click("Hoof", 0.06f, 0.7f);
  if (player.view) horse._mainCamera = player.view->GetComponent<Camera>();

  // The saddle: leather on a blanket, stirrups, and the rider's trigger.
  SceneObject& saddle = Child(root, "Saddle", {0, 1.6f, -0.05f});
  saddle.SetTag("Sedlo");
  saddle.SetLayer(Layers::Zones);
  AddParts(saddle, {{"Blanket", Shape::Box, {0, -0.02f, 0}, {0.76f, 0.05f, 0.72f}, kBlanket},
                    {"Seat", Shape::Box, {0, 0.06f, 0}, {0.5f, 0.1f, 0.55f}, kLeather},
                    {"Horn", Shape::Box, {0, 0.16f, 0.24f}, {0.08f, 0.14f, 0.08f}, kLeather},
                    {"StirrupL", Shape::Box, {-0.4f, -0.35f, 0}, {0.04f, 0.5f, 0.08f}, kLeather},
                    {"StirrupR", Shape::Box, {0.4f, -0.35f, 0}, {0.04f, 0.5f, 0.08f}, kLeather}});
  // In the horse's frame the trigger spans y from 1.0 to 3.4 and reaches 0.6 to each side, beyond
  // the solid box's 0.36, so a body beside the horse can touch it without entering the solid
  // shape.
  saddle.AddComponent<BoxCollider>(Vector3{1.2f, 2.4f, 1.6f}, Vector3{0, 0.6f, 0}).SetIsTrigger(true);
  // Parented to the root, not the saddle, because kHorseSeat is given in the horse's frame. At y =
  // 1.0 it lies inside the solid box, whose top is at 1.8.
  SceneObject& seat = Child(root, "SeatPoint", kHorseSeat);
  Sedlo& sedlo = saddle.AddComponent<Sedlo>();
  out.saddle = &sedlo;
  sedlo.Player = player.body;
  sedlo.poinInput = &seat.transform();
  sedlo._Horse = &horse;
  sedlo.rb = &body;
  sedlo._input = player.inputs;
  sedlo.cam = player.virtualCamera;

  // The hub gets the saddle's object, whereas the body gets the Horse component itself.
  player.hub->_Sedlo = &saddle;
  player.body->_Horse = &horse;
  // The rider's capsule sits inside the horse's shape: the two layers never meet.
  Physics::IgnoreLayerCollision(Layers::Player, Layers::HorseLoose);

  // The horse is registered with both roots although it is a child of the first. A null root, or
  // one without a FloatingPoint, is skipped.
  for (Transform* r : {line.root1, line.root2})
    if (FloatingPoint* fp = r ? r->gameObject().GetComponent<FloatingPoint>() : nullptr) fp->plants.emplace_back(&root.transform());

  // Done last, after every reference to and from the horse has been set.
  root.SetActive(false);
  return out;
}

}  // namespace dl::content
