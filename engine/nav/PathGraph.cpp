#include "engine/nav/PathGraph.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/nav/GraphFormat.h"
#include "engine/nav/NavWorld.h"

namespace dl {

Ref<PathGraph> PathGraph::active;

PathGraph::PathGraph() : world_(std::make_unique<nav::NavWorld>()) {}
PathGraph::~PathGraph() = default;

void PathGraph::OnCreate() { active = this; }

void PathGraph::OnDestroy() {
  if (active == this) active.reset();
}

void PathGraph::ClearGraphs() { world_->Clear(); }

bool PathGraph::DeserializeGraphs(const std::vector<uint8_t>& bytes) {
  ClearGraphs();
  nav::GraphData graph;
  std::string error;
  if (!nav::DecodeGraph(bytes.data(), bytes.size(), graph, error) || !world_->Load(std::move(graph), error)) {
    Log::Error("PathGraph.DeserializeGraphs: " + error + "; no graph is loaded");
    world_->Clear();
    return false;
  }
  return true;
}

std::vector<uint8_t> PathGraph::SerializeGraphs() const {
  return world_->loaded() ? nav::EncodeGraph(world_->data()) : std::vector<uint8_t>{};
}

bool PathGraph::BuildGraphs(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings) {
  ClearGraphs();
  nav::GraphData graph;
  std::string error;
  if (!nav::BuildGraph(input, settings, graph, error) || !world_->Load(std::move(graph), error)) {
    Log::Error("PathGraph.BuildGraphs: " + error + "; no graph is loaded");
    world_->Clear();
    return false;
  }
  if (world_->data().tiles.empty()) Log::Warning("PathGraph.BuildGraphs: no surface is walkable; the graph is empty");
  return true;
}

bool PathGraph::hasGraph() const { return world_->loaded(); }
int PathGraph::tileCount() const { return static_cast<int>(world_->data().tiles.size()); }
int PathGraph::polygonCount() const { return world_->data().polyCount(); }

bool PathGraph::GetNearest(const Vector3& position, float maxDistance, Vector3& onGraph) const {
  if (std::isnan(maxDistance) || maxDistance < 0) return false;
  const float r = std::min(maxDistance, 1.0e5f);
  nav::PolyRef ref = 0;
  Vector3 p;
  if (!world_->FindNearest(position, {r, r, r}, 0xFFFF, ref, p) || Vector3::Distance(position, p) > maxDistance)
    return false;
  onGraph = p;
  return true;
}

}  // namespace dl
