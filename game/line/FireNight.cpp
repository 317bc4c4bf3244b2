/*
 * Turns a key press into a burning fire at this object's place.
 */
#include "game/line/FireNight.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "game/line/BaseFire.h"

namespace dl {

void FireNight::OnStart() {
  baseFire = scene().FindObjectOfType<BaseFire>();
  if (!baseFire) Log::Warning("FireNight: no BaseFire in the scene; the fire point '" + gameObject().name() + "' lights nothing");
}

void FireNight::OnUpdate() {
  if (!Input::GetKeyDown(KeyCode::O) || !baseFire) return;
  SceneObject* fire = baseFire->GetAvailableLight();
  if (!fire) return;
  fireObject = fire;
  fire->transform().SetPosition(transform().position());
  // Activation is what takes the fire out of the pool, so the next fire point handling the same
  // press gets another one.
  fire->SetActive(true);
}

}  // namespace dl
