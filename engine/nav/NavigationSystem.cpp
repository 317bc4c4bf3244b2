/*
 * Keeps the registered agents in two lists and drives them in a fixed order each frame. The lists
 * hold plain pointers and own nothing, so an agent must unregister before it is destroyed.
 * PathAgents go through separate passes: NavPrepare collects those that want a search, NavSearch
 * serves a limited number, and NavMove then moves them all.
 */
#include "engine/nav/NavigationSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathGraph.h"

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
void NavigationSystem::Register(PathAgent& agent) {
  // Returning early keeps the agent's phase; registering twice would otherwise use up another
  // arrival number.
  if (std::find(pathAgents_.begin(), pathAgents_.end(), &agent) != pathAgents_.end()) return;
  pathAgents_.push_back(&agent);
  // The golden ratio's fraction: each newcomer falls into the widest gap the others leave.
  const double phase = std::fmod(static_cast<double>(arrivals_++) * 0.6180339887498949, 1.0);
  // The first four arrivals get about 0, 0.618, 0.236 and 0.854. Leaving does not give a phase
  // back.
  agent.SetRepathPhase(static_cast<float>(phase));
}
void NavigationSystem::Unregister(PathAgent& agent) { Remove(pathAgents_, &agent); }

void NavigationSystem::OnAfterRoutines() {
  // Stepping only moves transforms (no handler runs), so the lists cannot change underneath.
  const float dt = Time::deltaTime();
  if (PathGraph* graph = PathGraph::active.get()) graph->RunUpdates(PathGraph::kTilesPerFrame);
  for (size_t i = 0; i < navAgents_.size(); ++i) navAgents_[i]->NavStep(dt);
  due_.clear();
  for (PathAgent* a : pathAgents_)
    if (a->NavPrepare(dt)) due_.push_back(a);
  // Up to the limit everyone is served this frame, so sorting would gain nothing.
  if (due_.size() > static_cast<size_t>(kSearchesPerFrame))
    std::stable_sort(due_.begin(), due_.end(), [](const PathAgent* a, const PathAgent* b) {
      return a->searchWait() > b->searchWait();
    });
  // With 20 due, 12 are left out. They are not remembered here: due_ is filled afresh from
  // NavPrepare next frame.
  for (size_t i = 0; i < due_.size() && i < static_cast<size_t>(kSearchesPerFrame); ++i) due_[i]->NavSearch();
  for (PathAgent* a : pathAgents_) a->NavMove(dt);
}

// The agents stay registered; the new generation tells holders of polygon refs to drop them.
void NavigationSystem::OnSceneUnloading() { navMesh_->Clear(); }

}  // namespace dl
