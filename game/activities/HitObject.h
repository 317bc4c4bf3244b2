// HitObject: a range target. It slides along its own left axis (or its right one, numPointMove 1) at
// 1.2 units a second until it is shot; a shot topples it back by 90 degrees about its own x axis and fires
// its hit event once. A target reaching a lane end ("ResetSpawn") is replaced by a fresh one of its kind,
// and every target goes by itself 25 s after it appeared. Targets live at the scene's top level.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"

namespace dl {

class RecordScore;

class HitObject final : public Behaviour {
 public:
  static constexpr float kLifetime = 25.0f;

  int numObject = 0;  // the target's own kind
  bool isActive = false;  // has been hit
  Ref<dl::RecordScore> RecordScore;
  Event<> uEvent;  // bound by the template to one of the board's handlers
  int numPointMove = 0;  // 1 moves right, 0 left
  float speed = 1.2f;

  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(Collider& other) override;

  void HitTir();
  void AddScore();
  void RemoveScoreSanta();
  void AddTimer();
};

}  // namespace dl
