#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

constexpr char kGarbage[] = "\x89PNG\r\n\x1a\n\0\xff\xfe garbage";

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> FolderNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::Close();
    std::string tmpl = (fs::temp_directory_path() / "dl-prefs-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / "prefs.json").string();
  }
  void TearDown() override {
    Prefs::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  std::string path_;
  LogCapture log;
};

TEST_F(PrefsTest, ValuesSurviveCloseAndReopenBitForBit) {
  const float floats[] = {0.3f, -0.0f, 1.4e-45f, std::numeric_limits<float>::max(), 623.9857f,
                          std::numeric_limits<float>::infinity()};
  Prefs::Open(path_);
  Prefs::SetInt("Bond", 12);
  Prefs::SetInt("Min", std::numeric_limits<int>::min());
  Prefs::SetString("Person", "Ковбой \"Джо\"\n");
  Prefs::SetString("Empty", "");
  for (size_t i = 0; i < std::size(floats); ++i) Prefs::SetFloat("F" + std::to_string(i), floats[i]);
  Prefs::SetFloat("Nan", std::numeric_limits<float>::quiet_NaN());
  Prefs::Close();
  ASSERT_TRUE(fs::exists(path_));

  Prefs::Open(path_);
  EXPECT_EQ(Prefs::GetInt("Bond"), 12);
  EXPECT_EQ(Prefs::GetInt("Min"), std::numeric_limits<int>::min());
  EXPECT_EQ(Prefs::GetString("Person"), "Ковбой \"Джо\"\n");
  EXPECT_TRUE(Prefs::HasKey("Empty"));
  EXPECT_EQ(Prefs::GetString("Empty", "d"), "");
  for (size_t i = 0; i < std::size(floats); ++i) {
    float got = Prefs::GetFloat("F" + std::to_string(i), 1.0f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(floats[i])) << floats[i];
  }
  EXPECT_TRUE(std::isnan(Prefs::GetFloat("Nan")));
  EXPECT_FALSE(Prefs::IsDirty());
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(PrefsTest, FileUsesOurVersionedLayout) {
  Prefs::Open(path_);
  Prefs::SetInt("Bond", 12);
  Prefs::SetFloat("Sen", 3.0f);
  Prefs::SetString("Pers", "a");
  ASSERT_TRUE(Prefs::Save());
  nlohmann::json j = nlohmann::json::parse(ReadText(path_));
  EXPECT_EQ(j["version"], 1);
  EXPECT_EQ(j["entries"]["Bond"], (nlohmann::json{{"type", "int"}, {"value", 12}}));
  EXPECT_EQ(j["entries"]["Sen"]["type"], "float");
  EXPECT_EQ(j["entries"]["Sen"]["value"].get<double>(), 3.0);
  EXPECT_EQ(j["entries"]["Pers"], (nlohmann::json{{"type", "string"}, {"value", "a"}}));

  // A file written by hand in the same layout loads.
  Prefs::Close();
  WriteText(path_, R"({"version":1,"entries":{"Music":{"type":"int","value":0},"Sen":{"type":"float","value":2}}})");
  Prefs::Open(path_);
  EXPECT_EQ(Prefs::GetInt("Music", 1), 0);
  EXPECT_EQ(Prefs::GetFloat("Sen"), 2.0f);
}

TEST_F(PrefsTest, AKeyReadUnderAnotherTypeGivesTheDefault) {
  Prefs::SetInt("Bond", 5);
  Prefs::SetFloat("Sen", 2.5f);
  Prefs::SetString("Pers", "7");
  EXPECT_EQ(Prefs::GetFloat("Bond", 1.5f), 1.5f);
  EXPECT_EQ(Prefs::GetString("Bond", "d"), "d");
  EXPECT_EQ(Prefs::GetInt("Sen", 7), 7);
  EXPECT_EQ(Prefs::GetString("Sen", "d"), "d");
  EXPECT_EQ(Prefs::GetInt("Pers", 3), 3);
  EXPECT_EQ(Prefs::GetFloat("Pers", 4.0f), 4.0f);
  EXPECT_TRUE(Prefs::HasKey("Bond") && Prefs::HasKey("Sen") && Prefs::HasKey("Pers"));
  // Setting under a new type replaces the old value.
  Prefs::SetString("Bond", "x");
  EXPECT_EQ(Prefs::GetInt("Bond", -1), -1);
  EXPECT_EQ(Prefs::GetString("Bond"), "x");
  EXPECT_EQ(Prefs::GetInt("Missing"), 0);
  EXPECT_EQ(Prefs::GetFloat("Missing", 3.0f), 3.0f);
}

TEST_F(PrefsTest, NothingReachesTheDiskUntilASave) {
  Prefs::Open(path_);
  EXPECT_FALSE(Prefs::IsDirty());
  Prefs::SetInt("ScoreTir", 40);
  EXPECT_TRUE(Prefs::IsDirty());
  EXPECT_FALSE(fs::exists(path_));
  ASSERT_TRUE(Prefs::SaveIfDirty());
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_FALSE(Prefs::IsDirty());

  // Clean store: SaveIfDirty does not write (the file removed behind its back stays gone).
  fs::remove(path_);
  Prefs::SetInt("ScoreTir", 40);  // same value: nothing changed
  EXPECT_FALSE(Prefs::IsDirty());
  ASSERT_TRUE(Prefs::SaveIfDirty());
  EXPECT_FALSE(fs::exists(path_));
  ASSERT_TRUE(Prefs::Save());  // an explicit save always writes
  EXPECT_TRUE(fs::exists(path_));
}

TEST_F(PrefsTest, DeletionsPersist) {
  Prefs::Open(path_);
  Prefs::SetInt("a", 1);
  Prefs::SetInt("b", 2);
  Prefs::SetInt("c", 3);
  ASSERT_TRUE(Prefs::Save());
  Prefs::DeleteKey("b");
  Prefs::DeleteKey("nope");
  Prefs::Close();
  Prefs::Open(path_);
  EXPECT_TRUE(Prefs::HasKey("a"));
  EXPECT_FALSE(Prefs::HasKey("b"));
  Prefs::DeleteAll();
  EXPECT_TRUE(Prefs::IsDirty());
  Prefs::Close();
  Prefs::Open(path_);
  EXPECT_TRUE(Prefs::Entries().empty());
}

TEST_F(PrefsTest, BeforeOpenTheStoreLivesInMemoryOnly) {
  Prefs::SetInt("Tutor", 1);
  EXPECT_EQ(Prefs::GetInt("Tutor"), 1);
  EXPECT_TRUE(Prefs::Save());
  EXPECT_FALSE(Prefs::IsOpen());
  EXPECT_EQ(Prefs::FilePath(), "");
  EXPECT_TRUE(FolderNames(dir_).empty());
  // Opening makes the file the truth.
  Prefs::Open(path_);
  EXPECT_FALSE(Prefs::HasKey("Tutor"));
  EXPECT_EQ(Prefs::FilePath(), path_);
}

TEST_F(PrefsTest, EntriesAreASortedTypedSnapshot) {
  Prefs::SetString("b", "x");
  Prefs::SetInt("a", 1);
  Prefs::SetFloat("c", 0.5f);
  auto entries = Prefs::Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].first, "a");
  EXPECT_EQ(entries[0].second, PrefValue(1));
  EXPECT_EQ(entries[1].first, "b");
  EXPECT_EQ(entries[1].second, PrefValue(std::string("x")));
  EXPECT_EQ(entries[2].first, "c");
  EXPECT_EQ(entries[2].second, PrefValue(0.5f));
  EXPECT_STREQ(PrefTypeName(entries[0].second), "int");
  EXPECT_STREQ(PrefTypeName(entries[1].second), "string");
  EXPECT_STREQ(PrefTypeName(entries[2].second), "float");
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideAndTheGameGoesOn) {
  std::string good;
  {
    Prefs::Open(path_);
    Prefs::SetInt("Bond", 12);
    Prefs::SetString("Person", "Ковбой");
    Prefs::Close();
    good = ReadText(path_);
    ASSERT_GT(good.size(), 20u);
  }
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"garbage", std::string(kGarbage, sizeof kGarbage - 1)},
      {"empty", ""},
      {"array", "[1, 2, 3]"},
      {"bare string", "\"prefs\""},
      {"no version", R"({"entries":{}})"},
      {"future version", R"({"version":2,"entries":{}})"},
      {"entries not an object", R"({"version":1,"entries":[]})"},
      {"entry not an object", R"({"version":1,"entries":{"Bond":12}})"},
      {"int as text", R"({"version":1,"entries":{"Bond":{"type":"int","value":"12"}}})"},
      {"int as fraction", R"({"version":1,"entries":{"Bond":{"type":"int","value":1.5}}})"},
      {"int too big", R"({"version":1,"entries":{"Bond":{"type":"int","value":3000000000}}})"},
      {"float as bool", R"({"version":1,"entries":{"Sen":{"type":"float","value":true}}})"},
      {"float too big", R"({"version":1,"entries":{"Sen":{"type":"float","value":1e300}}})"},
      {"string as number", R"({"version":1,"entries":{"Pers":{"type":"string","value":3}}})"},
      {"unknown type", R"({"version":1,"entries":{"Pers":{"type":"bool","value":true}}})"},
      {"no value", R"({"version":1,"entries":{"Pers":{"type":"string"}}})"},
  };
  const std::string aside = path_ + ".corrupt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::Close();
    fs::remove(aside);
    WriteText(path_, c.content);
    LogCapture local;
    Prefs::Open(path_);
    EXPECT_TRUE(Prefs::Entries().empty());
    EXPECT_EQ(local.Count(LogLevel::Warning, path_), 1);
    EXPECT_EQ(local.Count(LogLevel::Error), 0);
    EXPECT_FALSE(fs::exists(path_));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(ReadText(aside), c.content);
    // The store works on and saves a fresh file.
    Prefs::SetInt("Bond", 3);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Close();
    Prefs::Open(path_);
    EXPECT_EQ(Prefs::GetInt("Bond"), 3);
  }
}

TEST_F(PrefsTest, ACrashBetweenSavesLeavesTheOldFileWhole) {
  Prefs::Open(path_);
  Prefs::SetInt("Bond", 1);
  Prefs::SetString("Pers", "old");
  ASSERT_TRUE(Prefs::Save());
  const std::string before = ReadText(path_);

  Prefs::SetInt("Bond", 2);
  Prefs::SetString("Pers", std::string(100000, 'n'));  // a long write
  Prefs::SimulateCrashBeforeRenameForTest();
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(Prefs::IsDirty());
  EXPECT_EQ(ReadText(path_), before);
  // The interrupted write left its complete temporary file beside the target.
  std::vector<std::string> names = FolderNames(dir_);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "prefs.json");
  EXPECT_EQ(names[1].rfind("prefs.json.tmp-", 0), 0u) << names[1];

  // After the "restart" the old content loads and the leftover is cleared away.
  Prefs::SimulateCrashBeforeRenameForTest();  // Close's flush dies the same way
  Prefs::Close();
  LogCapture restart;
  Prefs::Open(path_);
  EXPECT_EQ(Prefs::GetInt("Bond"), 1);
  EXPECT_EQ(Prefs::GetString("Pers"), "old");
  EXPECT_EQ(restart.Count(LogLevel::Warning), 0);
  EXPECT_EQ(FolderNames(dir_), std::vector<std::string>{"prefs.json"});

  // The next good save replaces the file completely.
  Prefs::SetInt("Bond", 2);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  Prefs::Open(path_);
  EXPECT_EQ(Prefs::GetInt("Bond"), 2);
}

TEST_F(PrefsTest, AFailedWriteIsLoggedAndKeepsTheStoreDirty) {
  WriteText(dir_ / "blocker", "a file where a folder should be");
  std::string path = (dir_ / "blocker" / "prefs.json").string();
  Prefs::Open(path);
  Prefs::SetInt("Bond", 4);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(Prefs::IsDirty());
  EXPECT_EQ(log.Count(LogLevel::Error, path), 1);
  EXPECT_EQ(Prefs::GetInt("Bond"), 4);
}

TEST_F(PrefsTest, TemporaryStoreIsFreshAndRemovedOnClose) {
  std::string first = Prefs::OpenTemporary();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(Prefs::FilePath(), first);
  EXPECT_TRUE(Prefs::Entries().empty());
  Prefs::SetInt("Bond", 9);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_TRUE(fs::exists(first));
  fs::path folder = fs::path(first).parent_path();

  std::string second = Prefs::OpenTemporary();  // closes (and removes) the first
  EXPECT_NE(second, first);
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(Prefs::HasKey("Bond"));
  Prefs::Close();
  EXPECT_FALSE(fs::exists(fs::path(second).parent_path()));
}

}  // namespace
}  // namespace dl
