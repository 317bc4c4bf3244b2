// Engine side of navigation: owns the engine-wide nav mesh and moves the agents once per frame, after
// the scripts' OnUpdate, delayed calls and routines (so a destination set in OnUpdate is walked towards
// in the same frame) and before OnLateUpdate. Agents register themselves while enabled and active;
// they are moved in the order they were enabled. A scene load clears the nav mesh (it belongs to the
// scene); PathGraph data lives in its own component.
// PathAgents' searches take turns: of those that want one, at most kSearchesPerFrame are run each frame,
// the longest waiting first (then in their order), before any agent moves. Each agent gets the phase of
// its timed replans as it registers, spread evenly over the replan period by the order of arrival.
// First of all each frame, the active PathGraph rebuilds up to PathGraph::kTilesPerFrame marked tiles.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Engine.h"

namespace dl {

class NavMeshAgent;
class PathAgent;
namespace nav {
class NavWorld;
}

class NavigationSystem final : public EngineSystem {
 public:
  static constexpr int kSearchesPerFrame = 8;

  NavigationSystem();
  ~NavigationSystem() override;

  nav::NavWorld& navMesh() { return *navMesh_; }
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  void Register(PathAgent& agent);
  void Unregister(PathAgent& agent);
  int agentCount() const { return static_cast<int>(navAgents_.size() + pathAgents_.size()); }

  void OnAfterRoutines() override;
  void OnSceneUnloading() override;

 private:
  std::unique_ptr<nav::NavWorld> navMesh_;
  std::vector<NavMeshAgent*> navAgents_;
  std::vector<PathAgent*> pathAgents_;
  std::vector<PathAgent*> due_;
  unsigned arrivals_ = 0;
};

}  // namespace dl
