// The core of the sell zone (Tranding) and the sheriff's bounty zone (Sheriff). When a collider whose own
// object carries the zone's price tag comes in, the zone keeps the amount, destroys that object, puts a
// money bag worth it at pointSpawn (at the top level) and plays its clip. The two zones differ only in the
// four hooks below: which tag they take, the bag's rotation, what they do to the hub, and when they play.
//
// An object already being destroyed is ignored, so an object with two colliders, or one sold and
// touching a second zone in the same step, pays once. Without a bag template or point nothing is taken:
// the loot stays where it is.
#pragma once

#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"

namespace dl {

class AudioSource;
class Transform;

class BagZone : public Behaviour {
 public:
  Ref<AudioSource> audioSource;
  AudioClipRef clip;
  int saleTrand = 0;  // the last amount taken
  TemplateRef obj;    // the money bag: carries BagMoney and the tag "Money"
  Ref<Transform> pointSpawn;

  void OnTriggerEnter(Collider& other) override;

 protected:
  BagZone() = default;
  /// The amount on the object's price tag of this zone's kind, or none.
  virtual std::optional<int> PriceTag(const SceneObject& object) const = 0;
  virtual Quaternion BagRotation() const = 0;
  /// After the bag is made.
  virtual void AfterBag() {}
  virtual bool MayPlay() const = 0;
};

}  // namespace dl
