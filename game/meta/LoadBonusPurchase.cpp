/*
 * Copies the unlock flags and the train choice from the prefs store into the scene, once per run.
 * A missing reference does not stop the steps after it.
 */
#include "game/meta/LoadBonusPurchase.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneObject.h"
#include "game/line/ObjectSpawner.h"
#include "game/line/TimeManager.h"
#include "game/line/Tutorial.h"
#include "game/meta/PrefsKeys.h"
#include "game/player/Interactive.h"

namespace dl {

void LoadBonusPurchase::OnStart() {
  loadHorse = Prefs::GetInt(PrefsKeys::Horse, 0);
  loadKatana = Prefs::GetInt(PrefsKeys::BonusKatana, 0);
  loadTurrels = Prefs::GetInt(PrefsKeys::BonusTurrel, 0);

  // A flag other than 1 changes nothing, so the horse keeps the state the scene gave it; the
  // katana and the turrets follow the same rule.
  if (loadHorse == 1) {
    if (horse) horse->SetActive(true);
    else Log::Warning("LoadBonusPurchase: the horse is unlocked but the scene has none");
  }
  if (loadKatana == 1) {
    if (katana) katana->SetActive(true);
    else Log::Warning("LoadBonusPurchase: the katana is unlocked but the scene has none");
  }
  if (loadTurrels == 1)
    for (const Ref<SceneObject>& turret : objLayerTurrel)
      if (turret) turret->SetLayer(Layers::Loose);

  loadTrain = Prefs::GetInt(PrefsKeys::TrainPlay, 0);
  if (loadTrain == 1) {
    // The first train goes off before the second comes on, so the two are not switched on
    // together.
    SetTrain(0, false);
    SetTrain(1, true);
    if (_Interactive) _Interactive->LoadTrain(1);
    else Log::Error("LoadBonusPurchase: _Interactive is not set; the hub keeps the first train");
    if (_ObjectSpawner) _ObjectSpawner->LoadTrain(1);
    else Log::Error("LoadBonusPurchase: _ObjectSpawner is not set; the line keeps the first train");
    if (_TimeManager) _TimeManager->LoadTimeDay();
    else Log::Error("LoadBonusPurchase: _TimeManager is not set; the clock keeps the first train's dial");
  } else {
    // The second train is not touched here and keeps its scene state.
    SetTrain(0, true);
  }

  // The tutorial points at the active locomotive's firebox, so the train must be chosen before
  // this call.
  if (_Tutorial) _Tutorial->LoadTutor();
  else Log::Warning("LoadBonusPurchase: _Tutorial is not set; no tutorial this run");
}

void LoadBonusPurchase::SetTrain(size_t index, bool on) {
  if (index >= train.size() || !train[index]) {
    Log::Error("LoadBonusPurchase: train " + std::to_string(index) + " is not set (the list holds " +
               std::to_string(train.size()) + ")");
    return;
  }
  train[index]->SetActive(on);
}

}  // namespace dl
