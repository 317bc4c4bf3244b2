// LocoPechka: the firebox, a trigger on the locomotive. A coal piece (an object carrying Topka) that
// enters it fills the tank up to maxFuel (the excess is lost), is destroyed and plays the firebox clip.
// Colliders on layer 2 (Ignore Raycast) and objects without Topka are ignored. Give the firebox a
// kinematic body of its own, so its events stay here and never reach the train's rider handling.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class AudioClip;
class AudioSource;
class Loco;

class LocoPechka : public Behaviour {
 public:

  Ref<::dl::Loco> Loco;  // the train; re-taken from its object on the first frame
  Ref<AudioSource> sound;
  std::shared_ptr<AudioClip> clip;

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace dl
