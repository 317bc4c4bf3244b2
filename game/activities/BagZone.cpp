/*
 * Turns a priced object that enters the trigger into a money bag, with the price, rotation,
 * follow-up and sound permission supplied by the derived zone. The checks for tag, template and
 * point all come before the first change, so a refused object is left as it was.
 */
#include "game/activities/BagZone.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/activities/BagMoney.h"

namespace dl {

void BagZone::OnTriggerEnter(Collider& other) {
  SceneObject& sold = other.gameObject();
  if (sold.IsPendingDestroy()) return;
  const std::optional<int> price = PriceTag(sold);
  if (!price) return;
  if (!obj || !pointSpawn) {
    Log::Error(TypeName() + " '" + gameObject().name() + "': no money bag template or bag point; '" +
               sold.name() + "' was not taken");
    return;
  }
  saleTrand = *price;
  // This marks the object as pending destroy, which the first check of this method sees when
  // another of its colliders enters.
  scene().Destroy(&sold);
  SceneObject* bag = scene().Instantiate(obj, pointSpawn->position(), BagRotation());
  if (bag) {
    if (BagMoney* money = bag->GetComponent<BagMoney>()) money->numMoney = saleTrand;
    else Log::Error(TypeName() + ": the money bag template carries no BagMoney; the bag is worth nothing");
  }
  AfterBag();
  if (MayPlay() && clip) audioSource->PlayOneShot(clip);
}

}  // namespace dl
