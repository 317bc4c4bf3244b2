// CameraOcclusion: saves work on objects nobody sees. When its object's renderer becomes invisible to every
// camera, the renderer and the object's other behaviours are switched off; when it becomes visible again they
// are switched back on. It relies on visibility being computed while the renderer is off. Colliders and bodies
// are left alone: switching physics with the view would let things fall through the world or hang in the air.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class MeshRenderer;

class CameraOcclusion : public Behaviour {
 public:
  Ref<MeshRenderer> objectRenderer;
  std::vector<Ref<Behaviour>> behaviours;

  void OnStart() override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;

 private:
  void Switch(bool on);
};

}  // namespace dl
