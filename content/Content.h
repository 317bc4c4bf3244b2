// The game's scenes and templates, built in code. RegisterScenes adds every scene to the engine's build
// list: 0 the menu, 1 the game, 2 the collect-the-money round, 3 the obstacle course.
#pragma once

namespace dl {
class Engine;
namespace content {

inline constexpr int kMenuScene = 0;
inline constexpr int kGameScene = 1;
inline constexpr int kCollectScene = 2;
inline constexpr int kCourseScene = 3;

/// Registers every scene builder with the engine (idempotent).
void RegisterScenes(Engine& engine);

}  // namespace content
}  // namespace dl
