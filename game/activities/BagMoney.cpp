#include "game/activities/BagMoney.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/player/Interactive.h"

namespace dl {

void BagMoney::OnStart() {
  if (!_Interactive) _Interactive = scene().FindObjectOfType<Interactive>();
}

void BagMoney::GetMoney() {
  // The hub may take the bag on the frame it appeared, before its first frame ran.
  if (!_Interactive) _Interactive = scene().FindObjectOfType<Interactive>();
  if (_Interactive) {
    _Interactive->GetMoneyDisplay(numMoney);
  } else {
    Log::Warning("BagMoney: no Interactive in the scene; the money is lost");
  }
  scene().Destroy(&gameObject());
}

}  // namespace dl
