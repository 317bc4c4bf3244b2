#include "game/line/Sedlo.h"

#include "engine/camrig/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "game/line/Horse.h"
#include "game/player/AmbrelInputs.h"
#include "game/player/ThirdPersonController.h"

namespace dl {

void Sedlo::PlaceBody() {
  if (!Player) {
    Log::Warning("Sedlo: Player is not set; the body stays where it is");
    return;
  }
  if (!poinInput) {
    Log::Warning("Sedlo: poinInput is not set; the body stays where it is");
    return;
  }
  Player->transform().SetPositionAndRotation(poinInput->position(), poinInput->rotation());
}

void Sedlo::CarSiteDown() {
  if (!rb) Log::Warning("Sedlo: rb is not set; the horse is mounted without checking that it is free");
  else if (rb->isKinematic()) return;  // fixed onto the train
  if (_Horse) _Horse->isHorse = true;
  else Log::Warning("Sedlo: _Horse is not set; nothing is ridden");
  if (Player) Player->isInter = true;
  PlaceBody();
  // The rig's angle is a world yaw, so the view looks ahead over the horse whichever way it stands.
  if (cam && poinInput) cam->SetHorizontalAngle(poinInput->eulerAngles().y);
}

void Sedlo::CarStandUp() {
  if (_Horse) _Horse->isHorse = false;
  if (Player) Player->isInter = false;
  if (_input) _input->jump = false;
  PlaceBody();
}

}  // namespace dl
