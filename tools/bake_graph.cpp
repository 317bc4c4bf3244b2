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
// What goes in is what stands where the bots meet it as the scene loads, through the game's own filter
// (game/line/LineGraph.h: the ground and what stands still on it, not the trains, doors, enemies or the
// forts' gates), plus the first stretch's fort:
//  - The world roots carry the first stretch's own dressing (the camp, the sample yard): it goes in where
//    it stands, which is where the first stretch shows it. What the line places or moves later is rebuilt
//    into the graph as the game goes (ObjectSpawner).
//  - Forts are switched off at load and shown one a stretch, each where the first stretch's fort stands
//    along the track (the first root's on one side, the second root's across the track). The first fort
//    (ObjectSpawner::fortOn[0]) goes in as it will stand switched on: its walls and towers, not its gate,
//    its triggers or its bots; the later ones are rebuilt into the graph when the line shows them.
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
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/line/LineGraph.h"
#include "game/line/ObjectSpawner.h"

namespace {

/// The first stretch's fort as it will stand when shown; the colliders used.
int CollectFirstFort(const dl::Scene& scene, const dl::nav::GeometryFilter& filter, dl::NavMeshBuildInput& input) {
  const auto* spawner = scene.FindObjectOfType<dl::ObjectSpawner>(true);
  if (!spawner || spawner->fortOn.empty() || !spawner->fortOn[0]) return 0;
  const dl::SceneObject& fort = *spawner->fortOn[0];
  if (fort.activeInHierarchy()) return 0;  // already in with the rest of the scene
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
  const dl::nav::GeometryFilter standing = dl::LineGraphFilter(engine.scene());
  const int colliders = dl::nav::CollectSceneGeometry(engine.scene(), standing, input);
  const int fortColliders = CollectFirstFort(engine.scene(), standing, input);
  dl::nav::GraphData graph;
  std::string error;
  if (!dl::nav::BuildGraph(input, dl::LineGraphSettings(), graph, error)) return Fail("building the graph failed: " + error);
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
