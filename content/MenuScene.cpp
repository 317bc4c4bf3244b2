#include "content/Scenes.h"
#include "engine/scene/Scene.h"

namespace dl::content {

void BuildMenuScene(Scene& scene) {
  SceneObject& cam = scene.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 1, -10});
  scene.CreateObject("Directional Light").transform().SetEulerAngles({50, -30, 0});
  scene.CreateObject("Canvas");
}

}  // namespace dl::content
