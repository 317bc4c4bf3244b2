/*
 * Answers questions about a walkable graph by turning them into Detour calls and converting the
 * results back. Load builds the mesh and its query in locals and installs them once both work;
 * SetTile later swaps single tiles and leaves the region numbers stale until they are asked for.
 * Point queries reject bad input, convert with ToDt, run Detour and, where a point comes back,
 * convert it with FromDt. They share one dtNavMeshQuery, and FindPath also uses the buffers in
 * Impl, so even const calls change state and calls on one world must not overlap.
 */
#include "engine/nav/NavWorld.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/nav/DetourMath.h"
#include "engine/nav/GraphDetour.h"

namespace dl::nav {

static_assert(std::is_same_v<PolyRef, dtPolyRef>, "PolyRef must match Detour's dtPolyRef");

namespace {
// Size of the query's node pool. A search that fills it can still yield a path to the best polygon
// reached, which FindPath reports as partial.
constexpr int kMaxNodes = 8192;
constexpr int kMaxVisited = 16;
constexpr float kMaxCoordinate = 1.0e6f;
constexpr float kMaxExtent = 1.0e5f;

struct FreeQuery {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// A polygon passes when it shares at least one bit with flags, so flags of 0 let nothing through.
// Area costs stay at Detour's default of 1, so a search weighs plain distance.
dtQueryFilter MakeFilter(uint16_t flags) {
  dtQueryFilter f;
  f.setIncludeFlags(flags);
  f.setExcludeFlags(0);
  return f;
}
}  // namespace

// -1 becomes 0xFFFFFFFF and then 0xFFFF. Bits 16 and up are dropped: a mask of 0x10000 gives 0 and
// matches no polygon.
uint16_t AreaMaskToFlags(int areaMask) { return static_cast<uint16_t>(static_cast<uint32_t>(areaMask) & 0xFFFFu); }

bool IsQueryPoint(const Vector3& p) {
  return p.IsFinite() && std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate &&
         std::fabs(p.z) <= kMaxCoordinate;
}

struct NavWorld::Impl {
  // Declared before query, which keeps a raw pointer to it: members are destroyed in reverse
  // order, so the query goes first.
  DetourMeshPtr mesh;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
  dtPolyRef polys[kMaxPathPolys];
  float straight[kMaxPathCorners * 3];
  unsigned char straightFlags[kMaxPathCorners];
  // Region of every polygon: tileFirst[tile index] is where the tile's polygons start in region.
  std::vector<int> tileFirst;
  // Indexed by what Index returns. With two tiles of 3 and 5 polygons, tileFirst holds 0 and 3,
  // and polygon 2 of the second tile sits in slot 5.
  std::vector<int> region;
  int regions = 0;
  bool regionsStale = false;  // tiles were set since the regions were numbered

  // Const methods reach this through impl_, so a mere question can rewrite tileFirst and region.
  // Code that reads those after a SetTile must call this first.
  void EnsureRegions() {
    if (!regionsStale || !mesh) return;
    regionsStale = false;
    NumberRegions();
  }

  // Slot of a polygon in region, or -1. The salt is decoded but not compared, so a ref kept by a
  // caller must pass IsValid first; refs fresh from Detour or from a link can come straight here.
  int Index(dtPolyRef ref) const {
    if (!mesh || ref == 0) return -1;
    const dtNavMesh& m = *mesh;
    unsigned int salt = 0, it = 0, ip = 0;
    m.decodePolyId(ref, salt, it, ip);
    if (it >= tileFirst.size() || tileFirst[it] < 0) return -1;
    const dtMeshTile* tile = m.getTile(static_cast<int>(it));
    if (!tile || !tile->header || ip >= static_cast<unsigned int>(tile->header->polyCount)) return -1;
    return tileFirst[it] + static_cast<int>(ip);
  }

  // Flood fill over the polygon links with an explicit stack. Flags and areas play no part, so two
  // polygons in one region may still have no path between them under a narrow filter.
  void NumberRegions() {
    const dtNavMesh& m = *mesh;
    tileFirst.assign(static_cast<size_t>(std::max(0, m.getMaxTiles())), -1);
    int total = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
      if (const dtMeshTile* t = m.getTile(i); t && t->header) {
        tileFirst[static_cast<size_t>(i)] = total;
        total += t->header->polyCount;
      }
    // -1 doubles as the "not visited" mark for the fill. tileFirst must be complete by now, since
    // links lead into tiles the outer loop has not reached and Index looks them up there.
    region.assign(static_cast<size_t>(total), -1);
    regions = 0;
    std::vector<dtPolyRef> open;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
      const dtMeshTile* t = m.getTile(i);
      if (!t || !t->header) continue;
      const dtPolyRef base = m.getPolyRefBase(t);
      for (int p = 0; p < t->header->polyCount; ++p) {
        if (region[static_cast<size_t>(tileFirst[static_cast<size_t>(i)] + p)] >= 0) continue;
        const int id = regions++;
        region[static_cast<size_t>(tileFirst[static_cast<size_t>(i)] + p)] = id;
        // The polygon index fills the lowest bits of a ref and is 0 in the base, so OR-ing p in
        // gives the full ref.
        open.assign(1, base | static_cast<dtPolyRef>(p));
        while (!open.empty()) {
          const dtPolyRef ref = open.back();
          open.pop_back();
          const dtMeshTile* tile = nullptr;
          const dtPoly* poly = nullptr;
          m.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
          for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
            const int n = Index(tile->links[k].ref);
            if (n < 0 || region[static_cast<size_t>(n)] >= 0) continue;
            // Marked when pushed, not when popped, so a polygon enters the stack at most once.
            region[static_cast<size_t>(n)] = id;
            open.push_back(tile->links[k].ref);
          }
        }
      }
    }
  }

  // The nearest polygon of one region among those a box query touches, by Detour's own nearness: height
  // above a polygon within climb counts as on it.
  class NearestInRegion final : public dtPolyQuery {
   public:
    // Keeps the pointer to center, so the array must outlive the query.
    NearestInRegion(const Impl& w, const float* center, int region) : w_(w), center_(center), region_(region) {}
    // Detour may hand over the polygons in several batches; best, ref and point carry the winner
    // from one call to the next.
    void process(const dtMeshTile* tile, dtPoly** /*polys*/, dtPolyRef* refs, int count) override {
      for (int i = 0; i < count; ++i) {
        const int n = w_.Index(refs[i]);
        if (n < 0 || w_.region[static_cast<size_t>(n)] != region_) continue;
        float closest[3];
        bool over = false;
        if (dtStatusFailed(w_.query->closestPointOnPoly(refs[i], center_, closest, &over))) continue;
        const float d[3] = {center_[0] - closest[0], center_[1] - closest[1], center_[2] - closest[2]};
        float dist = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (over) {
          // With a climb of 0.5, a polygon 0.3 straight below scores 0, and one 2.5 below scores 2
          // * 2 = 4. On equal scores the first one seen stays.
          const float h = std::fabs(d[1]) - tile->header->walkableClimb;
          dist = h > 0 ? h * h : 0;
        }
        if (dist < best) {
          best = dist;
          ref = refs[i];
          std::copy(closest, closest + 3, point);
        }
      }
    }
    float best = std::numeric_limits<float>::max();
    dtPolyRef ref = 0;
    float point[3] = {0, 0, 0};

   private:
    const Impl& w_;
    const float* center_;
    int region_;
  };
};

NavWorld::NavWorld() : impl_(std::make_unique<Impl>()) {}
NavWorld::~NavWorld() = default;

// Load installs mesh and query together and Clear drops both, so this one test vouches for the
// two.
bool NavWorld::loaded() const { return impl_->query != nullptr; }

void NavWorld::Clear() {
  // The query goes before the mesh it points into.
  impl_->query.reset();
  impl_->mesh.reset();
  impl_->tileFirst.clear();
  impl_->region.clear();
  impl_->regions = 0;
  impl_->regionsStale = false;
  data_ = GraphData{};
  ++generation_;
}

bool NavWorld::Load(GraphData data, std::string& error) {
  // Clearing first is what leaves the world empty on failure. A successful load raises the
  // generation twice, a failed one once.
  Clear();
  DetourMeshPtr mesh = CreateDetourMesh(data, error);
  if (!mesh) return false;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kMaxNodes))) {
    error = "Detour could not create a query for the graph";
    return false;
  }
  impl_->mesh = std::move(mesh);
  impl_->query = std::move(query);
  impl_->NumberRegions();
  data_ = std::move(data);
  ++generation_;
  return true;
}

// Validation and building come before the mesh is touched, so those failures cost nothing.
// Removing a tile from an empty cell succeeds and still raises tileRevision_.
bool NavWorld::SetTile(GraphTile tile, std::string& error) {
  if (!loaded()) {
    error = "no graph is loaded";
    return false;
  }
  dtNavMesh& m = *impl_->mesh;
  const bool remove = tile.areas.empty();
  unsigned char* blob = nullptr;
  int size = 0;
  if (!remove) {
    if (!ValidateGraphTile(data_, tile, error)) return false;
    // The mesh splits a ref's bits by maxPolys when it is created, so the limit cannot grow for a
    // single tile.
    if (tile.polyCount() > m.getParams()->maxPolys) {
      error = "the tile has " + std::to_string(tile.polyCount()) + " polygons; the graph has room for " +
              std::to_string(m.getParams()->maxPolys) + " a tile";
      return false;
    }
    if (!CreateDetourTile(data_, tile, blob, size)) {
      error = "Detour could not build the tile";
      return false;
    }
  }
  auto same = [&](const GraphTile& t) { return t.x == tile.x && t.y == tile.y; };
  const auto old = std::find_if(data_.tiles.begin(), data_.tiles.end(), same);
  // Detour refuses a tile for an occupied cell, so the old one must leave first. Its slot gets a
  // new salt, which makes refs into it fail IsValid.
  if (const dtTileRef ref = m.getTileRefAt(tile.x, tile.y, 0)) m.removeTile(ref, nullptr, nullptr);
  // With DT_TILE_FREE_DATA the mesh owns the blob once the call succeeds; after a failure it is
  // still ours to free.
  if (!remove && dtStatusFailed(m.addTile(blob, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(blob);
    // Put the old tile back: it was valid a moment ago.
    if (old != data_.tiles.end() && CreateDetourTile(data_, *old, blob, size) &&
        dtStatusFailed(m.addTile(blob, size, DT_TILE_FREE_DATA, 0, nullptr)))
      dtFree(blob);
    // The mesh has been altered even though data_ has not, so the old numbering can no longer be
    // relied on.
    impl_->regionsStale = true;
    error = "the graph has no room for another tile";
    return false;
  }
  if (remove) {
    if (old != data_.tiles.end()) data_.tiles.erase(old);
  } else if (old != data_.tiles.end()) {
    *old = std::move(tile);
  } else {
    data_.tiles.push_back(std::move(tile));
  }
  impl_->regionsStale = true;
  ++tileRevision_;
  return true;
}

bool NavWorld::FindNearest(const Vector3& center, const Vector3& halfExtents, uint16_t flags, PolyRef& ref,
                           Vector3& nearest) const {
  ref = 0;
  if (!loaded() || !IsQueryPoint(center) || !halfExtents.IsFinite()) return false;
  float c[3], e[3], pt[3];
  ToDt(center, c);
  ToDt(halfExtents, e);
  // Zero or negative extents become 0.001, so the box keeps some volume.
  for (float& v : e) v = std::clamp(v, 1e-3f, kMaxExtent);
  const dtQueryFilter filter = MakeFilter(flags);
  dtPolyRef r = 0;
  // Detour reports success with a ref of 0 when the box holds no match, hence the second test.
  if (dtStatusFailed(impl_->query->findNearestPoly(c, e, &filter, &r, pt)) || r == 0) return false;
  ref = r;
  nearest = FromDt(pt);
  return true;
}

// A region number holds until the next renumbering, so after a SetTile get it from RegionOf again.
bool NavWorld::FindNearestInRegion(const Vector3& center, const Vector3& halfExtents, uint16_t flags, int region,
                                   PolyRef& ref, Vector3& nearest) const {
  ref = 0;
  if (!loaded() || region < 0 || !IsQueryPoint(center) || !halfExtents.IsFinite()) return false;
  impl_->EnsureRegions();
  float c[3], e[3];
  ToDt(center, c);
  ToDt(halfExtents, e);
  for (float& v : e) v = std::clamp(v, 1e-3f, kMaxExtent);
  const dtQueryFilter filter = MakeFilter(flags);
  Impl::NearestInRegion pick(*impl_, c, region);
  if (dtStatusFailed(impl_->query->queryPolygons(c, e, &filter, &pick)) || pick.ref == 0) return false;
  ref = pick.ref;
  nearest = FromDt(pick.point);
  return true;
}

int NavWorld::RegionOf(PolyRef ref) const {
  if (!IsValid(ref)) return -1;
  impl_->EnsureRegions();
  const int n = impl_->Index(ref);
  return n < 0 ? -1 : impl_->region[static_cast<size_t>(n)];
}

int NavWorld::regionCount() const {
  impl_->EnsureRegions();
  return impl_->regions;
}

bool NavWorld::FindPath(PolyRef startRef, const Vector3& start, PolyRef endRef, const Vector3& end, uint16_t flags,
                        std::vector<Vector3>& corners, bool& partial, int maxIterations) {
  corners.clear();
  partial = false;
  if (!loaded() || !IsValid(startRef) || !IsValid(endRef) || !IsQueryPoint(start) || !IsQueryPoint(end))
    return false;
  float s[3], e[3];
  ToDt(start, s);
  ToDt(end, e);
  const dtQueryFilter filter = MakeFilter(flags);
  int n = 0, iterations = 0;
  dtNavMeshQuery& q = *impl_->query;
  // The sliced search is run in one go here because it accepts an iteration limit. If both refs
  // are the same it is finished at once, with 0 iterations.
  dtStatus st = q.initSlicedFindPath(startRef, endRef, s, e, &filter);
  if (dtStatusInProgress(st))
    st = q.updateSlicedFindPath(maxIterations > 0 ? maxIterations : std::numeric_limits<int>::max(), &iterations);
  // Still in progress once the iterations are spent: the path runs to the best polygon so far.
  if (!dtStatusFailed(st)) st = q.finalizeSlicedFindPath(impl_->polys, &n, kMaxPathPolys);
  // Failed searches count too; calls turned away by the checks above do not.
  ++stats_.searches;
  stats_.polygons += static_cast<uint64_t>(std::max(0, iterations));
  if (dtStatusFailed(st) || n == 0) return false;
  // A path cut off at kMaxPathPolys also ends on another polygon than endRef and so counts as
  // partial.
  partial = impl_->polys[n - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
  float target[3] = {e[0], e[1], e[2]};
  // The end lies outside the last polygon here, so aim for the point of that polygon closest to
  // it.
  if (impl_->polys[n - 1] != endRef) impl_->query->closestPointOnPoly(impl_->polys[n - 1], e, target, nullptr);
  int ns = 0;
  const dtStatus ss = impl_->query->findStraightPath(s, target, impl_->polys, n, impl_->straight, impl_->straightFlags,
                                                     nullptr, &ns, kMaxPathCorners, 0);
  if (dtStatusFailed(ss) || ns == 0) return false;
  // The corner buffer is full, so the list may stop before target.
  if (dtStatusDetail(ss, DT_BUFFER_TOO_SMALL)) partial = true;
  corners.reserve(static_cast<size_t>(ns));
  for (int i = 0; i < ns; ++i) corners.push_back(FromDt(&impl_->straight[i * 3]));
  return true;
}

bool NavWorld::MoveAlongSurface(PolyRef& ref, const Vector3& from, const Vector3& to, uint16_t flags, Vector3& out) {
  if (!loaded() || !IsValid(ref) || !IsQueryPoint(from) || !IsQueryPoint(to)) return false;
  float f[3], t[3], res[3];
  ToDt(from, f);
  ToDt(to, t);
  const dtQueryFilter filter = MakeFilter(flags);
  dtPolyRef visited[kMaxVisited];
  int nvisited = 0;
  if (dtStatusFailed(impl_->query->moveAlongSurface(ref, f, t, &filter, res, visited, &nvisited, kMaxVisited)))
    return false;
  // visited runs from the starting polygon along the move; the last entry stored becomes the new
  // ref.
  if (nvisited > 0) ref = visited[nvisited - 1];
  out = FromDt(res);
  float y = 0;
  // Detour's slide does not fit the result's height to the surface, so it is looked up on the
  // updated ref.
  if (SurfaceHeight(ref, out, y)) out.y = y;
  return true;
}

// True does not mean that p is over the polygon: beside it, y is the height of the closest point.
// y is untouched on failure.
bool NavWorld::SurfaceHeight(PolyRef ref, const Vector3& p, float& y) const {
  if (!loaded() || !IsValid(ref) || !IsQueryPoint(p)) return false;
  float pos[3], h = 0;
  ToDt(p, pos);
  if (dtStatusSucceed(impl_->query->getPolyHeight(ref, pos, &h))) {
    y = h;
    return true;
  }
  // On an edge the height test can miss; the closest point on the polygon carries the height too.
  float closest[3];
  if (dtStatusSucceed(impl_->query->closestPointOnPoly(ref, pos, closest, nullptr))) {
    y = closest[1];
    return true;
  }
  return false;
}

// Detour compares the salt as well, so a ref from before its tile was swapped fails even if the
// slot is in use again.
bool NavWorld::IsValid(PolyRef ref) const { return ref != 0 && impl_->mesh && impl_->mesh->isValidPolyRef(ref); }

int NavWorld::AreaOf(PolyRef ref) const {
  if (!IsValid(ref)) return -1;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(impl_->mesh->getTileAndPolyByRef(ref, &tile, &poly)) || !poly) return -1;
  return poly->getArea();
}

}  // namespace dl::nav
