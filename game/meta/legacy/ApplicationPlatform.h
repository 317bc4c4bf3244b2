// ApplicationPlatform: a legacy platform switch whose fields nothing reads; the hub, the body and the range
// gun hold a reference to it and never use it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class SceneObject;
class VirtualCamera;

class ApplicationPlatform : public Behaviour {
 public:
  Ref<SceneObject> btnCrouch;
  Ref<SceneObject> panelMobile;
  bool isPC = false;
  Ref<VirtualCamera> cam2;

  void OnEnable() override {}
};

}  // namespace dl
