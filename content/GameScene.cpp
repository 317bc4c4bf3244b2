#include "content/Scenes.h"
#include "engine/scene/Scene.h"

namespace dl::content {

void BuildGameScene(Scene& scene) {
  SceneObject& cam = scene.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 1.7f, -5});
  scene.CreateObject("Directional Light").transform().SetEulerAngles({50, -30, 0});
  SceneObject& ground = scene.CreateObject("Ground");
  ground.transform().SetLocalScale({200, 1, 200});
  scene.CreateObject("World");
}

}  // namespace dl::content
