// Every scene of the build loads and runs through the headless runner with a clean log: no error line,
// and no warning but the expected ones below. A broken reference in a scene builder shows here; scenes
// registered later join on their own.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/core/Settings.h"
#include "engine/runner/HeadlessRunner.h"
#include "support/EngineFixture.h"

namespace dl::test {
namespace {

using nlohmann::json;

constexpr int kFrames = 300;  // five seconds at 60 frames a second

// Warnings a clean run may log, by the start of their text, each with why it is expected. Keep it short:
// a warning nobody expects fails the test.
struct ExpectedWarning {
  int buildIndex;  // -1: any scene
  const char* startsWith;
  const char* why;
};
const std::vector<ExpectedWarning> kExpectedWarnings = {
    // none: every scene runs without a warning
};

bool Expected(int buildIndex, const std::string& text) {
  for (const ExpectedWarning& w : kExpectedWarnings)
    if ((w.buildIndex == -1 || w.buildIndex == buildIndex) && text.rfind(w.startsWith, 0) == 0) return true;
  return false;
}

class AllScenesLoad : public EngineTest {
 protected:
  void SetUp() override { Settings::Set("data.dir", DL_DATA_DIR); }
};

TEST_F(AllScenesLoad, EverySceneRunsAFewHundredFramesWithNoErrorAndNoUnexpectedWarning) {
  Engine probe;  // only to learn what the build registers
  content::RegisterScenes(probe);
  const std::vector<int> indexes = probe.buildIndexes();
  ASSERT_FALSE(indexes.empty());
  for (int index : indexes) {
    SCOPED_TRACE("build index " + std::to_string(index));
    // A fresh engine per scene, as the program starts one.
    Engine run;
    content::RegisterScenes(run);
    RunnerOptions o;
    o.scene = index;
    o.frames = kFrames;
    o.seed = 3;
    o.dumpFile = ::testing::TempDir() + "dl_all_scenes_" + std::to_string(index) + ".json";
    ASSERT_EQ(RunHeadless(run, o), 0);
    std::ifstream f(o.dumpFile);
    std::stringstream ss;
    ss << f.rdbuf();
    const json d = json::parse(ss.str());
    EXPECT_EQ(d["scene"].get<int>(), index) << "the scene switched away on its own";
    for (const auto& line : d["log"]) {
      const std::string level = line["level"];
      const std::string text = line["text"];
      EXPECT_NE(level, "error") << text;
      if (level == "warning") {
        EXPECT_TRUE(Expected(index, text)) << "unexpected warning: " << text;
      }
    }
    run.Shutdown();
  }
}

}  // namespace
}  // namespace dl::test
