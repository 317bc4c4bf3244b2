// A crumbling platform: 1 s after a collider tagged "Player" first comes onto its trigger, its solid
// collider and its mesh go off for good.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class MeshRenderer;

class PlatformInvisible final : public Behaviour {
 public:
  static constexpr float kDelay = 1.0f;

  Ref<Collider> objCol;
  Ref<MeshRenderer> objMesh;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace dl
