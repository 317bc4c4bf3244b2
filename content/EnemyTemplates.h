// The enemy templates: zombie, vampire, the bank's banker, the pursuing gunman, the fort gunman and the
// gunmen's bullet. Each enemy is a humanoid of primitives at human size (1.8 tall) whose root pivot lies
// kPivotDepth below its feet, as every placement of the game puts enemies (houses and the bank at world
// height -0.35 on ground at 0); its agent walks it with the same offset.
//
// Layout of an enemy (paths from the template's root; positions local, y from the pivot):
//   <root>        tag "Enemy", layer TransparentFX: the enemy component, a solid capsule, PathAgent and
//                 DestinationSetter (off; not on the fort gunman), an Animator (off) with "isVisible" and
//                 "isAttack", and LimbDriver, which swings the limbs with the root's speed
//   HeadCollider  tag "EnemyHead", layer TransparentFX (the head-shot object)
//   AttackZone    tag "EnemyBlock", layer Zones: a trigger ahead of the chest with EnemyBlock
//   Hips          layer Ragdoll (10 once a corpse): the one ragdoll body (kinematic while alive) with the
//                 collider of chest and head, the hit effect and the death sound; LegsBone and Heel
//                 (Ragdoll) under it, the heel set back so the freed body topples and lies within a second
//   Body          the figure: Torso (Chest, Head, eyes, ArmL, ArmR or the gun arm Hand with the revolver
//                 and its Muzzle), LegL, LegR; put under Hips at death
// The banker carries its code note (Body/Torso/Note: kinematic body, collider off) with the code on a
// world-space panel in front of it (Note/CodePanel/CodeText); its ueBankir drops the note.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

namespace dl {
class Animator;
class MeshRenderer;
class SceneObject;
class Transform;

namespace content {

/// How far an enemy's root lies below its feet.
inline constexpr float kPivotDepth = 0.35f;

/// What a placement may change on a template; a negative number keeps the kind's own value.
struct EnemyOptions {
  int heal = -1;
  float detectionRange = -1.0f;
  /// Chases from the start (the bridge waves).
  bool pursuing = false;
};

TemplateRef ZombieTemplate(const EnemyOptions& options = {});
TemplateRef VampireTemplate(const EnemyOptions& options = {});
TemplateRef BankerTemplate(const EnemyOptions& options = {});
/// The pursuing gunman (Bandit).
TemplateRef GunmanTemplate(const EnemyOptions& options = {});
/// The gunman who holds a fort (BanditFort), in other colours.
TemplateRef FortGunmanTemplate(const EnemyOptions& options = {});
/// The gunmen's bullet: tag "Bullet", a trigger on its own kinematic body, layer "Ignore Raycast".
TemplateRef BanditBulletTemplate();
/// A zombie or a vampire, drawn from the shared random source as it is made (named after what it is).
TemplateRef NightMixedTemplate(const EnemyOptions& options = {});

/// Swings an enemy figure's limbs (the animator has no skeleton): the legs with the root's speed over the
/// ground, a bob of the torso, the arms striking in turn while "isAttack" is set; nothing moves while the
/// animator is off, nor while no camera sees any part of the figure (a pose nobody sees would cost every
/// part under the torso its bounds and colliders each frame). A gunman's gun arm is left to the gunman, who
/// aims it.
class LimbDriver : public Behaviour {
 public:
  static constexpr float kMaxSpeed = 12.0f;  // a teleport is no stride

  Ref<Animator> anim;
  Ref<Transform> torso, legL, legR, armL, armR;
  Vector3 armRestL, armRestR;  // local Euler angles at rest
  float torsoRestY = 0.0f;
  /// Metres per full leg cycle.
  float strideLength = 1.4f;
  /// Degrees into the stride.
  float phase = 0.0f;

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  /// Some renderer of the figure was on screen at the last visibility pass.
  bool Seen() const;
  /// The animator came on: back in the late phase, the walk measured from here.
  void Wake();

  Vector3 last_;
  std::vector<Ref<MeshRenderer>> figure_;  // the renderers under torso and legs, found on the first frame
};

/// The enemy kinds' names, as their templates name their roots.
inline constexpr const char* kZombieName = "Zombie";
inline constexpr const char* kVampireName = "Vampire";
inline constexpr const char* kBankerName = "Banker";
inline constexpr const char* kGunmanName = "Gunman";
inline constexpr const char* kFortGunmanName = "FortGunman";

}  // namespace content
}  // namespace dl
