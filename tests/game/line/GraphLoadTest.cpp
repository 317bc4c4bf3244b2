// The pathfinding graph load of the line spawner: the address rule, the log lines in order, and every
// failure leaving the game running.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/nav/PathGraph.h"
#include "engine/scene/Scene.h"
#include "game/line/ObjectSpawner.h"
#include "support/EngineFixture.h"

namespace dl::test::line {
namespace {

TEST(GraphUrl, JoinsWithOneSeparatorAndKeepsAFileScheme) {
  struct Case {
    const char* folder;
    const char* url;
  };
  const Case cases[] = {
      {"/data", "file:///data/graphs/graph0.bytes"},
      {"/data/", "file:///data/graphs/graph0.bytes"},
      {"data", "file://data/graphs/graph0.bytes"},
      {"file:///x", "file:///x/graphs/graph0.bytes"},
      {"file:///x/", "file:///x/graphs/graph0.bytes"},
      {"jar:file:///a.apk!/assets", "jar:file:///a.apk!/assets/graphs/graph0.bytes"},
      {"jar:file:///a.apk!/assets/", "jar:file:///a.apk!/assets/graphs/graph0.bytes"},
  };
  for (const Case& c : cases) EXPECT_EQ(ObjectSpawner::GraphUrl(c.folder, ObjectSpawner::kDefaultGraphFile), c.url) << c.folder;
}

// A data folder of our own with (or without) a graph file, a PathGraph holding a small graph already, and
// the spawner made last.
class GraphLoad : public EngineTest {
 protected:
  void SetUp() override {
    // The test's name in the path gives each test its own folder, so a file written by one can't
    // turn up in another.
    dir = std::filesystem::temp_directory_path() /
          ("dl_line_graph_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "graphs");
    // Must be set before a spawner runs, because the load builds its address from this folder.
    Settings::Set("data.dir", dir.string());
  }
  void TearDown() override {
    Settings::Clear();
    std::error_code ec;
    // The error code overload reports a failed removal instead of throwing, so clean-up can't fail
    // a test.
    std::filesystem::remove_all(dir, ec);
    EngineTest::TearDown();
  }
  /// A 20 x 20 floor as a graph, and its file bytes.
  static std::vector<uint8_t> FloorBytes(PathGraph& graph, float size) {
    NavMeshBuildInput in;
    // The corners lie half a side from the centre: size 40 reaches from -20 to 20, size 10 from -5
    // to 5.
    const float h = size * 0.5f;
    in.verts = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
    // Two triangles share the diagonal from corner 0 to corner 2 and are wound the same way, so
    // both face up.
    in.indices = {0, 1, 2, 0, 2, 3};
    // An ASSERT would not compile here, as it returns without a value from a function that has to
    // return bytes.
    EXPECT_TRUE(graph.BuildGraphs(in, NavMeshBuildSettings{}));
    return graph.SerializeGraphs();
  }
  // The name matches the spawner's default graph file. Binary mode keeps the bytes unchanged, and
  // the stream closes on return, before any load can read the file.
  void WriteFile(const std::vector<uint8_t>& bytes) {
    std::ofstream f(dir / "graphs" / "graph0.bytes", std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  PathGraph& Graph() { return Make("Pathfinder").AddComponent<PathGraph>(); }
  // Made after the graph and the file in these tests, since the load starts by itself in the
  // following frames.
  ObjectSpawner& Spawner() { return Make("LineTrigger").AddComponent<ObjectSpawner>(); }
  std::vector<std::string> InfoLines() const {
    std::vector<std::string> out;
    for (const LogLine& l : log.lines)
      if (l.level == LogLevel::Info) out.push_back(l.text);
    return out;
  }

  std::filesystem::path dir;
};

TEST_F(GraphLoad, ASuccessfulLoadClearsThenDeserializesAndLogsInOrder) {
  // The file holds a 40 x 40 floor; the scene's graph holds a 10 x 10 one until the load.
  SceneObject& maker = Make("Maker");
  WriteFile(FloorBytes(maker.AddComponent<PathGraph>(), 40));
  // The maker was needed only for its bytes; it goes before the graph under test is made, so the
  // two don't exist side by side.
  scene().Destroy(&maker);
  Step();
  PathGraph& graph = Graph();
  FloorBytes(graph, 10);
  Vector3 onGraph;
  // The point (15, 15) is outside the 10 floor, even with a reach of 1, but inside the 40 floor.
  // The same query succeeding at the end proves that the file's graph replaced the old one.
  ASSERT_FALSE(graph.GetNearest({15, 0, 15}, 1.0f, onGraph));
  // Drops whatever building the graphs logged, so the five lines below belong to the load.
  log.Clear();
  Spawner();
  Step(3);
  const std::vector<std::string> lines = InfoLines();
  // Stops the test here if the count is wrong, because the lines are then read by index.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Загрузка графа из: " + ObjectSpawner::GraphUrl(dir.string(), "graphs/graph0.bytes"));
  EXPECT_TRUE(lines[1].starts_with("Память до очистки: ")) << lines[1];
  EXPECT_TRUE(lines[1].ends_with(" байт")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("Память после очистки: ")) << lines[2];
  EXPECT_EQ(lines[3], "Десериализация завершена");
  EXPECT_EQ(lines[4], "Граф успешно загружен: graphs/graph0.bytes");
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_TRUE(graph.hasGraph());
  EXPECT_TRUE(graph.GetNearest({15, 0, 15}, 1.0f, onGraph));
}

TEST_F(GraphLoad, AMissingFileIsReportedAndTheGraphAndTheGameGoOn) {
  PathGraph& graph = Graph();
  FloorBytes(graph, 10);
  // Compared again after the load: a file that can't be read must leave the old graph uncleared.
  const int polygons = graph.polygonCount();
  ASSERT_GT(polygons, 0);
  ObjectSpawner& spawner = Spawner();
  Step(3);
  EXPECT_EQ(log.Count(LogLevel::Error, "Ошибка загрузки: "), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Десериализация завершена"), 0);
  EXPECT_EQ(graph.polygonCount(), polygons);
  StepSeconds(0.2f);
  EXPECT_EQ(spawner.posPoint, 1);  // the line is dressed all the same
}

TEST_F(GraphLoad, WithoutAPathGraphTheLoadEndsWithItsError) {
  // The file exists, so the read succeeds and the missing graph is the one cause of failure. The
  // content doesn't matter, as the load ends before the clearing step.
  WriteFile({1, 2, 3});
  PathGraph::active.reset();
  Spawner();
  Step(3);
  EXPECT_EQ(log.Count(LogLevel::Error, "Trevalis не найден!"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Память до очистки"), 0);
}

TEST_F(GraphLoad, ACorruptFileIsNotReportedAsLoaded) {
  WriteFile({'n', 'o', 't', ' ', 'a', ' ', 'g', 'r', 'a', 'p', 'h'});
  PathGraph& graph = Graph();
  FloorBytes(graph, 10);
  Spawner();
  Step(3);
  // Clearing comes before the bytes are parsed, so unlike with a missing file the old graph is
  // already gone when the parse fails, and hasGraph is false afterwards.
  EXPECT_EQ(log.Count(LogLevel::Info, "Память после очистки"), 1);
  EXPECT_GE(log.Count(LogLevel::Error), 1);  // the graph says why
  EXPECT_EQ(log.Count(LogLevel::Info, "Десериализация завершена"), 0);
  EXPECT_EQ(log.Count(LogLevel::Info, "Граф успешно загружен"), 0);
  EXPECT_FALSE(graph.hasGraph());
}

}  // namespace
}  // namespace dl::test::line
