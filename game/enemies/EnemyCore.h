// EnemyCore: what the four enemy classes (Bot, BotNew, Bandit, BanditFort) share: health, detection range,
// the chase flag, the hit effect, the death sound, the attack zone, the ragdoll and the one death sequence
// that turns the hips into a corpse.
//
// The death sequence runs its twelve steps in this order; the table below gives each class's values at
// the variation points. It runs once per enemy: a later lethal call (the other pellets of one shot, Dead
// once per collider, a turret shot at a switched-off fort gunman) only lowers heal, so a corpse being
// carried or riding the train is never pulled back and no second clip or banker event comes.
//    1 [head-shot] objHeadShot off            7 the head's HeadTrigger.RemoveEnemy(attackTrigger)
//    2 every ragdoll body non-kinematic        8 the hips under the corpse parent [parent], world pose kept
//    3 the animator on the enemy's object off  9 [body mesh] objBody under the hips, world pose kept
//    4 [setter] the destination setter off    10 [banker event] ueBankir
//    5 the hips on layer 10, tagged [tag]     11 the death sound (not when started by Dead)
//    6 the hips body extrapolates, continuous 12 [end] the enemy's object destroyed or switched off
// A missing part (no ParrentBot: the corpse goes to the scene root; no hips, body or HeadTrigger) is
// logged once and its step skipped.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/enemies/OnceLog.h"

namespace dl {

class Animator;
class AudioSource;
class ParticleSystem;
class Rigidbody;
class SceneObject;
class Transform;

enum class EnemyClass { Bot, BotNew, Bandit, BanditFort };
enum class CorpseParent { ParrentBot, SceneRoot };
enum class DeathEnd { Destroy, Deactivate };

struct DeathVariation {
  EnemyClass enemy;
  bool headShot;     // objHeadShot switched off
  bool setter;       // the destination setter switched off
  const char* tag;   // the corpse's tag
  CorpseParent parent;
  bool bodyMesh;     // objBody put under the hips
  bool bankerEvent;  // ueBankir raised
  DeathEnd end;
};

// clang-format off
inline constexpr DeathVariation kDeathVariations[] = {
  //  class                   head-shot setter tag      parent                    body mesh banker end
    {EnemyClass::Bot,        true,     true,  "Bot",   CorpseParent::ParrentBot, true,     true,  DeathEnd::Destroy},
    {EnemyClass::BotNew,     true,     true,  "Inter", CorpseParent::SceneRoot,  false,    true,  DeathEnd::Deactivate},
    {EnemyClass::Bandit,     false,    true,  "Inter", CorpseParent::ParrentBot, true,     false, DeathEnd::Destroy},
    {EnemyClass::BanditFort, false,    false, "Inter", CorpseParent::SceneRoot,  true,     false, DeathEnd::Deactivate},
};
// clang-format on

constexpr const DeathVariation& DeathVariationOf(EnemyClass c) { return kDeathVariations[static_cast<int>(c)]; }

class EnemyCore : public Behaviour {
 public:
  int heal = 0;
  float detectionRange = 0.0f;
  bool isPursuit = false;
  Ref<ParticleSystem> vfx;
  /// The death sound (the source's own clip); the gunmen also play their shot on it.
  Ref<AudioSource> sound;
  Ref<Animator> anim;
  Ref<SceneObject> attackTrigger;
  std::vector<Ref<Rigidbody>> ragdolls;
  Ref<SceneObject> colHips;
  Ref<Rigidbody> body;
  Ref<Transform> objBody;

  /// The death sequence has run.
  bool IsDead() const { return isDead_; }

 protected:
  /// The twelve steps with this class's variation; once per enemy (see above).
  void DeathSequence(bool withSound);
  /// heal -= num; true when this hit is the lethal one (health at or below zero, not dead yet).
  bool TakeDamage(int num);

  virtual EnemyClass Kind() const = 0;
  /// The head-shot object (melee bots).
  virtual SceneObject* HeadShotObject() const { return nullptr; }
  /// The scene's ParrentBot transform (the classes whose corpses go under it).
  virtual Transform* CorpseParentTransform() const { return nullptr; }
  /// Raises ueBankir (melee bots).
  virtual void RaiseBankerEvent() {}

  OnceLog missing_;
  enum MissingKey {
    kNoHead = 0,
    kNoHips,
    kNoBody,
    kNoHeadTrigger,
    kNoParrentBot,
    kNoAgent,
    kNoHand,
    kNoBullet,
    kNoMuzzle,
    kFirstFreeKey
  };
  std::string Who() const;

 private:
  bool isDead_ = false;
};

}  // namespace dl
