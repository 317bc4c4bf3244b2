// BulletBandit: a gunman's bullet (its template is tagged "Bullet" and carries a trigger). It flies 70
// units a second along its own forward axis, is gone 5 s of game time after it was made, and dies on the
// first collider it meets on layer 0 or 10; every other layer lets it pass. The player's body trigger takes
// each one as a hit and leaves it flying.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class BulletBandit : public Behaviour {
 public:
  static constexpr float kLifetime = 5.0f;

  float bulletSpeed = 70.0f;

  void OnCreate() override;
  void OnUpdate() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace dl
