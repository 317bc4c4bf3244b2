// The world props of the game scene, around the start camp on the first world root:
//
//   Player/DangerZone            a 20-unit trigger that moves with the player (own kinematic body, layer
//                                Zones): SoundTrigger with the looping danger music, so it plays while
//                                enemies are near
//   LineRoot1/Siren              a post with a red and a blue lamp taking turns (Siren)
//   LineRoot1/MonitorHut         a hut with a door on its track side: Door/Hinge/Leaf swings when the
//                                animator enters its Open or Closed state (a state event starts the
//                                swing); DoorZone offers HUD/UseDoor; the monitor inside is the
//                                monitor rig's (MonitorRig.h)
//   LineRoot1/WaterTank          a tank with a valve wheel (Valve/Wheel); ValveZone shows HUD/ValvePad,
//                                a drag pad that turns the wheel (RotateObject)
//   LineRoot1/LootReturn         where the catch zone puts loot back
//   CatchZone                    fixed under the whole ground: "Inter" loot that falls through returns
//                                to LootReturn (TriggerObject)
// Use buttons are offered by proximity zones around the door, the monitor and the valve: the player's
// body trigger ("Head") entering shows them, leaving hides them.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace dl {
class Door;
class MeshRenderer;
class RotateObject;
class SceneObject;
class Siren;
class SoundTrigger;
class TriggerObject;

namespace content {

struct PlayerRig;
struct LineRig;

/// The hut's centre on the ground and its door (the doorway's middle, on the hut's +x wall).
inline constexpr Vector3 kMonitorHut{-14.0f, 0.0f, 8.0f};
inline constexpr Vector3 kHutDoorway{-11.5f, 0.0f, 8.0f};
inline constexpr Vector3 kSirenPosition{-8.5f, 0.0f, 1.5f};
inline constexpr Vector3 kValveWheel{-8.55f, 1.3f, 14.0f};
inline constexpr Vector3 kLootReturn{-6.0f, 1.2f, 7.0f};
inline constexpr float kCatchZoneY = -8.0f;
inline constexpr float kDangerRadius = 20.0f;
/// Where the HUD's use buttons show (bottom right, above the context buttons, below the tutorial's panel);
/// their zones never overlap, so they share the place.
inline constexpr Vector2 kUseButtonPosition{-180.0f, 725.0f};
/// Degrees the door's leaf swings out by.
inline constexpr float kDoorSwing = 95.0f;

/// A primitive drawn in its colour whatever the light (lamps, screens).
MeshRenderer& Glow(SceneObject& object, PrimitiveType shape, Color color);

/// Calls its hooks when the player's body trigger ("Head") enters and leaves its trigger.
class ProximityHook final : public Behaviour {
 public:
  std::function<void()> onEnter;
  std::function<void()> onExit;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

/// A trigger box of size at a local position under parent with its two hooks (layer Zones).
ProximityHook& AddProximityZone(SceneObject& parent, const char* name, Vector3 localPosition, Vector3 size,
                                std::function<void()> onEnter, std::function<void()> onExit);

struct PropsRig {
  SoundTrigger* danger = nullptr;
  Siren* siren = nullptr;
  Door* door = nullptr;
  SceneObject* doorLeaf = nullptr;  // the hinge the leaf turns with
  SceneObject* hut = nullptr;
  RotateObject* valvePad = nullptr;
  SceneObject* valveWheel = nullptr;
  TriggerObject* catchZone = nullptr;
};

/// Call once in the game scene's builder, after the player rig and the line.
PropsRig BuildPropsRig(const PlayerRig& player, const LineRig& line);

}  // namespace content
}  // namespace dl
