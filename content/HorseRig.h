// The bonus horse as the game scene holds it: a brown horse of boxes standing by the start camp, under the
// first world root, switched off at load (the run start switches it on when "Horse" is unlocked).
//
// Layout (world position at load kHorsePosition, facing +z):
//   LineRoot1/Horse              tag "Horse", layer 19: Rigidbody (rotation frozen), one solid BoxCollider
//                                (the ray's target and the body on the ground), Horse
//   LineRoot1/Horse/Figure       body, neck, head, ears, mane, four legs with hooves, tail (no colliders)
//   LineRoot1/Horse/Saddle       tag "Sedlo" (layer Zones): the trigger the rider's body attaches to, Sedlo
//                                (the hub's _Sedlo); Saddle/SeatPoint where the rider sits
//   LineRoot1/Horse/Hooves       the hoof-beat source
// The horse is in both world roots' plants. The player's layer does not collide with the horse's, so the
// rider's capsule never pushes its own horse.
#pragma once

#include "engine/core/Math.h"

namespace dl {
class Horse;
class Sedlo;
class SceneObject;

namespace content {

struct PlayerRig;
struct LineRig;

/// Beside the camp, left of the train and a few steps ahead of the start: stepping off the deck to the
/// left and walking ahead meets its back.
inline constexpr Vector3 kHorsePosition{-4.5f, 0.0f, 1.5f};
/// The seat point above the saddle's floor, in the horse's frame: the rider's feet.
inline constexpr Vector3 kHorseSeat{0.0f, 1.0f, -0.05f};

struct HorseRig {
  SceneObject* root = nullptr;
  Horse* horse = nullptr;
  Sedlo* saddle = nullptr;
};

/// Call once in the game scene's builder, after the player rig and the line (it wires the hub, the body
/// and both roots' plants).
HorseRig BuildHorseRig(const PlayerRig& player, const LineRig& line);

}  // namespace content
}  // namespace dl
