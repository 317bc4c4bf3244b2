// The one table of layer names (0-31) and mask helpers. Masks are 32-bit everywhere.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dl {

using LayerMask = uint32_t;

namespace Layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Hand = 8;
inline constexpr int Interactive = 9;
// The numbered layers the game uses. Each is named once here; nothing else defines a layer number.
/// The player's body and head: out of the interaction ray, the ground probe and the shot mask.
inline constexpr int Player = 3;
/// Corpses, carried objects let go or fixed onto the train, bonus turrets.
inline constexpr int Loose = 10;
/// Large triggers (rider, trade, fort, fire and attack zones): outside every shot mask, so no bullet stops
/// in the air.
inline constexpr int Zones = 11;
/// A corpse's limbs: not 0, 10 or TransparentFX, outside the shot mask and the turrets' search.
inline constexpr int Ragdoll = 12;
/// The shooting range's targets: the range gun's ray sees this layer only.
inline constexpr int RangeTargets = 13;
/// Walls that block a patrolling enemy's sight while the ground under them does not (its sight ray ends at
/// the player's feet and would graze the ground).
inline constexpr int Walls = 14;
/// A horse let go after being carried.
inline constexpr int HorseLoose = 19;
/// Static colliders that stop the train for good.
inline constexpr int TrainStop = 22;
inline constexpr LayerMask kAll = 0xFFFFFFFFu;
inline constexpr LayerMask Bit(int layer) { return (layer >= 0 && layer < 32) ? (1u << layer) : 0u; }
/// -1 for an unknown name.
int NameToLayer(std::string_view name);
/// "" for an unnamed layer or an index out of range.
std::string LayerToName(int layer);
/// Names a layer (content does this for the numbered layers it uses).
void Define(int layer, std::string name);
/// Mask of the named layers; unknown names are logged and skipped.
LayerMask GetMask(std::initializer_list<std::string_view> names);
}  // namespace Layers

}  // namespace dl
