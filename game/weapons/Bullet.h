// Bullet: a projectile that removes its object 2 s after its first frame. No code creates or names it; a
// template may carry it.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class Bullet : public Behaviour {
 public:
  static constexpr float kLifetime = 2.0f;
  void OnStart() override;
};

}  // namespace dl
