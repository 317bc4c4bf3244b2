/*
 * Sitting down and standing up write the same states with opposite values, each reference tested
 * by itself, so a missing one skips its own step. Both end up in PlaceBody, which moves the player
 * only when player and seat point are set.
 */
#include "game/line/TriggerCarInput.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"
#include "game/line/Loco.h"
#include "game/player/ThirdPersonController.h"

namespace dl {

void TriggerCarInput::PlaceBody() {
  if (!Player) {
    Log::Warning("TriggerCarInput: Player is not set; the body stays where it is");
    return;
  }
  if (!poinInput) {
    Log::Warning("TriggerCarInput: poinInput is not set; the body stays where it is");
    return;
  }
  Player->transform().SetPositionAndRotation(poinInput->position(), poinInput->rotation());
}

void TriggerCarInput::CarSiteDown() {
  // The train counts as driven even if PlaceBody then finds no seat.
  if (Loco) Loco->isLoco = true;
  else Log::Warning("TriggerCarInput: Loco is not set; nobody drives");
  if (Player) Player->isInter = true;
  PlaceBody();
  if (col) col->SetEnabled(false);
}

void TriggerCarInput::CarStandUp() {
  if (Loco) Loco->isLoco = false;
  if (Player) Player->isInter = false;
  PlaceBody();
  if (col) col->SetEnabled(true);
}

}  // namespace dl
