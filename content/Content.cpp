/*
 * Pairs each build index with a scene name and a builder, passed as a function and not called
 * here.
 */
#include "content/Content.h"

#include "content/Scenes.h"
#include "engine/scene/Engine.h"

namespace dl::content {

void RegisterScenes(Engine& engine) {
  engine.RegisterScene(kMenuScene, "Menu", BuildMenuScene);
  engine.RegisterScene(kGameScene, "Game", BuildGameScene);
  engine.RegisterScene(kCollectScene, "Collect", BuildCollectScene);
  // The course's own Restart button loads by this same index.
  engine.RegisterScene(kCourseScene, "Course", BuildCourseScene);
}

}  // namespace dl::content
