/*
 * Feeds whole, damaged and random graph files to PathGraph and checks what it takes, what it
 * refuses and what it logs. ValidFile bakes a small level and serializes it; the tests change
 * those bytes in place, or decode them, alter the data and encode it again. A change to the
 * payload needs a fresh checksum, from Reseal or EncodeGraph, or the checksum test would stop the
 * file before the check that the case is aimed at. The last test follows the shared active pointer
 * as graphs come and go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <random>

#include "NavFixture.h"
#include "engine/nav/GraphFormat.h"
#include "engine/nav/PathGraph.h"

namespace dl::test {
namespace {

class PathGraphs : public EngineTest {
 protected:
  PathGraph& MakeGraph() { return Make("Graph").AddComponent<PathGraph>(); }
  static NavMeshBuildInput Level() {
    NavMeshBuildInput in;
    AddFloor(in, 0, 0, 40, 12);
    AddBox(in, {10, 0, 3}, {11, 2, 12});  // too narrow to stand on
    return in;
  }
  std::vector<uint8_t> ValidFile() {
    PathGraph& g = MakeGraph();
    NavMeshBuildSettings s = TestSettings();
    s.tileSize = 32;
    EXPECT_TRUE(g.BuildGraphs(Level(), s));
    std::vector<uint8_t> bytes = g.SerializeGraphs();
    // Several tiles are needed, as one of the damaged cases gives the second tile the first one's
    // grid cell.
    EXPECT_GT(g.tileCount(), 1);
    return bytes;
  }
};

uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  // Lowest byte first, whatever the host's byte order. The cast before the shift keeps a top byte
  // of 0x80 or more from overflowing int.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
  return v;
}
void WriteU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
/// Rewrites the checksum so a change inside the payload reaches the payload checks.
void Reseal(std::vector<uint8_t>& b) {
  // The header holds the magic at 0, the version at 4, the payload length at 8 and the checksum at
  // 12. Only the checksum is renewed, so a shortened file still announces its old length. The
  // buffer must be at least a header long, or the size subtraction wraps.
  WriteU32(b, 12, nav::Crc32(b.data() + nav::kGraphHeaderSize, b.size() - nav::kGraphHeaderSize));
}

TEST_F(PathGraphs, GraphFileRoundTrips) {
  const std::vector<uint8_t> bytes = ValidFile();
  ASSERT_GT(bytes.size(), nav::kGraphHeaderSize);
  EXPECT_EQ(ReadU32(bytes, 0), nav::kGraphMagic);
  EXPECT_EQ(std::memcmp(bytes.data(), "DLNG", 4), 0);
  EXPECT_EQ(ReadU32(bytes, 8), bytes.size() - nav::kGraphHeaderSize);

  PathGraph& loaded = MakeGraph();
  ASSERT_TRUE(loaded.DeserializeGraphs(bytes));
  EXPECT_TRUE(loaded.hasGraph());
  EXPECT_EQ(loaded.SerializeGraphs(), bytes);
  Vector3 p;
  ASSERT_TRUE(loaded.GetNearest({30, 1, 6}, 2, p));
  EXPECT_LT(Flat(p, {30, 0, 6}), 1e-3f);
  EXPECT_FALSE(loaded.GetNearest({10.5f, 2, 8}, 0.5f, p));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Info), 0);
}

TEST_F(PathGraphs, BadFilesAreRejectedWithAReasonAndLeaveTheGraphCleared) {
  const std::vector<uint8_t> valid = ValidFile();
  std::mt19937 rng(7);
  std::vector<uint8_t> garbage(600);
  for (auto& b : garbage) b = static_cast<uint8_t>(rng());

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "truncated"});
  cases.push_back({"header cut", {valid.begin(), valid.begin() + 10}, "truncated"});
  cases.push_back({"payload cut", {valid.begin(), valid.begin() + valid.size() / 2}, "truncated"});
  cases.push_back({"last byte missing", {valid.begin(), valid.end() - 1}, "truncated"});
  cases.push_back({"garbage", garbage, "wrong magic"});
  {
    auto b = valid;
    b[0] = 'X';
    cases.push_back({"wrong magic", b, "wrong magic"});
  }
  {
    auto b = valid;
    WriteU32(b, 4, nav::kGraphVersion + 1);
    // The expected text holds the number, so raising kGraphVersion from 1 means changing it here
    // as well.
    cases.push_back({"wrong version", b, "version 2 is not supported"});
  }
  {
    auto b = valid;
    b.push_back(0);
    cases.push_back({"trailing byte", b, "unexpected bytes"});
  }
  {
    auto b = valid;
    // Not resealed, so the checksum itself has to catch the change.
    b[b.size() / 2] ^= 0x40;
    cases.push_back({"flipped bit", b, "checksum"});
  }
  {
    auto b = valid;
    // Adding 16 to this length in 32 bits gives 0, so a sum that wraps would seem to fit the file.
    WriteU32(b, 8, 0xFFFFFFF0u);
    cases.push_back({"huge announced length", b, "truncated"});
  }
  {
    auto b = valid;
    WriteU32(b, nav::kGraphHeaderSize + 44, 0x7FFFFFFFu);  // tile count
    Reseal(b);
    cases.push_back({"huge tile count", b, "more than it can hold"});
  }
  {
    nav::GraphData g;
    std::string error;
    ASSERT_TRUE(nav::DecodeGraph(valid.data(), valid.size(), g, error)) << error;
    g.tiles[0].polys[1] = static_cast<uint16_t>(g.tiles[0].vertCount() + 5);
    cases.push_back({"vertex index out of range", nav::EncodeGraph(g), "uses vertex"});
  }
  {
    nav::GraphData g;
    std::string error;
    ASSERT_TRUE(nav::DecodeGraph(valid.data(), valid.size(), g, error)) << error;
    g.tiles[0].detailMeshes[1] = 200000;
    cases.push_back({"detail range out of range", nav::EncodeGraph(g), "detail vertex range"});
  }
  {
    // Links Detour follows blindly: a polygon that is its own neighbour (its raycast never ends), and one
    // that names a polygon not across that edge. And a polygon wound the wrong way round.
    nav::GraphData g;
    std::string error;
    ASSERT_TRUE(nav::DecodeGraph(valid.data(), valid.size(), g, error)) << error;
    const int nvp = g.vertsPerPoly;
    size_t tile = 0, at = 0;
    bool found = false;
    for (size_t ti = 0; ti < g.tiles.size() && !found; ++ti) {
      const nav::GraphTile& t = g.tiles[ti];
      for (size_t i = 0; i < t.polys.size() && !found; ++i) {
        // Each polygon takes 2 * nvp entries, its vertices first and then a neighbour per edge.
        // With nvp = 6, entry 31 has 31 % 12 = 7, so it is the neighbour over edge 1 of polygon 31
        // / 12 = 2. A value below polyCount names a polygon of the same tile; more than two
        // polygons leave a third for the stranger case.
        if (i % (2 * nvp) >= static_cast<size_t>(nvp) && t.polys[i] < t.polyCount() && t.polyCount() > 2) {
          tile = ti;
          at = i;
          found = true;
        }
      }
    }
    ASSERT_TRUE(found);
    const nav::GraphTile& t = g.tiles[tile];
    const uint16_t owner = static_cast<uint16_t>(at / (2 * nvp));
    nav::GraphData self = g;
    self.tiles[tile].polys[at] = owner;
    cases.push_back({"own neighbour", nav::EncodeGraph(self), "names neighbour"});
    // Finds the lowest index that is neither the owner nor its true neighbour: with 0 and 1 taken
    // it stops at 2, which exists because the tile has more than two polygons.
    uint16_t other = 0;
    while (other == owner || other == t.polys[at]) ++other;
    nav::GraphData stranger = g;
    stranger.tiles[tile].polys[at] = other;
    cases.push_back({"neighbour not across the edge", nav::EncodeGraph(stranger), "do not share the edge"});
    nav::GraphData reversed = g;
    uint16_t* pv = &reversed.tiles[0].polys[0];
    // A polygon with fewer than nvp corners is padded with the null index. Reversing just the used
    // corners flips the winding without moving padding to the front.
    int nv = 0;
    while (nv < nvp && pv[nv] != nav::kGraphNullIndex) ++nv;
    std::reverse(pv, pv + nv);
    cases.push_back({"polygon wound backwards", nav::EncodeGraph(reversed), "not a convex polygon"});
  }
  {
    // Detour would dereference null looking for the polygon's outline on such a detail mesh.
    nav::GraphData g;
    std::string error;
    ASSERT_TRUE(nav::DecodeGraph(valid.data(), valid.size(), g, error)) << error;
    const uint32_t* dm = &g.tiles[0].detailMeshes[0];
    // dm[2] is the polygon's first detail triangle and dm[3] their number. Each takes four bytes
    // with the edge flags last, so triangle 2 has its flags at 11.
    for (uint32_t k = dm[2]; k < dm[2] + dm[3]; ++k) g.tiles[0].detailTris[k * 4 + 3] = 0;
    cases.push_back({"no outline edge", nav::EncodeGraph(g), "without an outline edge"});
  }
  {
    nav::GraphData g;
    std::string error;
    ASSERT_TRUE(nav::DecodeGraph(valid.data(), valid.size(), g, error)) << error;
    g.tiles[1].x = g.tiles[0].x;
    g.tiles[1].y = g.tiles[0].y;
    cases.push_back({"tile cell twice", nav::EncodeGraph(g), "repeats grid cell"});
  }
  {
    nav::GraphData g;
    std::string error;
    ASSERT_TRUE(nav::DecodeGraph(valid.data(), valid.size(), g, error)) << error;
    // NaN fails every ordering comparison, so a test such as cellSize <= 0 would let it through.
    g.cellSize = NAN;
    cases.push_back({"NaN cell size", nav::EncodeGraph(g), "cell size"});
  }

  PathGraph& graph = MakeGraph();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a loaded graph, or finding it empty afterwards would prove nothing.
    ASSERT_TRUE(graph.DeserializeGraphs(valid));
    ASSERT_TRUE(graph.hasGraph());
    log.Clear();
    EXPECT_FALSE(graph.DeserializeGraphs(c.bytes));
    EXPECT_FALSE(graph.hasGraph());
    EXPECT_TRUE(graph.SerializeGraphs().empty());
    // Exactly one error, so the two checks that follow find the reason and the consequence in the
    // same message.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, c.reason), 1) << log.lines[0].text;
    EXPECT_EQ(log.Count(LogLevel::Error, "no graph is loaded"), 1);
    Vector3 p;
    EXPECT_FALSE(graph.GetNearest({30, 0, 6}, 2, p));
  }
}

TEST_F(PathGraphs, RandomlyDamagedFilesNeverCrashTheReader) {
  const std::vector<uint8_t> valid = ValidFile();
  PathGraph& graph = MakeGraph();
  std::mt19937 rng(1234);
  int accepted = 0;
  for (int i = 0; i < 300; ++i) {
    std::vector<uint8_t> b = valid;
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
      const size_t at = nav::kGraphHeaderSize + rng() % (b.size() - nav::kGraphHeaderSize);
      b[at] = static_cast<uint8_t>(rng());
    }
    if (rng() % 4 == 0) b.resize(nav::kGraphHeaderSize + rng() % (b.size() - nav::kGraphHeaderSize));
    Reseal(b);
    const bool ok = graph.DeserializeGraphs(b);
    EXPECT_EQ(ok, graph.hasGraph());
    if (ok) {
      ++accepted;
      Vector3 p;
      // What it finds doesn't matter. A reach of 50 from the middle covers the whole 40 by 12
      // level, so damage that was accepted gets used in a query.
      graph.GetNearest({20, 0, 6}, 50, p);
    }
  }
  EXPECT_LT(accepted, 300);
}

TEST_F(PathGraphs, TheGraphBakedAtBuildTimeLoads) {
  const std::string path = std::string(DL_DATA_DIR) + "/graphs/graph0.bytes";
  std::ifstream f(path, std::ios::binary);
  if (!f) GTEST_SKIP() << path << " is not built (target dl_graphs)";
  // The extra parentheses round the first argument keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  PathGraph& graph = MakeGraph();
  EXPECT_TRUE(graph.DeserializeGraphs(bytes));
  EXPECT_TRUE(graph.hasGraph());
  EXPECT_EQ(graph.SerializeGraphs(), bytes);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PathGraphs, ActiveIsTheNewestGraphAndClearsWhenItIsDestroyed) {
  PathGraph& first = MakeGraph();
  EXPECT_EQ(PathGraph::active.get(), &first);
  PathGraph& second = MakeGraph();
  EXPECT_EQ(PathGraph::active.get(), &second);
  Destroy(second.gameObject());
  EXPECT_TRUE(PathGraph::active);  // destruction waits for the end of the frame
  Step();
  // The first graph is still alive, yet active does not fall back to it.
  EXPECT_FALSE(PathGraph::active);
  (void)first;
}

}  // namespace
}  // namespace dl::test
