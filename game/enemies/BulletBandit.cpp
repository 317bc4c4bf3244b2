/*
 * Moves a bullet forward each frame and removes it on a timer or on contact with a blocking layer.
 */
#include "game/enemies/BulletBandit.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

// Scheduled at creation, so a bullet that hits nothing still ends, after about 70 x 5 = 350 units.
void BulletBandit::OnCreate() { scene().Destroy(&gameObject(), kLifetime); }

void BulletBandit::OnUpdate() { transform().Translate(Vector3::forward() * (bulletSpeed * Time::deltaTime()), Space::Self); }

void BulletBandit::OnTriggerEnter(Collider& other) {
  const int layer = other.gameObject().layer();
  if (layer == Layers::Default || layer == Layers::Loose) scene().Destroy(&gameObject());
}

}  // namespace dl
