#include "game/player/AmbrelInputs.h"

namespace dl {

void AmbrelInputs::OnMove(Vector2 value) {
  if (!isRace) move = value;
}

void AmbrelInputs::OnLook(Vector2 value) {
  if (!isRace && cursorInputForLook) look = value;
}

void AmbrelInputs::OnJump(bool pressed) {
  if (!isRace) jump = pressed;
}

// Sprint has no race gate on purpose: it only scales the stick's speed.
void AmbrelInputs::OnSprint(bool pressed) { sprint = pressed; }

}  // namespace dl
