#include "content/Content.h"

#include "content/Scenes.h"
#include "engine/scene/Engine.h"

namespace dl::content {

void RegisterScenes(Engine& engine) {
  engine.RegisterScene(kMenuScene, "Menu", BuildMenuScene);
  engine.RegisterScene(kGameScene, "Game", BuildGameScene);
}

}  // namespace dl::content
