// libFuzzer target for the graph reader (engine/nav/GraphFormat.cpp) and the Detour conversion after it.
// Built by run_fuzz.sh with clang and -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION (no checksum test, so
// mutations reach the payload checks). Beyond "no crash, no bad read", it traps when:
//  - a rejected input comes without a reason,
//  - an accepted graph does not survive encode -> decode unchanged,
//  - Detour refuses a graph the reader accepted (a gap in the validation),
//  - or queries on an accepted graph misbehave (the sanitizers see Detour's reads of our data).
// With DL_FUZZ_REPORT naming a file, every input adds a line "<size> accepted" or "<size> rejected: <why>":
// run_fuzz.sh uses it to check that a full-size baked graph reaches the reader whole.
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/GraphDetour.h"
#include "engine/nav/GraphFormat.h"

namespace {

void Exercise(const dl::nav::GraphData& g, dtNavMesh& mesh) {
  dtNavMeshQuery* q = dtAllocNavMeshQuery();
  if (!q) return;
  if (dtStatusFailed(q->init(&mesh, 512))) {
    dtFreeNavMeshQuery(q);
    return;
  }
  dtQueryFilter filter;
  const float extents[3] = {4, 8, 4};
  std::vector<dtPolyRef> refs;
  std::vector<float> points;
  const size_t n = std::min<size_t>(g.tiles.size(), 4);
  for (size_t i = 0; i < n; ++i) {
    float bmin[3], bmax[3], c[3];
    g.TileBounds(g.tiles[i], bmin, bmax);
    for (int k = 0; k < 3; ++k) c[k] = (bmin[k] + bmax[k]) * 0.5f;
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusSucceed(q->findNearestPoly(c, extents, &filter, &ref, pt)) && ref) {
      refs.push_back(ref);
      points.insert(points.end(), pt, pt + 3);
      float h = 0;
      q->getPolyHeight(ref, pt, &h);
    }
  }
  if (refs.size() >= 1) {
    const float* a = &points[0];
    const float* b = &points[(refs.size() - 1) * 3];
    dtPolyRef path[64];
    int np = 0;
    q->findPath(refs.front(), refs.back(), a, b, &filter, path, &np, 64);
    if (np > 0) {
      float straight[32 * 3];
      int ns = 0;
      q->findStraightPath(a, b, path, np, straight, nullptr, nullptr, &ns, 32);
    }
    float to[3] = {a[0] + 3, a[1], a[2] + 2}, res[3];
    dtPolyRef visited[8];
    int nv = 0;
    q->moveAlongSurface(refs.front(), a, to, &filter, res, visited, &nv, 8);
    float t = 0, normal[3];
    q->raycast(refs.front(), a, b, &filter, &t, normal, path, &np, 64);
  }
  dtFreeNavMeshQuery(q);
}

FILE* Report() {
  static FILE* f = [] {
    const char* path = std::getenv("DL_FUZZ_REPORT");
    return path && *path ? std::fopen(path, "a") : nullptr;
  }();
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::nav::GraphData g;
  std::string error;
  const bool decoded = dl::nav::DecodeGraph(data, size, g, error);
  if (FILE* r = Report()) {
    std::fprintf(r, "%zu %s%s\n", size, decoded ? "accepted" : "rejected: ", decoded ? "" : error.c_str());
    std::fflush(r);
  }
  if (!decoded) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const std::vector<uint8_t> encoded = dl::nav::EncodeGraph(g);
  dl::nav::GraphData again;
  if (!dl::nav::DecodeGraph(encoded.data(), encoded.size(), again, error) || dl::nav::EncodeGraph(again) != encoded)
    __builtin_trap();
  dl::nav::DetourMeshPtr mesh = dl::nav::CreateDetourMesh(g, error);
  if (!mesh) __builtin_trap();
  Exercise(g, *mesh);
  return 0;
}
