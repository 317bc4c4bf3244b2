/*
 * Fills in the bag zone's hooks for ordinary goods, whose price comes from their Sale component.
 */
#include "game/activities/Tranding.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/activities/Sale.h"
#include "game/player/Interactive.h"

namespace dl {

std::optional<int> Tranding::PriceTag(const SceneObject& object) const {
  if (const Sale* tag = object.GetComponent<Sale>()) return tag->numSale;
  return std::nullopt;
}

// pointSpawn is used without a test, so it must be set before a bag is made.
Quaternion Tranding::BagRotation() const { return pointSpawn->rotation(); }

void Tranding::AfterBag() {
  if (_Interactive) _Interactive->RepeatButtonStatus();
  else Log::Warning("Tranding: _Interactive is not set; the drag and fix buttons stay as they are");
}

// Any source that is set will do here, even a disabled one.
bool Tranding::MayPlay() const { return static_cast<bool>(audioSource); }

}  // namespace dl
