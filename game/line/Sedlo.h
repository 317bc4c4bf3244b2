// Sedlo: the horse's saddle, the seat the hub mounts through ICar when the interaction ray hits the horse.
// Sitting down marks the horse ridden, freezes the body at the seat point and turns the view to look
// ahead over the horse; a horse fixed onto the train (its body kinematic) refuses the rider and nothing
// changes. Standing up never refuses.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/Contracts.h"

namespace dl {

class AmbrelInputs;
class Horse;
class Rigidbody;
class ThirdPersonController;
class Transform;
class VirtualCamera;

class Sedlo : public Behaviour, public ICar {
 public:
  Ref<ThirdPersonController> Player;
  Ref<Transform> poinInput;  // the seat point on the horse
  Ref<Horse> _Horse;
  Ref<Rigidbody> rb;  // the horse's body
  Ref<AmbrelInputs> _input;
  Ref<VirtualCamera> cam;  // the player view's virtual camera

  void CarSiteDown() override;
  void CarStandUp() override;

 private:
  void PlaceBody();
};

}  // namespace dl
