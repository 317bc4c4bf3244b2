/*
 * Slides the object to a point fixed on its first frame, then sets isWin, which stays set and
 * keeps the menu button on.
 */
#include "game/player/CameraMoving.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/player/ThirdPersonController.h"

namespace dl {

void CameraMoving::OnCreate() {
  if (Player) Player->isBlockADS = true;
  else Log::Warning("CameraMoving on '" + gameObject().name() + "': no body (Player) is set");
}

void CameraMoving::OnStart() {
  const Vector3 p = transform().position();
  // Keeping the starting y and z confines the movement to the x axis.
  targetPosition = {targetX, p.y, p.z};
}

void CameraMoving::OnUpdate() {
  Transform& t = transform();
  const Vector3 p = Vector3::MoveTowards(t.position(), targetPosition, speed * Time::deltaTime());
  t.SetPosition(p);
  // The limit is a squared distance: 1e-10 means within 0.00001 units of the target.
  if ((p - targetPosition).sqrMagnitude() < kArrivedSqrDistance) isWin = true;
  if (isWin) {
    if (btnMenu) btnMenu->SetActive(true);
  }
}

void CameraMoving::SceneMenu() { SceneManager::LoadScene(kMenuSceneIndex); }

}  // namespace dl
