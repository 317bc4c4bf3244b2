/*
 * Turns a coal piece entering the firebox trigger into fuel on the linked train, then destroys the
 * piece and plays the clip; without a train the coal stays untouched.
 */
#include "game/line/LocoPechka.h"

#include <algorithm>

#include "engine/scene/Layers.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/line/Loco.h"
#include "game/line/Topka.h"

namespace dl {

void LocoPechka::OnStart() {
  if (Loco) Loco = Loco->gameObject().GetComponent<::dl::Loco>();
  if (!Loco) Log::Error("LocoPechka: the firebox '" + gameObject().name() + "' names no Loco; coal is not taken");
}

void LocoPechka::OnTriggerEnter(Collider& other) {
  SceneObject& coal = other.gameObject();
  if (other.gameObject().layer() == Layers::IgnoreRaycast) return;
  Topka* piece = coal.GetComponent<Topka>();
  if (!piece) return;
  ::dl::Loco* train = Loco.get();
  if (!train) {
    Log::Warning("LocoPechka: no Loco for the firebox '" + gameObject().name() + "'; the coal is left alone");
    return;
  }
  // With a tank of 55 holding 50, a piece worth 10 leaves 55, not 60. The piece's value is read
  // before its object is destroyed below.
  train->currentFuel = std::min(train->maxFuel, train->currentFuel + piece->scoreFuel);
  scene().Destroy(&coal);
  if (sound && sound->isActiveAndEnabled() && clip) sound->PlayOneShot(clip);
}

}  // namespace dl
