// LoadPers: the legacy avatar loader, in the creation phase. "Pers" (narrowed to 8 bits, so 257 counts as 1)
// picks the avatar: 1 loads the controller "AmbrelThirdPerson" with the second rig and swaps the models,
// 0 loads "AmbrelThirdPerson1" with the first rig and shows the first model; any other value leaves the
// avatar as the scene set it up. The two controller names are the other way round on purpose.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Animator;
class SceneObject;
struct Avatar;

class LoadPers : public Behaviour {
 public:
  int8_t numPers = 0;
  Ref<Animator> anim;
  std::shared_ptr<Avatar> pers1;
  std::shared_ptr<Avatar> pers2;
  Ref<SceneObject> p1;
  Ref<SceneObject> p2;

  void OnCreate() override;
};

}  // namespace dl
