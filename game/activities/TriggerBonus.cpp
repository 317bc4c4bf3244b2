/*
 * Turns trigger contacts into counter changes: the tag picks the counter and its text, Take
 * removes the object, and SpawnMoney is asked for the replacement.
 */
#include "game/activities/TriggerBonus.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/activities/SpawnMoney.h"

namespace dl {

void TriggerBonus::OnTriggerEnter(Collider& other) {
  SceneObject& pickUp = other.gameObject();
  if (pickUp.IsPendingDestroy()) return;
  if (pickUp.CompareTag("Money")) {
    // Two money pick-ups and one battery leave numMoney at 10 and numBaterry at 1.
    numMoney += kMoneyValue;
    if (txtMoney) txtMoney->text = std::to_string(numMoney);
    Take(pickUp);
    if (SpawnMoney) SpawnMoney->SpawnObjectMoney();
    if (sound && clipTake) sound->PlayOneShot(clipTake);
  }
  if (pickUp.CompareTag("Baterry")) {
    numBaterry += kBaterryValue;
    if (txtBaterry) txtBaterry->text = std::to_string(numBaterry);
    Take(pickUp);
    if (SpawnMoney) SpawnMoney->SpawnObjectBaterry();
    if (sound && clipTake) sound->PlayOneShot(clipTake);
  }
}

void TriggerBonus::Take(SceneObject& pickUp) {
  scene().Destroy(&pickUp);
  if (!SpawnMoney) Log::Warning("TriggerBonus: SpawnMoney is not set; no fresh pick-up replaces it");
}

// OnTriggerEnter rewrites just the text of the counter it changed, so code that sets the counters
// directly must call this to show them.
void TriggerBonus::LoadResurse() {
  if (txtMoney) txtMoney->text = std::to_string(numMoney);
  if (txtBaterry) txtBaterry->text = std::to_string(numBaterry);
}

}  // namespace dl
