/*
 * Makes the real camera follow whichever virtual camera is live, and joins or leaves the rig's
 * brain list with the component's life.
 */
#include "engine/camrig/CameraBrain.h"

#include "engine/camrig/CameraRig.h"
#include "engine/camrig/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

void CameraBrain::ManualUpdate() {
  VirtualCamera* live = CameraRig::LiveCamera();
  active_ = Ref<VirtualCamera>(live);
  if (!live) return;
  // Refreshes the stored pose first; the copy below would otherwise use the one from an earlier
  // update.
  live->UpdateCamera(Time::deltaTime());
  transform().SetPositionAndRotation(live->statePosition(), live->stateRotation());
  if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = live->lens.fieldOfView;
}

void CameraBrain::OnCreate() { CameraRig::Register(*this); }
void CameraBrain::OnDestroy() { CameraRig::Unregister(*this); }

}  // namespace dl
