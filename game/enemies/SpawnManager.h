// SpawnManager: the night spawner. While enabled it listens to the clock's night event: from the 22:00
// event (true) until the 05:00 one (false) it creates one enemy every 7 s of game time on a ring around
// itself and hands each to the clock, which switches the survivors off at dawn.
//
// One spawn: a direction from a point inside the unit circle (a draw of length 0.00001 or less gives the
// zero direction), a distance from minSpawnDistance to spawnRadius (logged alone as an info line), the
// point (dir.x * d, heightSpawn, dir.y * d) in the spawner's local space (its rotation and scale apply),
// its height replaced by pointSpawn's; the enemy faces the spawner on the level, has no parent and joins
// TimeManager.enemies. Only the clock's event starts a loop: enabled after 22:00 it waits for the next night.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Template.h"
#include "game/enemies/OnceLog.h"

namespace dl {

class TimeManager;

class SpawnManager : public Behaviour {
 public:
  static constexpr float kSpawnInterval = 7.0f;
  static constexpr float kZeroDirection = 0.00001f;

  TemplateRef objectToSpawn;
  Ref<TimeManager> timeManager;
  Ref<Transform> pointSpawn;
  float minSpawnDistance = 0.0f;
  float spawnRadius = 35.0f;
  float heightSpawn = 0.0f;
  float spawnInterval = kSpawnInterval;

  void HandleIsNightChanged(bool isNight);
  Routine SpawnObjects();
  bool IsSpawning() const { return static_cast<bool>(loop_); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void SpawnOne();

  RoutineHandle loop_;
  int listener_ = 0;
  Ref<TimeManager> subscribed_;
  OnceLog missing_;
};

}  // namespace dl
