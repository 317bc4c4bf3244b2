// The weapons as the game scene holds them: models of primitives for every hand item, their data and
// settings, the explosion and shot effects, and the weapons yard beside the start.
//
// Weapons: each is a loose object (tag "Inter", layer "Interactive", a box collider and a body) whose model
// parts are children without colliders, barrel or blade along +z, the grip at the origin. PlaceWeapon
// builds one anywhere (the yard, the forts, the towns).
//
// In the sample yard (SampleYard.h), positions local to its plots:
//   Plots/Weapons/Table        a table along x (top 0.9 high, x -2.3..2.3, z -1.9..-1.1): at the front the
//                              axe, the revolver straight ahead of kYardStand, two sticks of dynamite and the
//                              torch; at the back the rifle, the shotgun and the katana (off, its collider off:
//                              the daily reward turns it on)
//   Plots/Weapons/TorchPost    a brazier just past the table's +x end whose flame ("Torch", a trigger on the
//                              zones layer) reaches a stick held by a player walking up to it
//   Plots/Targets/Dummy1..3    straw target dummies facing -z, down the lane from the table (+z); a plank
//                              wall on "Default" stands behind Dummy2
// Beside the start: a revolver on a crate off the deck's left side. The forts carry a rifle and dynamite on a
// crate, the towns a shotgun and an axe on a bench. "Sound", at the scene root: the shared effects source.
// The old pistol is bound into the revolver slot on the second frame; the dismount button [6] fires it
// while it is the item in hand.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Template.h"

namespace dl {
class Scene;
class SceneObject;
class Transform;

namespace content {

struct PlayerRig;
struct SampleYard;

enum class WeaponKind { Revolver, Rifle, Shotgun, OldPistol, Axe, Katana, Torch, Dynamite };

/// A loose weapon of that kind under parent (nullptr: the scene root), at a local pose.
SceneObject& PlaceWeapon(Scene& scene, SceneObject* parent, WeaponKind kind, Vector3 localPosition,
                         Vector3 localEuler = {});
/// Makes o (a template's root, say) a loose weapon of that kind: its parts, collider, body and item.
SceneObject& BuildWeapon(SceneObject& o, WeaponKind kind);
/// The turn of a goods point that sells weapons: a bought weapon appears lying on its side.
inline constexpr Vector3 kGoodsLying{0.0f, 0.0f, 90.0f};

/// What the dynamite leaves: the blast (BarrelBoom with its own source and sound) with a flash, a
/// fireball, smoke and debris.
TemplateRef ExplosionTemplate();

/// Dresses one of the hub's impact-pool entries: a dust puff (emitted by the guns) and a bullet hole.
void DressImpactEntry(SceneObject& entry);

/// The hand points, holders and parent points the weapons expect: where a raised gun sits (lower right,
/// along the aim) and the melee holder's rest.
inline constexpr Vector3 kHandPoint{0.1f, -0.12f, 0.62f};
/// Guns hang turned a little inwards and canted, so a player sees their left side, not their back.
inline constexpr Vector3 kGunCant{0.0f, -16.0f, -22.0f};
/// Long guns hang further forward, lower and further right on their parent points, so their stocks stay
/// clear of the near plane and leave the frame at its lower right.
inline constexpr Vector3 kLongGunOffset{0.05f, -0.05f, 0.34f};
inline constexpr Vector3 kLongGunCant{0.0f, -9.0f, -14.0f};
inline constexpr Vector3 kMeleeRest{-45.0f, 0.0f, 0.0f};

/// The yard's layout, local to the plot points of the sample yard.
inline constexpr Vector3 kYardTable{0.0f, 0.0f, -1.5f};
inline constexpr Vector3 kYardRevolver{-0.1f, 0.93f, -1.3f};
inline constexpr Vector3 kYardDynamite{0.6f, 0.95f, -1.3f};
/// Where a player stands to take the revolver (facing -z) and to shoot down the lane (facing +z).
inline constexpr Vector3 kYardStand{0.0f, 0.0f, -0.2f};
inline constexpr Vector3 kTorchPost{3.0f, 0.0f, -0.3f};
/// Local to the targets plot: Dummy1 near the post's side of the lane, Dummy2 (with the wall) down the middle.
inline constexpr Vector3 kDummyPositions[3] = {{1.6f, 0, -1.0f}, {-0.5f, 0, 3.5f}, {-2.6f, 0, 2.2f}};
/// By the start (world, root 1 at the origin): the crate with a revolver off the deck's left side.
inline constexpr Vector3 kStartCrate{-2.5f, 0.0f, -7.6f};
inline constexpr int kYardAmmoRevolver = 24;
inline constexpr int kYardAmmoShotgun = 12;
inline constexpr int kYardAmmoRifle = 10;

struct WeaponsRig {
  SceneObject* yard = nullptr;
  SceneObject* revolver = nullptr;
  SceneObject* startRevolver = nullptr;  // on a crate beside the deck's left side
  SceneObject* rifle = nullptr;
  SceneObject* shotgun = nullptr;
  SceneObject* axe = nullptr;
  SceneObject* torch = nullptr;
  SceneObject* katana = nullptr;
  SceneObject* dynamite[2] = {nullptr, nullptr};
  SceneObject* oldPistol = nullptr;
  SceneObject* torchPost = nullptr;
  SceneObject* dummies[3] = {nullptr, nullptr, nullptr};
  SceneObject* sound = nullptr;
};

/// The yard's weapons and targets in the sample yard's plots, the revolver by the start, the old pistol, the
/// "Sound" object and the collision settings the weapons need ("Hand" ignores "Player"). Call once in the
/// game scene's builder after the player rig and the sample yard; worldRoot is the line's first root
/// (nullptr: the scene root).
WeaponsRig BuildWeaponsRig(Scene& scene, const PlayerRig& rig, Transform* worldRoot, const SampleYard& yard);

}  // namespace content
}  // namespace dl
