#include "game/player/HeadTrigger.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/enemies/EnemyBlock.h"
#include "game/line/ObjectSpawner.h"
#include "game/player/Contracts.h"
#include "game/player/Interactive.h"

namespace dl {

void HeadTrigger::OnStart() { _Interactive = scene().FindObjectOfType<Interactive>(); }

Interactive* HeadTrigger::Hub() {
  // Trigger events also reach a disabled head that never had its first frame.
  if (!_Interactive) _Interactive = scene().FindObjectOfType<Interactive>();
  if (!_Interactive) Log::Warning("HeadTrigger: no Interactive hub in the scene; the hit is ignored");
  return _Interactive.get();
}

void HeadTrigger::OnTriggerEnter(Collider& other) {
  SceneObject& obj = other.gameObject();

  // 1. The rails leapfrog: the piece whose marker was passed stays, the other jumps a rail length.
  if (obj.CompareTag("Rails01")) Leapfrog(rails_2, rails_1, -kRailsLength);
  if (obj.CompareTag("Rails1")) Leapfrog(rails_2, rails_1, kRailsLength);
  if (obj.CompareTag("Rails02")) Leapfrog(rails_1, rails_2, -kRailsLength);
  if (obj.CompareTag("Rails2")) Leapfrog(rails_1, rails_2, kRailsLength);

  // 2. An enemy's attack zone.
  if (obj.CompareTag("EnemyBlock")) {
    Log::Info("Враг вошел в зону");
    enemiesInZone.emplace_back(&obj);
    CalculateDamage();
    if (!isTakingDamage) damageCoroutine = StartRoutine(TakeDamageOverTime());
  }

  // 3. An enemy's bullet.
  if (obj.CompareTag("Bullet")) {
    if (Interactive* hub = Hub()) hub->DisplayHeal(0, static_cast<float>(kBulletDamage));
    PlayDamage();
  }

  // 4. The line trigger.
  if (obj.CompareTag("FortSpawn")) {
    if (auto* spawner = obj.GetComponent<ObjectSpawner>()) spawner->SpawnRepeatObjects();
    else Log::Warning("HeadTrigger: the line trigger '" + obj.name() + "' carries no ObjectSpawner");
  }

  // 5. A trade zone: its trader (or none) sells from now on.
  if (obj.CompareTag("Traid")) {
    if (Interactive* hub = Hub()) hub->_Market = Ref<ITraid>(obj.GetComponent<ITraid>());
  }
}

void HeadTrigger::OnTriggerExit(Collider& other) {
  SceneObject& obj = other.gameObject();
  if (!obj.CompareTag("EnemyBlock")) return;
  Log::Info("Враг вышел из зоны");
  auto it = std::find_if(enemiesInZone.begin(), enemiesInZone.end(),
                         [&obj](const Ref<SceneObject>& e) { return e.get() == &obj; });
  if (it != enemiesInZone.end()) enemiesInZone.erase(it);
  CalculateDamage();
}

void HeadTrigger::RemoveEnemy(SceneObject& enemy) {
  auto it = std::find_if(enemiesInZone.begin(), enemiesInZone.end(),
                         [&enemy](const Ref<SceneObject>& e) { return e.get() == &enemy; });
  if (it == enemiesInZone.end()) return;
  enemiesInZone.erase(it);
  CalculateDamage();
}

void HeadTrigger::CalculateDamage() {
  int sum = 0;
  for (const Ref<SceneObject>& e : enemiesInZone) {
    if (!e || !e->activeInHierarchy()) continue;
    if (const auto* block = e->GetComponent<EnemyBlock>()) sum += block->damage;
  }
  damage = sum;
}

Routine HeadTrigger::TakeDamageOverTime() {
  isTakingDamage = true;
  for (;;) {
    if (enemiesInZone.empty()) {
      damageCoroutine = {};
      isTakingDamage = false;
      co_return;
    }
    // No exit is sent for a zone whose enemy was destroyed, or switched off (enemies removed at dawn):
    // drop both here so they stop hurting.
    std::erase_if(enemiesInZone, [](const Ref<SceneObject>& e) { return !e || !e->activeInHierarchy(); });
    if (!enemiesInZone.empty()) {
      CalculateDamage();
      // The sum times the number of zones, as the game has always dealt it.
      const int tickDamage = damage * static_cast<int>(enemiesInZone.size());
      if (Interactive* hub = Hub()) hub->DisplayHeal(0, static_cast<float>(tickDamage));
      Log::Info(Format("Нанесено урона: {0}", tickDamage));
      PlayDamage();
    }
    co_await WaitSeconds(damageInterval);
  }
}

void HeadTrigger::Leapfrog(const Ref<Transform>& moved, const Ref<Transform>& anchor, float localZ) {
  if (!moved || !anchor) {
    Log::Warning("HeadTrigger: rails_1 or rails_2 is not set; the rails stay where they are");
    return;
  }
  moved->SetParent(anchor.get(), true);
  const Vector3 local = moved->localPosition();
  moved->SetLocalPosition({local.x, local.y, localZ});
  // The pieces go under whatever world root the head holds now (the second one after the fifth stretch).
  moved->SetParent(parrentGame.get(), true);
}

void HeadTrigger::PlayDamage() {
  if (sound && sound->enabled()) sound->PlayOneShot(clipDamage);
}

}  // namespace dl
