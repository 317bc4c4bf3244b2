// A spinner that turns its object every frame by rotX, rotY, rotZ times speed degrees a second about its
// own axes.
#pragma once

#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace dl {

class Rotate final : public Behaviour {
 public:
  float speed = 1.0f;
  float rotX = 0, rotY = 0, rotZ = 0;

  void OnUpdate() override {
    const float k = speed * Time::deltaTime();
    transform().Rotate(Vector3{rotX * k, rotY * k, rotZ * k}, Space::Self);
  }
};

}  // namespace dl
