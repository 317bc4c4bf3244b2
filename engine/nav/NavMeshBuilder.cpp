// Recast pipeline per tile: rasterise, filter, erode by the agent radius, watershed regions, contours,
// polygons, height detail. The result is our GraphData (see GraphFormat.h), never raw Detour data.
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/nav/GraphFormat.h"
#include "engine/nav/NavMeshBuild.h"

namespace dl::nav {

namespace {

constexpr float kMaxCoordinate = 1.0e6f;
// Bounds the grid before its buckets are allocated. It is far above kGraphMaxTiles because grid
// cells with nothing walkable produce no tile.
constexpr int kMaxGridTiles = 1 << 22;

// Keeps the first error Recast logs, so that a failed step can be reported with Recast's own
// reason.
class BuildContext final : public rcContext {
 public:
  // The true switches logging on; with it off, rcContext would not call doLog.
  BuildContext() : rcContext(true) {}
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<size_t>(std::max(0, len)));
  }
};

// Objects from Recast's rcAlloc functions must go back through the matching rcFree function, not
// delete. These deleters let unique_ptr do that on every early return.
struct FreeHeightfield { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct FreeCompact { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct FreeContours { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct FreePolyMesh { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct FreeDetail { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

bool InRange(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Runs before any other work, because MakeConfig divides by the cell sizes and casts the results
// to int; the ranges keep those divisions away from zero, NaN and infinity.
bool CheckSettings(const NavMeshBuildSettings& s, std::string& error) {
  if (!InRange(s.agentRadius, 0, 100) || !InRange(s.agentHeight, 0.01f, 100) || !InRange(s.agentMaxClimb, 0, 100)) {
    error = "agent radius, height and climb must be finite, height above 0";
    return false;
  }
  if (!InRange(s.agentMaxSlope, 0, 89.9f)) {
    error = "the agent's maximum slope must lie in 0..89.9 degrees";
    return false;
  }
  if (!InRange(s.cellSize, 0.01f, 100) || !InRange(s.cellHeight, 0.01f, 100)) {
    error = "cell size and cell height must lie in 0.01..100";
    return false;
  }
  if (s.tileSize < 16 || s.tileSize > 1024) {
    error = "the tile size must lie in 16..1024 cells";
    return false;
  }
  if (!InRange(s.minRegionArea, 0, 1.0e6f)) {
    error = "the minimum region area must be finite and not negative";
    return false;
  }
  // With cell height 0.1, an agent height of 0.2 spans 2 cells and is refused, while 0.25 rounds
  // up to 3 and passes. This is the same rounding as MakeConfig's walkableHeight.
  if (std::ceil(s.agentHeight / s.cellHeight) < 3) {
    error = "the agent height must span at least 3 cell heights";
    return false;
  }
  return true;
}

bool FiniteVertex(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::fabs(v.x) <= kMaxCoordinate &&
         std::fabs(v.y) <= kMaxCoordinate && std::fabs(v.z) <= kMaxCoordinate;
}

// The triangles a build can use, each marked walkable (our area + 1; Recast's 0 is "not walkable") or not,
// and the box round them. Triangles with a bad index, area or coordinate are counted in skipped.
struct Prepared {
  // Vertex indices, three per kept triangle, with the numbering of the input; areas runs parallel
  // with one entry per triangle.
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  std::vector<float> verts;
  // Starts inside out, so the first kept vertex sets both corners. With no triangle kept it stays
  // that way, and BuildGraph returns before using it.
  float bmin[3] = {kMaxCoordinate, kMaxCoordinate, kMaxCoordinate};
  float bmax[3] = {-kMaxCoordinate, -kMaxCoordinate, -kMaxCoordinate};
  int skipped = 0;
};

// Fails only when the arrays do not fit together; a bad single triangle is counted and passed
// over. An empty input succeeds with no triangles.
bool Prepare(const NavMeshBuildInput& input, const NavMeshBuildSettings& s, Prepared& p, std::string& error) {
  if (input.indices.size() % 3 != 0) {
    error = "the triangle index count " + std::to_string(input.indices.size()) + " is not a multiple of 3";
    return false;
  }
  const int triCount = input.triangleCount();
  if (!input.areas.empty() && static_cast<int>(input.areas.size()) != triCount) {
    error = "the input has " + std::to_string(input.areas.size()) + " areas for " + std::to_string(triCount) +
            " triangles";
    return false;
  }
  const int nv = static_cast<int>(input.verts.size());
  p.tris.reserve(input.indices.size());
  p.areas.reserve(static_cast<size_t>(triCount));
  // A unit normal's y is the cosine of the slope. For a limit of 45 degrees this is about 0.707: a
  // 30 degree slope (0.866) passes, a 60 degree one (0.5) does not.
  const float walkableY = std::cos(s.agentMaxSlope * Mathf::Deg2Rad);
  for (int t = 0; t < triCount; ++t) {
    const int* idx = &input.indices[static_cast<size_t>(t) * 3];
    bool ok = true;
    // The order of the tests matters: the index is proved in range before the vertex is read.
    for (int k = 0; k < 3; ++k) ok = ok && idx[k] >= 0 && idx[k] < nv && FiniteVertex(input.verts[idx[k]]);
    const int area = input.areas.empty() ? 0 : input.areas[t];
    if (!ok || area >= kGraphMaxAreas) {
      ++p.skipped;
      continue;
    }
    const Vector3& a = input.verts[idx[0]];
    const Vector3& b = input.verts[idx[1]];
    const Vector3& c = input.verts[idx[2]];
    const Vector3 n = Vector3::Cross(b - a, c - a);
    const float len = n.magnitude();
    // The length test comes first to keep a triangle of zero area from dividing by zero.
    // Undersides have a negative n.y and fail too.
    const bool walkable = len > 0 && n.y / len > walkableY;
    // Triangles that are not walkable stay in the list, since walls and ceilings must still be
    // rasterised to block movement and limit headroom.
    p.tris.insert(p.tris.end(), idx, idx + 3);
    p.areas.push_back(walkable ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA);
    for (const Vector3* v : {&a, &b, &c}) {
      for (int k = 0; k < 3; ++k) {
        p.bmin[k] = std::min(p.bmin[k], (*v)[k]);
        p.bmax[k] = std::max(p.bmax[k], (*v)[k]);
      }
    }
  }
  // All vertices are copied, unused and bad ones too, so the indices in tris need no renumbering.
  // No kept triangle refers to a bad one.
  p.verts.resize(static_cast<size_t>(nv) * 3);
  for (int i = 0; i < nv; ++i) {
    p.verts[i * 3] = input.verts[i].x;
    p.verts[i * 3 + 1] = input.verts[i].y;
    p.verts[i * 3 + 2] = input.verts[i].z;
  }
  return true;
}

// Converts world units to whole cells. The bounds are left at zero, since they differ per tile and
// BuildOneTile fills them in.
rcConfig MakeConfig(const NavMeshBuildSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so rounding never grants the agent too
  // little room or too high a step. Radius 0.5 at cell size 0.2 becomes 3 cells; climb 0.45 at
  // cell height 0.1 becomes 4.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
  cfg.maxSimplificationError = 1.3f;
  // An area in cells, hence the squared cell size: 2 square units at cell size 0.5 are 8 cells.
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
  // Counted in cells whatever the settings, so its world size follows cellSize: 16 square units at
  // 0.2.
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = kGraphMaxVertsPerPoly;
  cfg.tileSize = s.tileSize;
  // Each tile is built with a margin of its surroundings, so erosion and regions at its edge see
  // the geometry next door. With a radius of 3 cells the border is 6, and a 128 cell tile gets a
  // field 140 cells wide.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = s.cellSize * 6.0f;
  cfg.detailSampleMaxError = s.cellHeight;
  return cfg;
}

/// A prepared triangle's box on the ground plane: lo/hi[0] along x, lo/hi[1] along z.
struct XzBox {
  float lo[2] = {kMaxCoordinate, kMaxCoordinate};
  float hi[2] = {-kMaxCoordinate, -kMaxCoordinate};
};
// Index 1 of the result is z, taken from component 2 of the vertex; height plays no part in
// choosing tiles.
XzBox TriangleXzBox(const Prepared& p, size_t t) {
  XzBox b;
  for (size_t k = 0; k < 3; ++k) {
    const float* v = &p.verts[static_cast<size_t>(p.tris[t * 3 + k]) * 3];
    b.lo[0] = std::min(b.lo[0], v[0]);
    b.hi[0] = std::max(b.hi[0], v[0]);
    b.lo[1] = std::min(b.lo[1], v[2]);
    b.hi[1] = std::max(b.hi[1], v[2]);
  }
  return b;
}

/// The prepared triangles whose xz box reaches the tile's box widened by the border, in input order.
void TileTriangles(const Prepared& p, const GraphData& g, int x, int z, float border, std::vector<int>& tris,
                   std::vector<unsigned char>& areas) {
  tris.clear();
  areas.clear();
  // For origin 0, tile width 25.6 and border 1.2, tile 1 takes triangles that reach 24.4..52.4.
  // The border must be the one in MakeConfig, or the rebuilt tile would miss geometry its
  // heightfield covers.
  const float x0 = g.origin[0] + static_cast<float>(x) * g.tileWidth - border;
  const float x1 = g.origin[0] + static_cast<float>(x + 1) * g.tileWidth + border;
  const float z0 = g.origin[2] + static_cast<float>(z) * g.tileDepth - border;
  const float z1 = g.origin[2] + static_cast<float>(z + 1) * g.tileDepth + border;
  for (size_t t = 0; t < p.areas.size(); ++t) {
    const XzBox b = TriangleXzBox(p, static_cast<size_t>(t));
    const float* lo = b.lo;
    const float* hi = b.hi;
    // Boxes that only touch are kept. A box can overlap the tile while its triangle does not; that
    // costs time only, as rasterising clips to the field.
    if (hi[0] < x0 || lo[0] > x1 || hi[1] < z0 || lo[1] > z1) continue;
    tris.insert(tris.end(), &p.tris[t * 3], &p.tris[t * 3] + 3);
    areas.push_back(p.areas[t]);
  }
}

// Heights. Recast puts a surface at the top of its voxel, rounded up, so a floor lies up to one cell high,
// and its detail mesh adds one more cell. The heightfield starts half a cell below the build's lowest
// point, which is half a cell above the tiles' ymin (one cell below that point); the polygons are read
// back from ymin and the detail mesh one and a half cells lower, which puts floors at whole cells above the
// lowest point exactly where they are, any other floor within half a cell. A tile rebuilt later knows only
// its ymin, so the heightfield always starts at ymin plus half a cell.
enum class TileResult { Built, Empty, Failed };

// Takes cfg by value because it writes the tile's bounds into it. The caller must have set the
// tile's x, y, ymin and ymax; the mesh arrays are filled only at the end, so Empty and Failed
// leave them untouched.
TileResult BuildOneTile(BuildContext& ctx, rcConfig cfg, const GraphData& g, const Prepared& p,
                        const std::vector<int>& tileTris, const std::vector<unsigned char>& tileAreas,
                        GraphTile& tile, std::string& error) {
  auto fail = [&](const char* step) {
    error = std::string("Recast failed to ") + step + " for tile (" + std::to_string(tile.x) + ", " +
            std::to_string(tile.y) + ")" + (ctx.firstError.empty() ? "" : ": " + ctx.firstError);
    return TileResult::Failed;
  };
  if (tileAreas.empty()) return TileResult::Empty;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // With cell height 0.1 and the lowest floor at 0, ymin is -0.1 and the field starts at -0.05.
  // The floor fills one voxel, so its polygons read back as -0.1 + 0.1 = 0, and its detail height
  // of 0.15 drops by 0.15 to 0.
  const float detailDrop = 1.5f * cfg.ch;
  g.TileBounds(tile, cfg.bmin, cfg.bmax);
  cfg.bmin[0] -= border;
  cfg.bmin[1] = tile.ymin + 0.5f * cfg.ch;
  cfg.bmin[2] -= border;
  cfg.bmax[0] += border;
  cfg.bmax[2] += border;
  const int nv = static_cast<int>(p.verts.size() / 3);

  std::unique_ptr<rcHeightfield, FreeHeightfield> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("create the heightfield");
  if (!rcRasterizeTriangles(&ctx, p.verts.data(), nv, tileTris.data(), tileAreas.data(),
                            static_cast<int>(tileAreas.size()), *hf, cfg.walkableClimb))
    return fail("rasterise the triangles");
  // This filter makes low obstacles such as kerbs walkable again, so it goes before the two that
  // remove spans; run later, it could bring back what they removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return fail("compact the heightfield");
  // The compact field holds all that the later steps read, so the larger one is freed early to
  // lower the peak memory.
  hf.reset();
  // Erosion must come before the regions, so that they are formed only from ground where the
  // agent's centre may stand.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erode the walkable area");
  // rcBuildRegions grows its watershed from these distances, so they have to exist first.
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("build the distance field");
  // Passing the border size keeps the margin out of the regions, and so out of the polygons; the
  // neighbouring tile covers that ground itself.
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("build regions");

  std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("build contours");
  // No contours means nothing here is walkable, which is an ordinary outcome and not an error.
  if (cset->nconts == 0) return TileResult::Empty;
  std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("build polygons");
  if (pmesh->npolys == 0) return TileResult::Empty;
  std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("build the detail mesh");

  const int nvp = pmesh->nvp;
  tile.verts.assign(pmesh->verts, pmesh->verts + pmesh->nverts * 3);
  // Each polygon takes 2 * nvp entries, vertex indices then edge neighbours: 12 for nvp 6. Only
  // the first npolys are copied, as Recast allocates room for more.
  tile.polys.assign(pmesh->polys, pmesh->polys + pmesh->npolys * 2 * nvp);
  tile.areas.resize(static_cast<size_t>(pmesh->npolys));
  for (int i = 0; i < pmesh->npolys; ++i) {
    const int a = pmesh->areas[i];
    // Undoes the shift made in Prepare: 1 becomes area 0 and 16 becomes area 15. A value outside
    // that range falls back to area 0.
    tile.areas[i] = static_cast<uint8_t>(a >= 1 && a <= kGraphMaxAreas ? a - 1 : 0);
  }
  tile.detailMeshes.assign(dmesh->meshes, dmesh->meshes + dmesh->nmeshes * 4);
  tile.detailVerts.assign(dmesh->verts, dmesh->verts + dmesh->nverts * 3);
  // Starts at 1 and steps by 3 to touch only the y values.
  for (size_t i = 1; i < tile.detailVerts.size(); i += 3) tile.detailVerts[i] -= detailDrop;
  tile.detailTris.assign(dmesh->tris, dmesh->tris + dmesh->ntris * 4);
  return TileResult::Built;
}

}  // namespace

// Builds the whole grid: prepares the triangles, sorts them into tiles, builds each tile and
// validates the result. On a failure after the grid is set, out keeps its grid values but has no
// tiles.
bool BuildGraph(const NavMeshBuildInput& input, const NavMeshBuildSettings& s, GraphData& out, std::string& error) {
  out = GraphData{};
  if (!CheckSettings(s, error)) return false;
  Prepared p;
  if (!Prepare(input, s, p, error)) return false;
  if (p.skipped > 0)
    Log::Warning("NavMesh build: skipped " + std::to_string(p.skipped) +
                 " triangles with a bad index, area or coordinate");

  out.cellSize = s.cellSize;
  out.cellHeight = s.cellHeight;
  out.walkableHeight = s.agentHeight;
  out.walkableRadius = s.agentRadius;
  out.walkableClimb = s.agentMaxClimb;
  out.vertsPerPoly = kGraphMaxVertsPerPoly;
  out.tileWidth = out.tileDepth = static_cast<float>(s.tileSize) * s.cellSize;
  if (p.tris.empty()) return true;  // nothing to walk on: a valid, empty graph
  p.bmax[1] += s.agentHeight;       // headroom above the highest floor
  // The grid starts at the lowest corner of the kept triangles, walls included, so tile
  // coordinates begin at 0.
  std::copy(p.bmin, p.bmin + 3, out.origin);

  const rcConfig cfg = MakeConfig(s);
  const float tileWorld = out.tileWidth;
  // Geometry with no extent along x, such as a single upright wall, would give 0 tiles; it still
  // gets one.
  const int tilesX = std::max(1, static_cast<int>(std::ceil((p.bmax[0] - p.bmin[0]) / tileWorld)));
  const int tilesZ = std::max(1, static_cast<int>(std::ceil((p.bmax[2] - p.bmin[2]) / tileWorld)));
  // Widened to 64 bits because millions of tiles along both sides would overflow an int product.
  if (static_cast<int64_t>(tilesX) * tilesZ > kMaxGridTiles) {
    error = "the geometry spans " + std::to_string(tilesX) + " x " + std::to_string(tilesZ) +
            " tiles; raise cellSize or tileSize";
    return false;
  }

  // Bucket the triangles by the tiles their box (plus the border) touches.
  std::vector<std::vector<int>> bucket(static_cast<size_t>(tilesX) * tilesZ);
  const float border = static_cast<float>(cfg.borderSize) * s.cellSize;
  for (int t = 0; t < static_cast<int>(p.areas.size()); ++t) {
    const XzBox b = TriangleXzBox(p, static_cast<size_t>(t));
    const float* lo = b.lo;
    const float* hi = b.hi;
    // With tile width 25.6 and border 1.2, a triangle from 25 to 26 past the origin lands in tiles
    // 0 and 1: floor(23.8 / 25.6) and floor(27.2 / 25.6). The clamp catches reaches past the grid,
    // as on its outer edge.
    const int x0 = std::clamp(static_cast<int>(std::floor((lo[0] - border - p.bmin[0]) / tileWorld)), 0, tilesX - 1);
    const int x1 = std::clamp(static_cast<int>(std::floor((hi[0] + border - p.bmin[0]) / tileWorld)), 0, tilesX - 1);
    const int z0 = std::clamp(static_cast<int>(std::floor((lo[1] - border - p.bmin[2]) / tileWorld)), 0, tilesZ - 1);
    const int z1 = std::clamp(static_cast<int>(std::floor((hi[1] + border - p.bmin[2]) / tileWorld)), 0, tilesZ - 1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) bucket[static_cast<size_t>(z) * tilesX + x].push_back(t);
  }

  BuildContext ctx;
  std::vector<int> tileTris;
  std::vector<unsigned char> tileAreas;
  const float fieldMinY = p.bmin[1] - 0.5f * s.cellHeight;
  // One whole cell below the lowest point. BuildOneTile adds half a cell to get back to fieldMinY,
  // so the two must change together.
  const float surfaceMinY = fieldMinY - 0.5f * s.cellHeight;
  for (int z = 0; z < tilesZ; ++z) {
    for (int x = 0; x < tilesX; ++x) {
      tileTris.clear();
      tileAreas.clear();
      // Buckets were filled in rising order, so triangles come in input order, just as
      // TileTriangles gives them to a single tile.
      for (int t : bucket[static_cast<size_t>(z) * tilesX + x]) {
        tileTris.insert(tileTris.end(), &p.tris[t * 3], &p.tris[t * 3] + 3);
        tileAreas.push_back(p.areas[t]);
      }
      GraphTile tile;
      tile.x = x;
      tile.y = z;
      tile.ymin = surfaceMinY;
      tile.ymax = p.bmax[1];
      const TileResult r = BuildOneTile(ctx, cfg, out, p, tileTris, tileAreas, tile, error);
      if (r == TileResult::Failed) {
        out.tiles.clear();
        return false;
      }
      // Empty tiles are left out, so the list may have gaps in the grid and a tile must be found
      // by its x and y, not its position.
      if (r == TileResult::Built) out.tiles.push_back(std::move(tile));
    }
  }
  if (!ValidateGraph(out, error)) {
    error = "the built graph is not usable: " + error;
    out.tiles.clear();
    return false;
  }
  return true;
}

// Rebuilds one tile through the same steps as BuildGraph, but picks its triangles with
// TileTriangles instead of buckets. Bad triangles are not reported, because the function must not
// log.
bool BuildGraphTile(const NavMeshBuildInput& input, const NavMeshBuildSettings& s, const GraphData& grid, int x,
                    int z, float ymin, float ymax, GraphTile& out, std::string& error) {
  out = GraphTile{};
  out.x = x;
  out.y = z;
  out.ymin = ymin;
  out.ymax = ymax;
  if (!CheckSettings(s, error)) return false;
  // The tolerances allow for float rounding, for instance in tileSize * cellSize. A real mismatch
  // would put the tile's vertices on another raster than its neighbours.
  if (std::fabs(s.cellSize - grid.cellSize) > 1e-6f || std::fabs(s.cellHeight - grid.cellHeight) > 1e-6f ||
      std::fabs(static_cast<float>(s.tileSize) * s.cellSize - grid.tileWidth) > 1e-3f ||
      std::fabs(grid.tileWidth - grid.tileDepth) > 1e-3f) {
    error = "the settings do not match the graph's grid";
    return false;
  }
  // Written as a negation so that a NaN bound is refused as well.
  if (!(ymax > ymin) || !std::isfinite(ymin) || !std::isfinite(ymax)) {
    error = "the tile's height range is empty";
    return false;
  }
  Prepared p;
  if (!Prepare(input, s, p, error)) return false;
  const rcConfig cfg = MakeConfig(s);
  std::vector<int> tileTris;
  std::vector<unsigned char> tileAreas;
  TileTriangles(p, grid, x, z, static_cast<float>(cfg.borderSize) * s.cellSize, tileTris, tileAreas);
  BuildContext ctx;
  const TileResult r = BuildOneTile(ctx, cfg, grid, p, tileTris, tileAreas, out, error);
  if (r == TileResult::Failed) return false;
  // A success without polygons: out carries just its coordinates and height range.
  if (r == TileResult::Empty) return true;
  if (!ValidateGraphTile(grid, out, error)) {
    error = "the built tile is not usable: " + error;
    // polyCount() counts the areas, so clearing them makes the rejected tile report no polygons.
    out.areas.clear();
    return false;
  }
  return true;
}

}  // namespace dl::nav
