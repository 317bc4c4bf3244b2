// The weapons as the game scene holds them: models of primitives for every hand item, their data and
// settings, the explosion and shot effects, and the weapons yard beside the start.
//
// Weapons: each is a loose object (tag "Inter", layer "Interactive", a box collider and a body) whose model
// parts are children without colliders, barrel or blade along +z, the grip at the origin. PlaceWeapon
// builds one anywhere (the yard, the forts, the towns).
//
// The yard, right of the track beside the start (world positions for the line's first root at the origin):
//   WeaponsYard/Table          a table along z at x 4.2 (top 0.9 high, z -5.2..-0.2) with the revolver
//                              straight right of where a player stepping off the deck lands (kYardRevolver),
//                              two dynamite sticks, the shotgun, the rifle, the axe, the torch and the
//                              katana (off, its collider off: the daily reward turns it on)
//   WeaponsYard/TorchPost      a brazier at the table's -z end whose flame ("Torch", a trigger on the zones
//                              layer) reaches a stick held by a player walking up to it
//   WeaponsYard/Dummy1..3      straw target dummies down the lane behind the train (-z), facing +z; a plank
//                              wall on "Default" stands behind Dummy2
//   WeaponsYard/StartCrate     another revolver, on a crate beside the deck's left side
//   Sound                      the scene's shared effects source (tag "Sound")
// The forts carry a rifle and dynamite on a crate, the towns a shotgun and an axe on a bench.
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

enum class WeaponKind { Revolver, Rifle, Shotgun, OldPistol, Axe, Katana, Torch, Dynamite };

/// A loose weapon of that kind under parent (nullptr: the scene root), at a local pose.
SceneObject& PlaceWeapon(Scene& scene, SceneObject* parent, WeaponKind kind, Vector3 localPosition,
                         Vector3 localEuler = {});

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

/// The yard's layout (world, root 1 at the origin).
inline constexpr Vector3 kYardRevolver{4.05f, 0.93f, -4.5f};
inline constexpr Vector3 kYardDynamite{4.05f, 0.95f, -3.75f};
inline constexpr Vector3 kTorchPost{3.25f, 0.0f, -5.9f};
inline constexpr Vector3 kDummyPositions[3] = {{4.2f, 0, -10.0f}, {2.4f, 0, -18.0f}, {4.8f, 0, -22.5f}};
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

/// The yard, the old pistol, the "Sound" object and the collision settings the weapons need ("Hand"
/// ignores "Player"). Call once in the game scene's builder after the player rig; worldRoot is the line's
/// first root (nullptr: the scene root).
WeaponsRig BuildWeaponsRig(Scene& scene, const PlayerRig& rig, Transform* worldRoot);

}  // namespace content
}  // namespace dl
