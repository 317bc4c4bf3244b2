/*
 * Ties a single spawning loop to the clock's night event: the handler starts it on true and stops
 * it on false. loop_ is the shared state, and while it is set a repeated night event starts no
 * second loop. The loop also asks the clock before each wait, then hands the work to SpawnOne.
 */
#include "game/enemies/SpawnManager.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/line/TimeManager.h"

namespace dl {

namespace {
enum Key { kNoTemplate, kNoPoint };
}

void SpawnManager::OnEnable() {
  if (!timeManager) return;
  subscribed_ = timeManager;
  listener_ = timeManager->OnIsNightChanged.AddListener([this](bool isNight) { HandleIsNightChanged(isNight); }, this);
}

void SpawnManager::OnDisable() {
  // Removal goes through subscribed_, the clock the listener was added to, since the public
  // timeManager may have been changed meanwhile.
  if (subscribed_) subscribed_->OnIsNightChanged.RemoveListener(listener_);
  subscribed_ = nullptr;
  listener_ = 0;
}

void SpawnManager::HandleIsNightChanged(bool isNight) {
  if (isNight) {
    if (!loop_) loop_ = StartRoutine(SpawnObjects());
  } else if (loop_) {
    StopRoutine(loop_);
    loop_ = {};
  }
}

Routine SpawnManager::SpawnObjects() {
  for (;;) {
    if (!timeManager || !timeManager->IsNight()) {
      // Cleared before ending, because a handle left set would keep the next night event from
      // starting a loop.
      loop_ = {};
      co_return;
    }
    // The wait precedes the spawn, so the first enemy comes one spawnInterval after the loop
    // starts.
    co_await WaitSeconds(spawnInterval);
    SpawnOne();
  }
}

void SpawnManager::SpawnOne() {
  Vector2 dir = Random::insideUnitCircle();
  const float length = dir.magnitude();
  // Brings the point onto the unit circle: (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8), so at
  // distance 20 the local x and z are 12 and 16.
  dir = length > kZeroDirection ? dir / length : Vector2::zero();
  const float distance = Random::Range(minSpawnDistance, spawnRadius);
  Log::Info(Format("{0}", distance));

  Vector3 position = transform().TransformPoint({dir.x * distance, heightSpawn, dir.y * distance});
  if (pointSpawn) position.y = pointSpawn->position().y;
  else missing_.Warning(kNoPoint, "SpawnManager '" + gameObject().name() + "': pointSpawn is not set; enemies keep the ring's height");
  Vector3 toSpawner = transform().position() - position;
  // With y at zero the look rotation only turns about the vertical, so a height difference does
  // not tilt the enemy.
  toSpawner.y = 0.0f;
  const Quaternion rotation = Quaternion::LookRotation(toSpawner);

  if (!objectToSpawn) {
    missing_.Warning(kNoTemplate, "SpawnManager '" + gameObject().name() + "': objectToSpawn is not set; nothing is spawned");
    return;
  }
  SceneObject* enemy = scene().Instantiate(objectToSpawn, position, rotation);
  if (enemy && timeManager) timeManager->AddEnemy(*enemy);
}

}  // namespace dl
