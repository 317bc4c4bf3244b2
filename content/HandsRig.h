// What the game scene holds for the hands, health, shop, body trigger and end screens, attached to the
// player rig: a health readout, the frame-rate counter, the post-effect option, the end camera with its
// menu button, and things to try them on (a carriable crate and loot, a money bag, a trade zone with one
// goods display selling the gun counter's revolver). The game scene builds the things to try inside the
// sample yard (SampleYard.h), well away from the start; the yard's enemies come with the enemy rig, the
// trading post with the trade rig (TradeRig.h).
//
// Layout around a player at the origin facing +Z (world positions while worldRoot stands at the origin):
//   Crate, Loot      "Props" and "Inter" boxes on the left, (-3, 0.4, 1) and (-3, 0.15, 2.2)
//   MoneyBag         tagged "Money" (200), at (-4, 1.0, -2)
//   TradeZone        a "Traid" trigger around (-5, 1, -5) with its trader; GunDisplay (the revolver, 150)
//                    inside it at (-5, 1.6, -3.5)
//   HUD/Fps, HUD/HealthValue, HUD/PostEffect (+ /Tick), HUD/EndMenu (inactive)
//   EndCamera        inactive; switch it on to play the ending glide
#pragma once

#include "engine/core/Math.h"

namespace dl {
class Scene;
class SceneObject;
class Transform;

namespace content {

struct PlayerRig;

struct HandsRig {
  SceneObject* crate = nullptr;
  SceneObject* loot = nullptr;
  SceneObject* tradeZone = nullptr;
  SceneObject* display = nullptr;
  SceneObject* endCamera = nullptr;  // inactive until the ending switches it on
  SceneObject* menuButton = nullptr;
  SceneObject* fps = nullptr;
};

/// Call once in the game scene's builder, after BuildPlayerRig (it attaches to the rig's hub, body and HUD).
/// worldRoot: the line's world root the samples live under (nullptr: the scene root).
HandsRig BuildHandsRig(Scene& scene, const PlayerRig& rig, Transform* worldRoot);

}  // namespace content
}  // namespace dl
