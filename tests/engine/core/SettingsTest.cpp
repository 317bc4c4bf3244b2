/*
 * Checks how settings are read from a file, overridden by environment variables and converted to
 * typed values. The settings are one static store shared by the whole process, so the fixture
 * empties it around each test and gives the test its own temporary folder. A lookup prefers the
 * environment, then the stored value, then the caller's default. Log output is checked as closely
 * as the values, because secrets must not appear there.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  // A variable that a test sets has to be listed here, or it would stay set for later tests.
  static constexpr const char* kEnvVars[] = {"DUSTLINE_ADS_APPKEY", "DUSTLINE_UI_SCALE", "DUSTLINE_NET_RETRY_COUNT"};
  void SetUp() override {
    // The machine's own overrides must not leak into the expectations.
    for (const char* v : kEnvVars) ::unsetenv(v);
    Settings::Clear();
    std::string tmpl = (fs::temp_directory_path() / "dl-settings-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the path is only valid after this call and is
    // copied afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    Settings::Clear();
    for (const char* v : kEnvVars) ::unsetenv(v);
    std::error_code ec;
    // The error code overload does not throw on a file system error, so cleanup cannot break a
    // finished test.
    fs::remove_all(dir_, ec);
  }
  std::string Write(const std::string& text) {
    std::string path = (dir_ / "game.cfg").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned. Binary mode keeps the line endings exactly as the test wrote them.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fs::path dir_;
  // Built with the fixture, before SetUp, so it covers the test from its start.
  LogCapture log;
};

// The byte order mark must be removed before the first line is read; otherwise that line would not
// begin with # and, having no equals sign, would cause a warning.
TEST_F(SettingsTest, FileLinesBecomeValues) {
  std::string path = Write(
      "\xEF\xBB\xBF# build settings\n"
      "ads.appKey = abc123\n"
      "\n"
      "   docs.privacy=https://example.invalid/p?a=1#top   \r\n"
      "ui.referenceWidth = 720\n"
      "  # indented comment\n"
      "ui.referenceWidth = 1080\n"
      "empty.value =\n"
      "name = Пыльная дорога\n");
  ASSERT_TRUE(Settings::Load(path));
  EXPECT_EQ(Settings::GetString("ads.appKey"), "abc123");
  // Only the first equals sign splits the line, so later ones and the # belong to the value, while
  // spaces and the carriage return at the end are trimmed.
  EXPECT_EQ(Settings::GetString("docs.privacy"), "https://example.invalid/p?a=1#top");
  EXPECT_EQ(Settings::GetInt("ui.referenceWidth"), 1080);  // the later line wins
  EXPECT_TRUE(Settings::Has("empty.value"));
  // An empty value is still a value, so the default is not used.
  EXPECT_EQ(Settings::GetString("empty.value", "x"), "");
  EXPECT_EQ(Settings::GetString("name"), "Пыльная дорога");
  EXPECT_FALSE(Settings::Has("# build settings"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  // Secret values stay out of the log even when all is well.
  EXPECT_FALSE(log.Contains("abc123"));
}

// One line has no equals sign and one has no key. Both are skipped and loading still succeeds. The
// warning gives only the line number, since the faulty text may itself hold a secret.
TEST_F(SettingsTest, MalformedLinesAreSkippedAndNamedByNumberOnly) {
  std::string path = Write(
      "good = 1\n"
      "ads.appKey: hunter2\n"
      " = orphan\n"
      "after = 2\n");
  ASSERT_TRUE(Settings::Load(path));
  EXPECT_EQ(Settings::GetInt("good"), 1);
  EXPECT_EQ(Settings::GetInt("after"), 2);
  EXPECT_FALSE(Settings::Has("ads.appKey"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_EQ(log.Count(LogLevel::Warning, "line 2"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "line 3"), 1);
  EXPECT_FALSE(log.Contains("hunter2"));
}

TEST_F(SettingsTest, MissingFileMeansDefaults) {
  Settings::Set("stale", "1");
  // A missing file is a normal case: loading reports success and leaves an info line, not a
  // warning.
  EXPECT_TRUE(Settings::Load((dir_ / "nope.cfg").string()));
  EXPECT_EQ(log.Count(LogLevel::Info, "nope.cfg"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_FALSE(Settings::Has("stale"));  // a load replaces earlier values
  EXPECT_EQ(Settings::GetInt("ui.referenceWidth", 720), 720);
  EXPECT_EQ(Settings::GetString("ads.appKey", "none"), "none");
}

// The whole text must parse, apart from surrounding spaces: 12abc is refused, not read as 12.
// Numbers too large for the type, nan and inf are refused too, and each refusal returns the
// default with one warning.
TEST_F(SettingsTest, TypedGettersParseOrFallBackWithAWarning) {
  struct IntCase {
    const char* text;
    int want;
    bool warns;
  } ints[] = {{"42", 42, false},   {" -7 ", -7, false},  {"+3", 3, false},   {"4.5", 5, true},
              {"abc", 5, true},    {"", 5, true},        {"99999999999", 5, true}, {"12abc", 5, true}};
  for (const auto& c : ints) {
    LogCapture local;
    Settings::Set("n", c.text);
    EXPECT_EQ(Settings::GetInt("n", 5), c.want) << "\"" << c.text << "\"";
    EXPECT_EQ(local.Count(LogLevel::Warning), c.warns ? 1 : 0) << "\"" << c.text << "\"";
  }
  struct FloatCase {
    const char* text;
    float want;
    bool warns;
  } floats[] = {{"1.5", 1.5f, false}, {"-2e3", -2000.0f, false}, {"0.3", 0.3f, false},
                {"1,5", 9.0f, true},  {"nan", 9.0f, true},       {"inf", 9.0f, true}, {"1e99", 9.0f, true}};
  for (const auto& c : floats) {
    LogCapture local;
    Settings::Set("f", c.text);
    EXPECT_EQ(Settings::GetFloat("f", 9.0f), c.want) << "\"" << c.text << "\"";
    EXPECT_EQ(local.Count(LogLevel::Warning), c.warns ? 1 : 0) << "\"" << c.text << "\"";
  }
  struct BoolCase {
    const char* text;
    // In the rows that parse, the default is the opposite of the expected result, so a fallback
    // cannot pass for a successful parse.
    bool def, want, warns;
  } bools[] = {{"1", false, true, false},    {"TRUE", false, true, false}, {"yes", false, true, false},
               {"On", false, true, false},   {"0", true, false, false},    {"false", true, false, false},
               {"no", true, false, false},   {"off", true, false, false},  {"maybe", true, true, true},
               {"2", false, false, true}};
  for (const auto& c : bools) {
    LogCapture local;
    Settings::Set("b", c.text);
    EXPECT_EQ(Settings::GetBool("b", c.def), c.want) << "\"" << c.text << "\"";
    EXPECT_EQ(local.Count(LogLevel::Warning), c.warns ? 1 : 0) << "\"" << c.text << "\"";
  }
  Settings::Set("ui.scale", "big");
  LogCapture shown;
  Settings::GetFloat("ui.scale", 1.0f);
  EXPECT_TRUE(shown.Contains("\"big\""));  // ordinary values are shown to help fix the file
}

TEST_F(SettingsTest, EnvironmentOverridesFileAndSet) {
  // Letters become upper case and both dots and dashes become underscores. Capitals inside a name
  // add no separator, so appKey becomes APPKEY.
  EXPECT_EQ(Settings::EnvName("ads.appKey"), "DUSTLINE_ADS_APPKEY");
  EXPECT_EQ(Settings::EnvName("net.retry-count"), "DUSTLINE_NET_RETRY_COUNT");
  std::string path = Write("ads.appKey = from-file\nnet.retry-count = 3\n");
  ASSERT_TRUE(Settings::Load(path));
  EXPECT_EQ(Settings::GetString("ads.appKey"), "from-file");
  ::setenv("DUSTLINE_ADS_APPKEY", "from-env", 1);
  ::setenv("DUSTLINE_NET_RETRY_COUNT", "7", 1);
  // The variable was set after loading, so the environment is looked up on each read and not
  // copied in by Load.
  EXPECT_EQ(Settings::GetString("ads.appKey"), "from-env");
  EXPECT_EQ(Settings::GetInt("net.retry-count"), 7);
  Settings::Set("ads.appKey", "from-set");
  EXPECT_EQ(Settings::GetString("ads.appKey"), "from-env");
  ::setenv("DUSTLINE_UI_SCALE", "2", 1);
  EXPECT_TRUE(Settings::Has("ui.scale"));  // present through the environment alone
  EXPECT_EQ(Settings::GetFloat("ui.scale", 1.0f), 2.0f);
  ::unsetenv("DUSTLINE_ADS_APPKEY");
  // The earlier Set was stored even while the environment hid it, and it shows again once the
  // variable is gone.
  EXPECT_EQ(Settings::GetString("ads.appKey"), "from-set");
}

// Key names are matched loosely and without regard to case, so keyboard.layout counts as secret
// too. That costs only a less helpful warning, whereas a missed key would expose its value.
TEST_F(SettingsTest, SecretValuesAreNeverLogged) {
  struct Case {
    const char* key;
    bool secret;
  } cases[] = {{"ads.appKey", true},      {"db.Password", true}, {"api.token", true}, {"clientSecret", true},
               {"keyboard.layout", true}, {"ui.scale", false},   {"docs.terms", false}};
  for (const auto& c : cases) EXPECT_EQ(Settings::IsSecretKey(c.key), c.secret) << c.key;

  for (const char* key : {"ads.appKey", "db.Password", "api.token", "clientSecret"}) {
    LogCapture local;
    // This text is neither a number nor a yes or no word, so each of the three getters below must
    // warn once without quoting it.
    Settings::Set(key, "s3cr3t-value");
    Settings::GetInt(key, 0);
    Settings::GetFloat(key, 0);
    Settings::GetBool(key, false);
    EXPECT_EQ(local.Count(LogLevel::Warning), 3) << key;
    EXPECT_FALSE(local.Contains("s3cr3t")) << key;
  }
}

}  // namespace
}  // namespace dl
