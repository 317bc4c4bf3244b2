// Writes hand-made valid graph files for the fuzzer's seed corpus: two tiles joined by a portal, and one
// tile of two polygons sharing an edge. Usage: make_graph_seeds OUTPUT_FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "engine/nav/GraphFormat.h"

namespace {

using dl::nav::GraphData;
using dl::nav::GraphTile;

constexpr uint16_t N = dl::nav::kGraphNullIndex;
constexpr uint16_t kWall = N;
constexpr uint16_t kPortalMinusX = dl::nav::kGraphPortalFlag | 0;
constexpr uint16_t kPortalPlusX = dl::nav::kGraphPortalFlag | 2;

GraphData Base() {
  GraphData g;
  g.cellSize = 0.5f;
  g.cellHeight = 0.1f;
  g.tileWidth = g.tileDepth = 8.0f;  // 16 cells
  g.walkableHeight = 2.0f;
  g.walkableRadius = 0.5f;
  g.walkableClimb = 0.4f;
  return g;
}

// Polygon vertices in cells (x, z) at height 1 cell above ymin; the detail mesh repeats them.
void AddPoly(const GraphData& g, GraphTile& t, const std::vector<uint16_t>& vi, const std::vector<uint16_t>& nei) {
  const uint32_t base = static_cast<uint32_t>(t.detailVerts.size() / 3);
  for (int j = 0; j < 6; ++j) t.polys.push_back(j < static_cast<int>(vi.size()) ? vi[j] : N);
  for (int j = 0; j < 6; ++j) t.polys.push_back(j < static_cast<int>(nei.size()) ? nei[j] : N);
  t.areas.push_back(0);
  float bmin[3], bmax[3];
  g.TileBounds(t, bmin, bmax);
  for (uint16_t v : vi) {
    t.detailVerts.push_back(bmin[0] + t.verts[v * 3] * g.cellSize);
    t.detailVerts.push_back(t.ymin + t.verts[v * 3 + 1] * g.cellHeight);
    t.detailVerts.push_back(bmin[2] + t.verts[v * 3 + 2] * g.cellSize);
  }
  const uint32_t triBase = static_cast<uint32_t>(t.detailTris.size() / 4);
  // A fan from vertex 0; edge e of a triangle runs from its corner e to corner e + 1, and its flags
  // mark the edges that lie on the polygon outline.
  const size_t nv = vi.size();
  for (uint8_t k = 1; k + 1 < nv; ++k) {
    const uint8_t flags = static_cast<uint8_t>((k == 1 ? 0x01 : 0) | 0x04 | (k + 2 == nv ? 0x10 : 0));
    t.detailTris.insert(t.detailTris.end(), {0, k, static_cast<uint8_t>(k + 1), flags});
  }
  t.detailMeshes.insert(t.detailMeshes.end(), {base, static_cast<uint32_t>(vi.size()), triBase,
                                               static_cast<uint32_t>(vi.size() - 2)});
}

GraphTile Tile(int x, std::vector<uint16_t> cellsXZ) {
  GraphTile t;
  t.x = x;
  t.y = 0;
  t.ymin = -0.1f;
  t.ymax = 2.0f;
  for (size_t i = 0; i < cellsXZ.size(); i += 2) t.verts.insert(t.verts.end(), {cellsXZ[i], 1, cellsXZ[i + 1]});
  return t;
}

bool Write(const std::string& path, const GraphData& g) {
  std::string error;
  if (!dl::nav::ValidateGraph(g, error)) {
    std::fprintf(stderr, "seed %s is not valid: %s\n", path.c_str(), error.c_str());
    return false;
  }
  const std::vector<uint8_t> bytes = dl::nav::EncodeGraph(g);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_graph_seeds OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string dir = argv[1];

  GraphData two = Base();
  GraphTile left = Tile(0, {0, 0, 0, 16, 16, 16, 16, 0});
  AddPoly(two, left, {0, 1, 2, 3}, {kWall, kWall, kPortalPlusX, kWall});
  GraphTile right = Tile(1, {0, 0, 0, 16, 16, 16, 16, 0});
  AddPoly(two, right, {0, 1, 2, 3}, {kPortalMinusX, kWall, kWall, kWall});
  two.tiles = {left, right};

  GraphData split = Base();
  GraphTile t = Tile(0, {0, 0, 0, 16, 8, 16, 8, 0, 16, 16, 16, 0});
  AddPoly(split, t, {0, 1, 2, 3}, {kWall, kWall, 1, kWall});
  AddPoly(split, t, {3, 2, 4, 5}, {0, kWall, kPortalPlusX, kWall});
  split.tiles = {t};

  return Write(dir + "/two_tiles.bytes", two) && Write(dir + "/split_tile.bytes", split) ? 0 : 1;
}
