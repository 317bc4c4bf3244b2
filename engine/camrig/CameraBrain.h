// CameraBrain: sits on a real Camera (normally the main camera) and, once a frame after OnLateUpdate,
// moves that camera to the live virtual camera's pose and sets its field of view from the lens. With no
// live virtual camera the camera is left where it is. See CameraRig.h for the choice and the order.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class VirtualCamera;

class CameraBrain final : public Behaviour {
 public:
  /// The virtual camera this brain followed on its last update (empty when none was live).
  VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }
  /// Moves the camera now (the rig calls this once a frame).
  void ManualUpdate();

  void OnCreate() override;
  void OnDestroy() override;

 private:
  Ref<VirtualCamera> active_;
};

}  // namespace dl
