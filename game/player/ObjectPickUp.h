// ObjectPickUp: the physics carrier, one per game scene, reached through its static `instance` (set on its
// first frame, empty once it is destroyed). A carried object follows the camera by velocity on every physics
// step, with no speed cap, so it pushes against whatever is in the way. Letting go puts it on layer 10 (the
// horse on 19) with gravity and caps its speed; fixing makes it a kinematic part of whatever it rides on.
// A pick-up within pickupDelay of the last let-go is refused without a word.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class SceneObject;
class Transform;
class Rigidbody;

class ObjectPickUp : public Behaviour {
 public:

  static inline Ref<ObjectPickUp> instance;

  Ref<SceneObject> itemPickedUp;
  Ref<Transform> itemT;
  Ref<Transform> cam;
  Ref<Rigidbody> itemrb;  // kept after a let-go or a fix until the next pick-up
  int8_t isHorse = 0;
  float distanceInFront = 1.0f;
  float maxThrowSpeed = 10.0f;
  float followSpeed = 20.0f;
  float pickupDelay = 1.0f;
  float pickupTime = 0.0f;
  float currentDistance = 0.0f;

  void OnStart() override;
  void OnFixedUpdate() override;
  void OnDestroy() override;

  void Pickup(SceneObject& go);
  void PickupHorse(SceneObject& go);
  void Letgo();
  void ObjectFixed();
  /// Declared for a drop that never came; does nothing.
  void Drop() {}
  bool currentlyHoldingItem() const { return static_cast<bool>(itemPickedUp); }

 private:
  bool Refused() const;
  void Hold(SceneObject& go);
  bool warnedMass_ = false;
};

}  // namespace dl
