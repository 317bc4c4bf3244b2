/*
 * Fills in the bag zone's hooks for bounties: the price is read from SaleBandit, and an object
 * without that component gets no price.
 */
#include "game/activities/Sheriff.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"
#include "game/activities/SaleBandit.h"

namespace dl {

void Sheriff::OnStart() {
  SceneObject* shared = scene().FindWithTag("Sound");
  // Stays null when no object has the tag, and MayPlay then answers false.
  audioSource = shared ? shared->GetComponent<AudioSource>() : nullptr;
}

std::optional<int> Sheriff::PriceTag(const SceneObject& object) const {
  if (const SaleBandit* tag = object.GetComponent<SaleBandit>()) return tag->numSale;
  return std::nullopt;
}

Quaternion Sheriff::BagRotation() const { return Quaternion::identity(); }

bool Sheriff::MayPlay() const { return audioSource && audioSource->enabled(); }

}  // namespace dl
