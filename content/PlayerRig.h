// The player as the game scene holds it: the body (character controller, input values, action input),
// the head trigger, the view point with the main camera and the interaction hub, the virtual camera, the
// HUD (context buttons, crosshair, texts, sliders, slot bar, floating stick, look panel) and the carrier;
// plus a few pick-ups to try.
//
// Layout (paths from the scene root):
//   Player                       tag "Player", layer "Player": CharacterController, AmbrelInputs,
//                                ActionInput, ThirdPersonController
//   Player/ViewPoint             the bobbing view point, 1.6 above the feet
//   Player/ViewPoint/Main Camera CameraBrain, AudioListener, Interactive (the hub), the hand points
//   Player/ViewPoint/Main Camera/View   tag "MainCamera": the Camera (the body's objPlayerCam)
//   Player/Head                  tag "Head": trigger sphere, kinematic body, HeadTrigger
//   PlayerFollowCamera           the virtual camera ("Mouse X"/"Mouse Y" look)
//   HUD/Buttons/{Interact, Sack, Reload, Drag, Fix, Attack, Dismount, Drop}   the eight context buttons
//   HUD/Slots/Slot1..Slot8       SelectItem(1..8);  HUD/Stick (the floating stick);  HUD/LookPanel
//   HUD/CodePanel/{DialUp, DialDown, DialEnter}   the bank's code panel (off) and its dial buttons
//   HUD/Shoot (hidden), HUD/Claim (off)           the range's shoot and the reward stand's claim buttons
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Layers.h"

namespace dl {
class Scene;
class SceneObject;
class Transform;
class ThirdPersonController;
class AmbrelInputs;
class Interactive;
class VirtualCamera;
class UIVirtualJoystick;
class PlayerController;
class Button;

namespace content {

/// Where the player starts in the game scene (feet), facing +Z.
inline constexpr Vector3 kPlayerStart{0.0f, 0.0f, 0.0f};
/// Height of the view point above the feet.
inline constexpr float kViewHeight = 1.6f;

struct PlayerRigOptions {
  Vector3 position = kPlayerStart;
  float yaw = 0.0f;
  /// The world root the body returns under when it leaves a train or saddle (body and hub parrentGame).
  Transform* worldRoot = nullptr;
  /// The second world root (body parrentsGame2, hub parrentGame2).
  Transform* worldRoot2 = nullptr;
  /// A static ground box (200 x 200, top at the start height) for scenes whose ground has no collider.
  bool spawnGround = true;
  LayerMask groundLayers = Layers::Bit(Layers::Default);
  // Starting values of the hub (the chosen character's stats overwrite health and regeneration).
  int scoreMoney = 0;
  int numBond = 0;
  int numBandage = 0;
  int numAloe = 0;
  int ammoRevolver = 0;
  int ammoShotgun = 0;
  int ammoRifle = 0;
  float numLifeMax = 100.0f;
  float numAmountRegeneration = 2.0f;
};

struct PlayerRig {
  SceneObject* player = nullptr;
  ThirdPersonController* body = nullptr;
  AmbrelInputs* inputs = nullptr;
  SceneObject* viewPoint = nullptr;
  SceneObject* camera = nullptr;  // the hub's object, at the view's pose
  SceneObject* view = nullptr;    // the camera itself
  Interactive* hub = nullptr;
  VirtualCamera* virtualCamera = nullptr;
  SceneObject* hud = nullptr;
  UIVirtualJoystick* stick = nullptr;
  PlayerController* look = nullptr;
  Button* shootButton = nullptr;  // the range's shoot button, hidden (its image off)
  Button* claimButton = nullptr;  // the reward stand's claim button, its object off
};

/// Builds the player, its cameras and the HUD. Call once per game scene, inside its builder.
PlayerRig BuildPlayerRig(Scene& scene, const PlayerRigOptions& options = {});

/// Pick-ups to try, under worldRoot (or the scene root): a bond straight ahead of the start at eye height
/// (kSampleBondPosition, 1.5 from the view point), another bond, two bandages, one aloe and the three
/// ammunition boxes on the ground beside the start. Positions are world positions for the default start.
void BuildPickupSamples(Scene& scene, Transform* worldRoot);

inline constexpr Vector3 kSampleBondPosition{0.0f, 1.6f, 1.5f};

/// Where the health bar sits on the HUD (anchored at the top centre); its number goes on top of it.
inline constexpr Vector2 kHealthBarPosition{0.0f, -40.0f};

}  // namespace content
}  // namespace dl
