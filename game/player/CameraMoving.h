// CameraMoving: the end camera. Once its object is switched on it blocks the body's aim, glides along the
// world x axis to targetX at `speed` units per second of game time (so a paused game holds it), and from the
// frame it arrives shows the menu button, which returns to the menu scene.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace dl {

class SceneObject;
class ThirdPersonController;

class CameraMoving : public Behaviour {
 public:
  static constexpr float kArrivedSqrDistance = 1e-10f;
  static constexpr int kMenuSceneIndex = 0;

  float speed = 1.0f;
  float targetX = 10.0f;
  bool isWin = false;
  Ref<SceneObject> btnMenu;
  Ref<ThirdPersonController> Player;
  Vector3 targetPosition{};

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  /// Bound to the menu button: loads the menu scene.
  void SceneMenu();
};

}  // namespace dl
