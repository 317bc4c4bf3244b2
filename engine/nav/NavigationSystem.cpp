#include "engine/nav/NavigationSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/PathAgent.h"

namespace dl {

namespace {
template <class T>
void Add(std::vector<T*>& list, T* a) {
  if (std::find(list.begin(), list.end(), a) == list.end()) list.push_back(a);
}
template <class T>
void Remove(std::vector<T*>& list, T* a) {
  auto it = std::find(list.begin(), list.end(), a);
  if (it != list.end()) list.erase(it);
}
}  // namespace

NavigationSystem::NavigationSystem() : navMesh_(std::make_unique<nav::NavWorld>()) {
  navAgents_.reserve(64);
  pathAgents_.reserve(64);
}
NavigationSystem::~NavigationSystem() = default;

void NavigationSystem::Register(NavMeshAgent& agent) { Add(navAgents_, &agent); }
void NavigationSystem::Unregister(NavMeshAgent& agent) { Remove(navAgents_, &agent); }
void NavigationSystem::Register(PathAgent& agent) { Add(pathAgents_, &agent); }
void NavigationSystem::Unregister(PathAgent& agent) { Remove(pathAgents_, &agent); }

void NavigationSystem::OnAfterRoutines() {
  // Stepping only moves transforms (no handler runs), so the lists cannot change underneath.
  const float dt = Time::deltaTime();
  for (size_t i = 0; i < navAgents_.size(); ++i) navAgents_[i]->NavStep(dt);
  for (size_t i = 0; i < pathAgents_.size(); ++i) pathAgents_[i]->NavStep(dt);
}

void NavigationSystem::OnSceneUnloading() { navMesh_->Clear(); }

}  // namespace dl
