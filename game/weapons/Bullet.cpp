/*
 * Schedules its own object's delayed removal once, at start.
 */
#include "game/weapons/Bullet.h"

#include "engine/scene/Scene.h"

namespace dl {

void Bullet::OnStart() { scene().Destroy(&gameObject(), kLifetime); }

}  // namespace dl
