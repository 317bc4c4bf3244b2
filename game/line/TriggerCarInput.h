// TriggerCarInput: the locomotive's cab, on a "Car"-tagged object that the interaction ray hits. The hub
// seats the player through ICar: CarSiteDown marks the train driven, freezes the body and puts it on the
// seat point, and switches the boarding collider off; CarStandUp undoes all three (the body stands at the
// seat point again). Give the cab a kinematic body of its own so the ray names the cab, not the train.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/Contracts.h"

namespace dl {

class Collider;
class Loco;
class ThirdPersonController;
class Transform;

class TriggerCarInput : public Behaviour, public ICar {
 public:
  Ref<ThirdPersonController> Player;
  Ref<Transform> poinInput;  // the seat point
  Ref<Collider> col;         // the boarding collider
  Ref<::dl::Loco> Loco;

  void CarSiteDown() override;
  void CarStandUp() override;

 private:
  void PlaceBody();
};

}  // namespace dl
