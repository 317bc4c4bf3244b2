/*
 * Both handlers answer to objects tagged "Head" and test each reference separately, so an unset
 * one does not hold up the rest.
 */
#include "game/line/TriggerDeactive.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/line/TimeManager.h"

namespace dl {

void TriggerDeactive::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Head")) return;
  if (objFortOff) scene().Destroy(objFortOff.get());
  // Hands over the reference without switching the group; the clock does that at its next 22:00 or
  // 05:00.
  if (_TimeManager) _TimeManager->switchLight = objSwichL;
  else Log::Warning("TriggerDeactive: _TimeManager is not set; the fort's lights stay out of the clock");
  if (objSwichOFF) objSwichOFF->SetActive(false);
  if (triggerBots) triggerBots->SetActive(true);
}

void TriggerDeactive::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Head")) return;
  if (triggerBots) triggerBots->SetActive(false);
  gameObject().SetActive(false);
}

}  // namespace dl
