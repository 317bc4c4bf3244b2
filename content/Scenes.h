// Scene builders. Each fills an empty scene; the engine runs the creation phase when the builder returns.
#pragma once

namespace dl {
class Scene;
namespace content {
void BuildMenuScene(Scene& scene);
void BuildGameScene(Scene& scene);
void BuildCollectScene(Scene& scene);
void BuildCourseScene(Scene& scene);
}  // namespace content
}  // namespace dl
