// HeadTrigger: the trigger on the player's head object (tagged "Head"), moving with the body. Colliders that
// enter it drive, each test independent of the others and in this order: the rails leapfrog, enemy attack
// zones (hurt once at once, then once every damageInterval while any overlaps), enemy bullets (-10 once),
// the line trigger (advances the line) and trade zones (their trader becomes the hub's). Dying enemies take
// their zone out through RemoveEnemy; other components find the head by its tag.
//
// Zones whose enemy was destroyed or switched off without leaving (no exit is sent then) are pruned by the
// next tick.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace dl {

class SceneObject;
class Transform;
class AudioSource;
class AudioClip;
class Interactive;

class HeadTrigger : public Behaviour {
 public:
  static constexpr float kRailsLength = 623.9857f;
  static constexpr int kBulletDamage = 10;

  Ref<Transform> parrentGame2;
  Ref<Transform> parrentGame;
  Ref<Transform> rails_1;
  Ref<Transform> rails_2;
  Ref<Interactive> _Interactive;
  int damage = 10;
  float damageInterval = 1.0f;
  bool isTakingDamage = false;
  std::vector<Ref<SceneObject>> enemiesInZone;
  RoutineHandle damageCoroutine;
  Ref<AudioSource> sound;
  std::shared_ptr<AudioClip> clipDamage;

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  /// A dying enemy's attack zone leaves the list (its first occurrence); nothing when it is not there.
  void RemoveEnemy(SceneObject& enemy);
  /// damage = the sum of EnemyBlock.damage over the live, active entries.
  void CalculateDamage();
  Routine TakeDamageOverTime();

 private:
  /// Puts `moved` under `anchor` at local z `localZ` (keeping its local x and y), then back under parrentGame.
  void Leapfrog(const Ref<Transform>& moved, const Ref<Transform>& anchor, float localZ);
  void PlayDamage();
  Interactive* Hub();
};

}  // namespace dl
