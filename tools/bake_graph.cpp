// dl_bake_graph: bakes the pathfinding graph of a content scene into our graph file (engine/nav/
// GraphFormat.h). The build runs it to make graphs/graph0.bytes in the read-only data folder
// (tools/tools.cmake); people can run it by hand too.
//
//   dl_bake_graph OUTPUT [--scene N]     (N defaults to the game scene, build index 1)
//
// It loads the scene in a headless engine (no frames are stepped, no prefs file is opened), collects what
// the bots walk on and around, builds the graph for the bots' size, reads it back to check it, and writes
// it atomically. A scene without walkable ground gives a valid empty graph and a warning. Exit code 0 on
// success.
//
// The graph stays fixed in the world while the line moves things, so what goes in is what stands where the
// bots meet it:
//  - The ground and what stands still on it as the scene loads (nav::CollectSceneGeometry on every layer
//    but UI): no triggers, no bodies (dynamic or kinematic), no character controllers, no agents, and
//    no enemy (tagged "Enemy"), with an agent or not: a gunman on a tower falls and is carried off.
//  - Not the trains, nor anything riding them: everything under an object carrying `Loco` is left out,
//    with a body of its own or not. A train drives off along the line; baked where it stood, its deck was
//    an island no bot reaches, and every search towards a player on it went through the whole graph.
//  - Not the doors (whatever is under an object carrying `Door`): a leaf swings open, and baked shut it
//    would make the room behind it an island.
//  - The world roots carry the first stretch's own dressing (the camp, the sample yard): it goes in where
//    it stands, which is where the first stretch shows it. What the line places later is not in the graph.
//  - Forts are switched off at load and shown one a stretch, each at the same place in the world: the
//    line puts fort n on its root at the local position that the root's shifts by then bring to where the
//    first stretch's fort stands at load. So the first fort (ObjectSpawner::fortOn[0]) goes in as it will
//    stand switched on: its walls and towers, not the gate its entry opens (TriggerDeactive::objFortOff),
//    its triggers or its bots.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/nav/GraphDetour.h"
#include "engine/nav/GraphFormat.h"
#include "engine/nav/NavMeshBuild.h"
#include "engine/nav/SceneGeometry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/line/Door.h"
#include "game/line/Loco.h"
#include "game/line/ObjectSpawner.h"
#include "game/line/TriggerDeactive.h"

namespace {

// The bots' size (the path agents of the enemy templates: radius 0.35, height 1.8), on a grid fine enough
// that the radius rounds up only to 0.4 (two cells) and a 1.4 doorway stays open.
dl::NavMeshBuildSettings BakeSettings() {
  dl::NavMeshBuildSettings s;
  s.agentRadius = 0.35f;
  s.agentHeight = 1.8f;
  s.agentMaxClimb = 0.4f;
  s.agentMaxSlope = 45.0f;
  s.cellSize = 0.2f;
  s.cellHeight = 0.1f;
  s.tileSize = 128;  // 25.6 m tiles
  return s;
}

constexpr dl::LayerMask kWalkLayers = dl::Layers::kAll & ~dl::Layers::Bit(dl::Layers::UI);

/// Trains (and all that rides them), doors and enemies: they move, the graph does not.
bool NotGround(const dl::SceneObject& o) {
  return o.GetComponent<dl::Loco>() != nullptr || o.GetComponent<dl::Door>() != nullptr || o.CompareTag("Enemy");
}

/// The first stretch's fort as it will stand when shown; the colliders used.
int CollectFirstFort(const dl::Scene& scene, dl::NavMeshBuildInput& input) {
  const auto* spawner = scene.FindObjectOfType<dl::ObjectSpawner>(true);
  if (!spawner || spawner->fortOn.empty() || !spawner->fortOn[0]) return 0;
  const dl::SceneObject& fort = *spawner->fortOn[0];
  if (fort.activeInHierarchy()) return 0;  // already in with the rest of the scene
  std::vector<const dl::SceneObject*> opened;
  for (const dl::TriggerDeactive* entry : fort.GetComponentsInChildren<dl::TriggerDeactive>(true))
    if (entry->objFortOff) opened.push_back(entry->objFortOff.get());
  dl::nav::GeometryFilter filter;
  filter.layers = kWalkLayers;
  filter.leaveOut = [opened](const dl::SceneObject& o) {
    return NotGround(o) || std::find(opened.begin(), opened.end(), &o) != opened.end();
  };
  return dl::nav::CollectTreeGeometry(fort, filter, input);
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "dl_bake_graph: %s\n", what.c_str());
  return 1;
}

bool WriteAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path tmp = path.string() + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f.good()) {
      error = "cannot write " + tmp.string();
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = "cannot rename " + tmp.string() + " to " + path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output;
  int scene = dl::content::kGameScene;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--scene" && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || n < 0 || n > 1000) return Fail("--scene wants a build index, not " + std::string(argv[i]));
      scene = static_cast<int>(n);
    } else if (output.empty() && !a.empty() && a[0] != '-') {
      output = a;
    } else {
      return Fail("usage: dl_bake_graph OUTPUT [--scene N]");
    }
  }
  if (output.empty()) return Fail("usage: dl_bake_graph OUTPUT [--scene N]");

  dl::Engine engine;
  dl::content::RegisterScenes(engine);
  if (!engine.LoadSceneNow(scene)) return Fail("scene " + std::to_string(scene) + " is not registered");

  dl::NavMeshBuildInput input;
  dl::nav::GeometryFilter standing;
  standing.layers = kWalkLayers;
  standing.leaveOut = NotGround;
  const int colliders = dl::nav::CollectSceneGeometry(engine.scene(), standing, input);
  const int fortColliders = CollectFirstFort(engine.scene(), input);
  dl::nav::GraphData graph;
  std::string error;
  if (!dl::nav::BuildGraph(input, BakeSettings(), graph, error)) return Fail("building the graph failed: " + error);
  if (graph.tiles.empty())
    dl::Log::Warning("dl_bake_graph: scene " + std::to_string(scene) + " has no walkable ground; the graph is empty");

  // Read the bytes back exactly as the game will, and hand them to Detour.
  const std::vector<uint8_t> bytes = dl::nav::EncodeGraph(graph);
  dl::nav::GraphData check;
  if (!dl::nav::DecodeGraph(bytes.data(), bytes.size(), check, error)) return Fail("the written graph does not read back: " + error);
  if (!dl::nav::CreateDetourMesh(check, error)) return Fail("Detour refuses the graph: " + error);

  if (!WriteAtomically(output, bytes, error)) return Fail(error);
  std::printf("dl_bake_graph: scene %d: %d colliders and %d of the first fort, %d triangles -> %zu tiles, %d polygons, "
              "%zu bytes: %s\n",
              scene, colliders, fortColliders, input.triangleCount(), graph.tiles.size(), graph.polyCount(),
              bytes.size(), output.c_str());
  return 0;
}
