// The shark: every frame it turns towards its next point (a normalised blend by speed x frame time) and
// swims towards it at 6 units a second; on arriving it takes the next of points 0-5 (the wrap is at six,
// whatever the array holds). Fewer than six points are logged and the shark stays where it is.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class Transform;

class TriggerShark final : public Behaviour {
 public:
  static constexpr int kLoop = 6;

  Ref<Transform> shark;
  std::vector<Ref<Transform>> points;
  int numberPoint = 0;
  float speed = 6.0f;

  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace dl
