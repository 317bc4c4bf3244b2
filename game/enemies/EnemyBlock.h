// EnemyBlock: the data of an enemy's attack zone (a trigger tagged "EnemyBlock"): its share of the damage the
// player's body trigger deals while zones overlap it. The enemies themselves land with the enemies.
#pragma once

#include "engine/scene/Component.h"

namespace dl {

class EnemyBlock : public Behaviour {
 public:
  int damage = 0;
};

}  // namespace dl
