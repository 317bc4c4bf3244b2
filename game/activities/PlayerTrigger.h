// A carry trigger on a moving piece: the object tagged "Player" coming in becomes the piece's child
// (keeping its world pose), so it rides along; leaving puts it back at the scene's top level.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace dl {

class PlayerTrigger final : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override {
    if (other.gameObject().CompareTag("Player")) other.gameObject().transform().SetParent(&transform(), true);
  }
  void OnTriggerExit(Collider& other) override {
    if (other.gameObject().CompareTag("Player")) other.gameObject().transform().SetParent(nullptr, true);
  }
};

}  // namespace dl
