/*
 * Moves a range target along its lane until it is shot, reaches the lane's end or outlives
 * kLifetime. A hit topples and stops it, then fires uEvent; the lane's end asks the station for a
 * replacement first. The score methods pass on to the board and do nothing without one.
 */
#include "game/activities/HitObject.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/activities/RecordScore.h"
#include "game/activities/Tir.h"

namespace dl {

void HitObject::OnStart() {
  // The dl:: prefix is needed because the member RecordScore hides the type of the same name.
  RecordScore = scene().FindObjectOfType<dl::RecordScore>();
  scene().Destroy(&gameObject(), kLifetime);
}

void HitObject::OnUpdate() {
  if (isActive) return;
  const Vector3 way = numPointMove == 1 ? Vector3::right() : Vector3::left();
  transform().Translate(way * (speed * Time::deltaTime()));
}

void HitObject::HitTir() {
  // isActive means already hit: it stops the movement and keeps further shots from firing uEvent
  // again.
  if (isActive) return;
  transform().Rotate(Vector3::right(), 90.0f);
  isActive = true;
  uEvent.Invoke();
}

void HitObject::OnTriggerEnter(Collider& other) {
  // A target already on its way out (two lane-end colliders met in one step) is replaced once.
  if (!other.gameObject().CompareTag("ResetSpawn") || gameObject().IsPendingDestroy()) return;
  if (!RecordScore) RecordScore = scene().FindObjectOfType<dl::RecordScore>();
  // Passing numObject tells the station which target to replace.
  if (RecordScore && RecordScore->Tir) RecordScore->Tir->SpawnNewObject(numObject);
  else Log::Warning("HitObject: no board or station to put a fresh target in");
  scene().Destroy(&gameObject());
}

void HitObject::AddScore() {
  if (RecordScore) RecordScore->AddScore();
}
void HitObject::RemoveScoreSanta() {
  if (RecordScore) RecordScore->RemoveScoreSanta();
}
void HitObject::AddTimer() {
  if (RecordScore) RecordScore->AddTimer();
}

}  // namespace dl
