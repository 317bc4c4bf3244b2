/*
 * Owns the navigation world, fills it from file bytes or triangles, and replaces single tiles as
 * the scene changes. UpdateGraphs turns a box into tile coordinates and queues them with the
 * physics sync count of that moment. RunUpdates first puts finished builds into the world, then
 * collects geometry for queued tiles and hands it to workers. The queue keeps the order, the map
 * beside it prevents duplicates, and every load or clear drops both along with the builds under
 * way.
 */
#include "engine/nav/PathGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/nav/GraphFormat.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace dl {

Ref<PathGraph> PathGraph::active;

// A tile being built on a worker: it owns copies of everything it reads. Loading or clearing the graph
// drops it (its future waits for the worker).
struct PathGraph::Build {
  int x = 0, z = 0;
  uint64_t due = 0;  // the RunUpdates call that puts it in
  // The tile and an error text; an empty text means the build succeeded.
  std::future<std::pair<nav::GraphTile, std::string>> result;
};

PathGraph::PathGraph() : world_(std::make_unique<nav::NavWorld>()) {}
PathGraph::~PathGraph() = default;  // a building tile's future waits for its worker

void PathGraph::OnCreate() { active = this; }

void PathGraph::OnDestroy() {
  // A graph created later may have taken over as active, and destroying this one must not clear
  // that.
  if (active == this) active.reset();
}

void PathGraph::ClearGraphs() {
  world_->Clear();
  DropUpdates();
}

void PathGraph::DropUpdates() {
  queue_.clear();
  queued_.clear();
  building_.clear();
  gridMaxX_ = gridMaxZ_ = -1;
}

void PathGraph::Loaded() {
  DropUpdates();
  const nav::GraphData& g = world_->data();
  if (g.tiles.empty()) return;
  gridMinX_ = gridMinZ_ = std::numeric_limits<int>::max();
  gridMaxX_ = gridMaxZ_ = std::numeric_limits<int>::min();
  gridMinY_ = std::numeric_limits<float>::max();
  // lowest() rather than min(): for a float, min() is the smallest positive value, and a graph
  // lying wholly below zero would get a wrong top.
  gridMaxY_ = std::numeric_limits<float>::lowest();
  for (const nav::GraphTile& t : g.tiles) {
    gridMinX_ = std::min(gridMinX_, t.x);
    gridMaxX_ = std::max(gridMaxX_, t.x);
    // A tile's y is its second grid index and runs along world z; its heights are in ymin and
    // ymax.
    gridMinZ_ = std::min(gridMinZ_, t.y);
    gridMaxZ_ = std::max(gridMaxZ_, t.y);
    gridMinY_ = std::min(gridMinY_, t.ymin);
    gridMaxY_ = std::max(gridMaxY_, t.ymax);
  }
}

bool PathGraph::DeserializeGraphs(const std::vector<uint8_t>& bytes) {
  ClearGraphs();
  nav::GraphData graph;
  std::string error;
  // Load runs only after a successful decode, and error holds the text of whichever step failed.
  if (!nav::DecodeGraph(bytes.data(), bytes.size(), graph, error) || !world_->Load(std::move(graph), error)) {
    Log::Error("PathGraph.DeserializeGraphs: " + error + "; no graph is loaded");
    world_->Clear();
    return false;
  }
  Loaded();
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
  // An empty graph is only worth a warning: the build still counts as a success and returns true.
  if (world_->data().tiles.empty()) Log::Warning("PathGraph.BuildGraphs: no surface is walkable; the graph is empty");
  updateMaxSlope = settings.agentMaxSlope;
  updateMinRegionArea = settings.minRegionArea;
  Loaded();
  return true;
}

bool PathGraph::hasGraph() const { return world_->loaded(); }
int PathGraph::tileCount() const { return static_cast<int>(world_->data().tiles.size()); }
int PathGraph::polygonCount() const { return world_->data().polyCount(); }

bool PathGraph::GetNearest(const Vector3& position, float maxDistance, Vector3& onGraph) const {
  // NaN needs its own test because every comparison with it is false, so it would slip past both
  // distance checks.
  if (std::isnan(maxDistance) || maxDistance < 0) return false;
  const float r = std::min(maxDistance, 1.0e5f);
  nav::PolyRef ref = 0;
  Vector3 p;
  // The query box reaches further than the distance asked for: with maxDistance 10, a point 9 away
  // on each axis lies in the box but is about 15.6 away, so it is refused. onGraph is untouched on
  // failure.
  if (!world_->FindNearest(position, {r, r, r}, 0xFFFF, ref, p) || Vector3::Distance(position, p) > maxDistance)
    return false;
  onGraph = p;
  return true;
}

namespace {
// The physics world's sync count; without a world there is nothing to wait for.
uint64_t SyncStamp() {
  Engine* e = Engine::TryCurrent();
  const PhysicsWorld* physics = e ? e->FindSystem<PhysicsWorld>() : nullptr;
  return physics ? physics->syncCalls() : 0;
}
bool SyncedSince(uint64_t stamp) {
  Engine* e = Engine::TryCurrent();
  const PhysicsWorld* physics = e ? e->FindSystem<PhysicsWorld>() : nullptr;
  // Strictly greater: a tile marked at count 7 has to wait for sync 8, since sync 7 may have run
  // before the change.
  return !physics || physics->syncCalls() > stamp;
}

// How far past its sides a tile's build looks (BuildGraph's border: the agent's radius in cells, plus 3).
float TileMargin(const nav::GraphData& g) {
  // A radius of 0.5 with cells of 0.2 gives 3 + 3 cells, a margin of 1.2.
  return (std::ceil(g.walkableRadius / g.cellSize) + 3.0f) * g.cellSize;
}
}  // namespace

void PathGraph::UpdateGraphs(const Bounds& bounds) {
  if (!world_->loaded() || gridMaxX_ < gridMinX_) return;
  if (!bounds.center.IsFinite() || !bounds.extents.IsFinite()) return;
  const nav::GraphData& g = world_->data();
  const float margin = TileMargin(g);
  const Vector3 lo = bounds.min(), hi = bounds.max();
  auto cell = [](float v, float origin, float size) {
    // floor keeps positions below the origin in negative tiles (-0.5 becomes -1, not 0). The clamp
    // comes before the cast to int, which is undefined for a float out of int's range.
    return std::clamp(std::floor((v - origin) / size), -1.0e7f, 1.0e7f);
  };
  // The margin brings in neighbours whose build looks into the box. With origin 0, tiles 32 wide
  // and a margin of 1.2, a box from 33 to 40 spans 31.8 to 41.2 and marks tiles 0 and 1.
  const int x0 = std::max(gridMinX_, static_cast<int>(cell(lo.x - margin, g.origin[0], g.tileWidth)));
  const int x1 = std::min(gridMaxX_, static_cast<int>(cell(hi.x + margin, g.origin[0], g.tileWidth)));
  const int z0 = std::max(gridMinZ_, static_cast<int>(cell(lo.z - margin, g.origin[2], g.tileDepth)));
  const int z1 = std::min(gridMaxZ_, static_cast<int>(cell(hi.z + margin, g.origin[2], g.tileDepth)));
  if (x0 > x1 || z0 > z1) return;
  const uint64_t stamp = SyncStamp();
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      // Marking a waiting tile again renews its stamp but keeps its place in the queue, so its
      // rebuild waits for a sync that follows the latest change.
      if (queued_.insert_or_assign({x, z}, stamp).second) queue_.push_back({x, z});
    }
  // The navigation system runs the rebuilds; make sure there is one even before any agent.
  Engine::Current().System<NavigationSystem>();
}

void PathGraph::UpdateGraphsFor(const SceneObject& root) {
  if (!world_->loaded()) return;
  std::vector<Bounds> boxes;
  nav::StandingBounds(root, updateFilter, boxes);
  // Each box is marked by itself, so tiles lying between two distant colliders are not rebuilt for
  // nothing.
  for (const Bounds& b : boxes) UpdateGraphs(b);
}

int PathGraph::RunUpdates(int maxTiles) {
  ++runs_;
  int done = 0;
  // Builds are queued with the same delay, so the front one is always due first. One started in
  // run 5 goes in at run 7.
  while (!building_.empty() && building_.front()->due <= runs_) {
    const std::unique_ptr<Build> b = std::move(building_.front());
    building_.pop_front();
    // Blocks until the worker is done, which ties the result to the run count and not to thread
    // timing.
    auto [tile, error] = b->result.get();
    if (error.empty()) world_->SetTile(std::move(tile), error);
    if (!error.empty())
      Log::Error("PathGraph: tile (" + std::to_string(b->x) + ", " + std::to_string(b->z) + ") was not rebuilt: " +
                 error + "; it stays as it was");
    else
      ++done;
  }
  if (!world_->loaded()) return done;

  const nav::GraphData& g = world_->data();
  NavMeshBuildSettings s;
  s.cellSize = g.cellSize;
  s.cellHeight = g.cellHeight;
  s.agentHeight = g.walkableHeight;
  s.agentRadius = g.walkableRadius;
  s.agentMaxClimb = g.walkableClimb;
  s.agentMaxSlope = updateMaxSlope;
  s.minRegionArea = updateMinRegionArea;
  // Rounded, because the division may land just under a whole number and truncation would then
  // lose a cell: 63.9999 must give 64.
  s.tileSize = static_cast<int>(std::lround(g.tileWidth / g.cellSize));
  nav::GraphData grid;  // the grid without its tiles, for the worker
  std::copy(g.origin, g.origin + 3, grid.origin);
  grid.tileWidth = g.tileWidth;
  grid.tileDepth = g.tileDepth;
  grid.cellSize = g.cellSize;
  grid.cellHeight = g.cellHeight;
  grid.walkableHeight = g.walkableHeight;
  grid.walkableRadius = g.walkableRadius;
  grid.walkableClimb = g.walkableClimb;
  grid.vertsPerPoly = g.vertsPerPoly;
  const float margin = TileMargin(g);
  const float ymin = gridMinY_, ymax = gridMaxY_;
  for (int started = 0; started < maxTiles && !queue_.empty(); ++started) {
    const auto [x, z] = queue_.front();
    const auto mark = queued_.find({x, z});
    // Stops instead of skipping ahead, so tiles keep the order in which they were marked; those
    // behind wait as well.
    if (mark != queued_.end() && !SyncedSince(mark->second)) break;  // the broadphase has not seen it yet
    queue_.pop_front();
    // Forgotten before the build starts, so a change made while the worker is busy can queue the
    // tile again, and that later build replaces this one.
    if (mark != queued_.end()) queued_.erase(mark);
    const float x0 = g.origin[0] + static_cast<float>(x) * g.tileWidth;
    const float z0 = g.origin[2] + static_cast<float>(z) * g.tileDepth;
    const Bounds box(Vector3(x0 + 0.5f * g.tileWidth, 0.5f * (ymin + ymax), z0 + 0.5f * g.tileDepth),
                     Vector3(g.tileWidth + 2 * margin, ymax - ymin, g.tileDepth + 2 * margin));
    NavMeshBuildInput input;
    // The scene is read here, on the calling thread; the worker sees only the collected triangles.
    nav::CollectSceneGeometry(scene(), updateFilter, box, input);
    auto b = std::make_unique<Build>();
    b->x = x;
    b->z = z;
    b->due = runs_ + kBuildFrames;
    auto build = [input = std::move(input), s, grid, x, z, ymin, ymax] {
      std::pair<nav::GraphTile, std::string> r;
      // A failure without a text would look like a success to RunUpdates, which goes by the error
      // string alone.
      if (!nav::BuildGraphTile(input, s, grid, x, z, ymin, ymax, r.first, r.second) && r.second.empty())
        r.second = "the build failed";
      return r;
    };
    try {
      // build is passed as an lvalue and therefore copied, so it is still whole for the fallback
      // below if no thread can be started.
      b->result = std::async(std::launch::async, build);
    } catch (const std::system_error&) {
      b->result = std::async(std::launch::deferred, build);  // no thread to be had: built when it is due
    }
    building_.push_back(std::move(b));
  }
  return done;
}

}  // namespace dl
