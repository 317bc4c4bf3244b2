/*
 * Tests the Prefs key-value store from typed reads in memory to its behaviour on a damaged, locked
 * or unreadable file. Prefs is static and shared by the whole process, so the fixture closes it
 * around each test and gives each test a folder of its own. A typical test opens a path, sets
 * values, saves or closes, then reopens the path or reads the raw file to see what reached the
 * disk. Cases that need another user or a second running game fork a child and talk to it through
 * pipes. Close both flushes and releases the store, so its place in a sequence matters.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Engine.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

// Contains NUL bytes, so users must build the string with sizeof kGarbage - 1; taken as a C string
// it would be cut at the first of them.
constexpr char kGarbage[] = "\x89PNG\r\n\x1a\n\0\xff\xfe garbage";

// A file that is missing or cannot be opened gives an empty string, not an error.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces existing content. The temporary stream is destroyed at the end of the statement, so the
// file is closed when this returns; a failed write goes unreported.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> FolderNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Directory iteration has no defined order, so sorting is what lets callers compare names by
  // position.
  std::sort(names.begin(), names.end());
  return names;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A store left open by earlier code in this process would otherwise carry its values into the
    // test.
    Prefs::Close();
    std::string tmpl = (fs::temp_directory_path() / "dl-prefs-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / "prefs.json").string();
  }
  void TearDown() override {
    // Close may still flush to path_, so it has to come before the folder is removed.
    Prefs::Close();
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  std::string path_;
  LogCapture log;
};

TEST_F(PrefsTest, ValuesSurviveCloseAndReopenBitForBit) {
  // Chosen to expose lossy storage: a decimal, negative zero, the smallest denormal, the largest
  // finite value and infinity, for which JSON has no number.
  const float floats[] = {0.3f, -0.0f, 1.4e-45f, std::numeric_limits<float>::max(), 623.9857f,
                          std::numeric_limits<float>::infinity()};
  Prefs::Open(path_);
  Prefs::SetInt("Bond", 12);
  Prefs::SetInt("Min", std::numeric_limits<int>::min());
  Prefs::SetString("Person", "Ковбой \"Джо\"\n");
  Prefs::SetString("Empty", "");
  for (size_t i = 0; i < std::size(floats); ++i) Prefs::SetFloat("F" + std::to_string(i), floats[i]);
  Prefs::SetFloat("Nan", std::numeric_limits<float>::quiet_NaN());
  // There was no Save call, so the file checked next must come from the flush inside Close.
  Prefs::Close();
  ASSERT_TRUE(fs::exists(path_));

  Prefs::Open(path_);
  EXPECT_EQ(Prefs::GetInt("Bond"), 12);
  EXPECT_EQ(Prefs::GetInt("Min"), std::numeric_limits<int>::min());
  EXPECT_EQ(Prefs::GetString("Person"), "Ковбой \"Джо\"\n");
  EXPECT_TRUE(Prefs::HasKey("Empty"));
  // A stored empty string is a real value: the default "d" must not take its place.
  EXPECT_EQ(Prefs::GetString("Empty", "d"), "");
  for (size_t i = 0; i < std::size(floats); ++i) {
    float got = Prefs::GetFloat("F" + std::to_string(i), 1.0f);
    // Compares bit patterns because == treats -0.0 and 0.0 as equal. NaN is checked separately
    // with isnan, which leaves its exact bits open.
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
  // The float is written as the JSON integer 2, which must still load as 2.0f. Music holds 0 and
  // is read with default 1, so a stored zero cannot be mistaken for a missing key.
  WriteText(path_, R"({"version":1,"entries":{"Music":{"type":"int","value":0},"Sen":{"type":"float","value":2}}})");
  Prefs::Open(path_);
  EXPECT_EQ(Prefs::GetInt("Music", 1), 0);
  EXPECT_EQ(Prefs::GetFloat("Sen"), 2.0f);
}

// No file is opened here, so this runs on the store in memory. A mismatched read does not convert:
// the int 5 read as a float gives the default 1.5, not 5.0.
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
  // Each key is named once, however often and under whichever types it is misread (a per-frame read
  // must not flood the log).
  for (int i = 0; i < 5; ++i) Prefs::GetFloat("Bond");
  // By now Bond has been misread seven times, six as a float and once as a string, and one warning
  // covers them all.
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"Bond\""), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"Sen\""), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"Pers\""), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  EXPECT_EQ(Prefs::GetInt("Bond"), 5) << "reading under the stored type logs nothing";
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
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
  // Setting a value marks the store dirty and leaves the disk alone; SaveIfDirty below creates the
  // file.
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
  // Deleting a key that does not exist is allowed and must not disturb the pending deletion of
  // "b".
  Prefs::DeleteKey("nope");
  Prefs::Close();
  Prefs::Open(path_);
  EXPECT_TRUE(Prefs::HasKey("a"));
  EXPECT_FALSE(Prefs::HasKey("b"));
  Prefs::DeleteAll();
  // Clearing the store counts as a change; without the dirty mark Close would skip the write and
  // "a" and "c" would return on reopening.
  EXPECT_TRUE(Prefs::IsDirty());
  Prefs::Close();
  Prefs::Open(path_);
  EXPECT_TRUE(Prefs::Entries().empty());
}

TEST_F(PrefsTest, BeforeOpenTheStoreLivesInMemoryOnly) {
  Prefs::SetInt("Tutor", 1);
  EXPECT_EQ(Prefs::GetInt("Tutor"), 1);
  // With no file open, Save still reports success, and the folder check below shows that it
  // created nothing, not even a lock file.
  EXPECT_TRUE(Prefs::Save());
  EXPECT_FALSE(Prefs::IsOpen());
  EXPECT_EQ(Prefs::FilePath(), "");
  EXPECT_TRUE(FolderNames(dir_).empty());
  // Opening makes the file the truth.
  Prefs::Open(path_);
  // Values set before Open are dropped, not merged into what the file holds.
  EXPECT_FALSE(Prefs::HasKey("Tutor"));
  EXPECT_EQ(Prefs::FilePath(), path_);
}

TEST_F(PrefsTest, EntriesAreASortedTypedSnapshot) {
  // Set out of order on purpose: the snapshot must come back sorted by key, not in order of
  // insertion.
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
  // These are the same words the file stores in its "type" field.
  EXPECT_STREQ(PrefTypeName(entries[0].second), "int");
  EXPECT_STREQ(PrefTypeName(entries[1].second), "string");
  EXPECT_STREQ(PrefTypeName(entries[2].second), "float");
}

TEST_F(PrefsTest, CorruptFileIsSetAsideAndTheGameGoesOn) {
  std::string good;
  {
    Prefs::Open(path_);
    Prefs::SetInt("Bond", 12);
    Prefs::SetString("Person", "Ковбой");
    Prefs::Close();
    // Real saved text, which the first case cuts in half to imitate a write that stopped midway.
    good = ReadText(path_);
    ASSERT_GT(good.size(), 20u);
  }
  // wholeFile: the file is not ours at all and is moved aside; otherwise one record is bad, the file stays
  // (the rest of it is kept) and a copy is set aside.
  struct Case {
    const char* name;
    std::string content;
    // Decides whether path_ should still exist right after Open: gone when the file was moved
    // aside, present when it was copied.
    bool wholeFile;
  } cases[] = {
      {"cut short", good.substr(0, good.size() / 2), true},
      {"garbage", std::string(kGarbage, sizeof kGarbage - 1), true},
      {"empty", "", true},
      {"array", "[1, 2, 3]", true},
      {"bare string", "\"prefs\"", true},
      {"no version", R"({"entries":{}})", true},
      {"future version", R"({"version":2,"entries":{}})", true},
      {"entries not an object", R"({"version":1,"entries":[]})", true},
      {"entry not an object", R"({"version":1,"entries":{"Bond":12}})", false},
      {"int as text", R"({"version":1,"entries":{"Bond":{"type":"int","value":"12"}}})", false},
      {"int as fraction", R"({"version":1,"entries":{"Bond":{"type":"int","value":1.5}}})", false},
      {"int too big", R"({"version":1,"entries":{"Bond":{"type":"int","value":3000000000}}})", false},
      {"float as bool", R"({"version":1,"entries":{"Sen":{"type":"float","value":true}}})", false},
      {"float too big", R"({"version":1,"entries":{"Sen":{"type":"float","value":1e300}}})", false},
      {"string as number", R"({"version":1,"entries":{"Pers":{"type":"string","value":3}}})", false},
      {"unknown type", R"({"version":1,"entries":{"Pers":{"type":"bool","value":true}}})", false},
      {"no value", R"({"version":1,"entries":{"Pers":{"type":"string"}}})", false},
  };
  // Every fault sets aside one more numbered copy; none replaces an earlier one.
  std::vector<std::pair<std::string, std::string>> copies;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round's store must be closed before the damaged content is planted, or it would
    // still be holding this path.
    Prefs::Close();
    WriteText(path_, c.content);
    // A capture per round lets the counts below cover this case alone.
    LogCapture local;
    Prefs::Open(path_);
    EXPECT_TRUE(Prefs::CanSave());
    // Holds for both kinds of fault, since the cases with a bad record contain no other record
    // that could be kept.
    EXPECT_TRUE(Prefs::Entries().empty());
    EXPECT_EQ(local.Count(LogLevel::Warning, path_), 1);
    EXPECT_EQ(local.Count(LogLevel::Error), 0);
    EXPECT_EQ(fs::exists(path_), !c.wholeFile);
    // The first copy has no number and later ones count up: with two copies already made, the next
    // is prefs.json.corrupt.2.
    const std::string aside = path_ + ".corrupt" + (copies.empty() ? "" : "." + std::to_string(copies.size()));
    ASSERT_TRUE(fs::exists(aside));
    copies.emplace_back(aside, c.content);
    // The store works on and saves a fresh file.
    Prefs::SetInt("Bond", 3);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Close();
    Prefs::Open(path_);
    EXPECT_EQ(Prefs::GetInt("Bond"), 3);
  }
  // Compared after the whole loop, so a later round that overwrote an earlier copy would be
  // caught.
  for (const auto& [aside, content] : copies) EXPECT_EQ(ReadText(aside), content) << aside;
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
  // The failed save must leave the store dirty, so the changes stay due for a later attempt.
  EXPECT_TRUE(Prefs::IsDirty());
  EXPECT_EQ(ReadText(path_), before);
  // The interrupted write left its complete temporary file beside the target.
  std::vector<std::string> names = FolderNames(dir_);
  // The target, the lock file that belongs to the open store, and the unfinished save's temporary
  // file, in sorted order.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "prefs.json");
  EXPECT_EQ(names[1], "prefs.json.lock");
  // rfind with position 0 tests for a prefix; the rest of the temporary name is not fixed.
  EXPECT_EQ(names[2].rfind("prefs.json.tmp-", 0), 0u) << names[2];

  // After the "restart" the old content loads and the leftover is cleared away.
  Prefs::SimulateCrashBeforeRenameForTest();  // Close's flush dies the same way
  Prefs::Close();
  LogCapture restart;
  Prefs::Open(path_);
  EXPECT_EQ(Prefs::GetInt("Bond"), 1);
  EXPECT_EQ(Prefs::GetString("Pers"), "old");
  // A leftover temporary file is a normal sight after a crash and must not be reported as damage.
  EXPECT_EQ(restart.Count(LogLevel::Warning), 0);
  // The lock file stays while the store is open; the temporary one is gone.
  EXPECT_EQ(FolderNames(dir_), (std::vector<std::string>{"prefs.json", "prefs.json.lock"}));

  // The next good save replaces the file completely.
  Prefs::SetInt("Bond", 2);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  Prefs::Open(path_);
  EXPECT_EQ(Prefs::GetInt("Bond"), 2);
}

TEST_F(PrefsTest, AFailedWriteIsLoggedAndKeepsTheStoreDirty) {
  // A regular file in place of the parent folder makes the write fail even for root, whom
  // permission bits would not stop.
  WriteText(dir_ / "blocker", "a file where a folder should be");
  std::string path = (dir_ / "blocker" / "prefs.json").string();
  Prefs::Open(path);
  Prefs::SetInt("Bond", 4);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(Prefs::IsDirty());
  // Open and Save both ran on the bad path, yet together they may log one error, and it must name
  // the path.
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
  // The whole temporary folder has to go, not just the file in it.
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(Prefs::HasKey("Bond"));
  Prefs::Close();
  EXPECT_FALSE(fs::exists(fs::path(second).parent_path()));
}

// ---- the player's data is never written over ------------------------------------------------------

constexpr char kStore[] = R"({"version":1,"entries":{"Bond":{"type":"int","value":500}}})";

// One game run on a store: open, read "Bond", change it, close.
struct Played {
  bool canSave = false;
  bool closed = false;  // Close() said everything is on disk
  // Also the default passed to GetInt, so -1 after a run means that no "Bond" could be read.
  int bond = -1;
  int errors = 0;
  char firstError[256] = {};  // plain bytes: it comes back through a pipe from a child process
};

Played PlayOnce(const std::string& path) {
  LogCapture log;
  Played p;
  Prefs::Open(path);
  p.canSave = Prefs::CanSave();
  p.bond = Prefs::GetInt("Bond", -1);
  // Always a change, so Close has something to write: 500 becomes 501, and an unreadable store
  // goes from -1 to 0.
  Prefs::SetInt("Bond", p.bond + 1);
  // Closed before the errors are counted, so an error logged during the final flush is included.
  p.closed = Prefs::Close();
  p.errors = log.Count(LogLevel::Error);
  for (const auto& l : log.lines)
    if (l.level == LogLevel::Error) {
      // Copies at most 255 characters; the array starts zeroed, so the last byte remains a
      // terminator.
      l.text.copy(p.firstError, sizeof p.firstError - 1);
      break;
    }
  return p;
}

// Runs PlayOnce in a child process as an unprivileged user (root reads a mode-000 file anyway).
Played PlayOnceUnprivileged(const std::string& path) {
  int out[2];
  if (::pipe(out) != 0) return {};
  // The child must leave through _exit, or it would return into the test runner and go on with the
  // remaining tests as a second process.
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      const uid_t uid = nobody ? nobody->pw_uid : 65534;
      const gid_t gid = nobody ? nobody->pw_gid : 65534;
      // The group goes first, because a process that has given up root may no longer change it. On
      // failure the child exits without writing, and the parent keeps its -100 mark.
      if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(2);
    }
    Played p = PlayOnce(path);
    ::_exit(::write(out[1], &p, sizeof p) == static_cast<ssize_t>(sizeof p) ? 0 : 3);
  }
  ::close(out[1]);
  Played p;
  p.bond = -100;  // marks "the child said nothing"
  if (pid > 0) {
    // The parent has closed its own write end, so a child that dies silently gives a read of 0
    // instead of a hang. Played is small enough for a pipe to pass it in one piece; anything
    // shorter may have overwritten bond, so the mark is set again.
    if (::read(out[0], &p, sizeof p) != static_cast<ssize_t>(sizeof p)) p.bond = -100;
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  ::close(out[0]);
  return p;
}

// Another running game holding the store, in a child process, until this object goes.
class OtherGame {
 public:
  // Two pipes keep the processes in step. The child opens the store and sends 'y' or 'n' through
  // ready, then blocks on hold_ until the parent closes its end. The constructor waits for that
  // byte, so the store is already taken when it returns.
  explicit OtherGame(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(hold_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(hold_[1]);
      Log::SetStderrEnabled(false);
      Prefs::Open(path);
      char c = Prefs::CanSave() ? 'y' : 'n';
      if (::write(ready[1], &c, 1) != 1) ::_exit(3);
      // Ends when the last write end of hold_ is closed. The child closed its own copy beforehand;
      // with that still open it would wait for itself forever.
      while (::read(hold_[0], &c, 1) > 0) {
      }
      ::_exit(0);  // no flush: the store was only held
    }
    ::close(ready[1]);
    ::close(hold_[0]);
    char c = 0;
    holding_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
  }
  // Closing the pipe ends the child's loop, and waiting for its exit means the store is free again
  // once the destructor returns.
  ~OtherGame() {
    ::close(hold_[1]);
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
  }
  // A copy would close the same pipe end and wait for the same child a second time.
  OtherGame(const OtherGame&) = delete;
  OtherGame& operator=(const OtherGame&) = delete;
  bool holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  int hold_[2] = {-1, -1};
  bool holding_ = false;
};

enum class FileKind { Regular, Fifo, Socket, Folder, Link };

FileKind KindAt(const fs::path& p) {
  // symlink_status does not follow links, so a link is reported as a link and not as its target.
  // Whatever has no case of its own, a missing path included, comes back as Regular.
  switch (fs::symlink_status(p).type()) {
    case fs::file_type::fifo: return FileKind::Fifo;
    case fs::file_type::socket: return FileKind::Socket;
    case fs::file_type::directory: return FileKind::Folder;
    case fs::file_type::symlink: return FileKind::Link;
    default: return FileKind::Regular;
  }
}

bool MakeSocket(const fs::path& p) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string name = p.string();
  // sun_path is a short fixed array, so a long temporary folder name can make this fail; the
  // caller then reports that the fault could not be made.
  if (fd < 0 || name.size() >= sizeof addr.sun_path) return false;
  std::copy(name.begin(), name.end(), addr.sun_path);
  // bind is what creates the socket file, and the file stays after the descriptor is closed.
  const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

TEST_F(PrefsTest, PlayerDataIsNeverWrittenOver) {
  struct Case {
    const char* name;
    // Makes the fault at the store path; returns false when the machine cannot make it.
    std::function<bool(const fs::path& store)> make;
    bool unprivileged;  // the run happens as a user who cannot read what root can
    bool heldByOtherGame;
    bool saves;
    // Empty for runs that may save: an empty string is found in any text, so the search below
    // passes for them.
    const char* error;  // a part of the one error, when the store may not save
    int bond;  // what the run reads
    // What must hold afterwards: the original bytes, the special file, earlier set-aside copies.
    std::function<void(const fs::path& store)> check;
  };
  const Case cases[] = {
      {"unreadable file",
       [](const fs::path& store) {
         WriteText(store, kStore);
         // The unprivileged run may look inside the folders, but not into the file.
         fs::permissions(store.parent_path().parent_path(), fs::perms::others_exec, fs::perm_options::add);
         fs::permissions(store.parent_path(), fs::perms::all);
         fs::permissions(store, fs::perms::none);
         return true;
       },
       true, false, false, "cannot read", -1,
       [](const fs::path& store) {
         // Without root even the owner cannot read a mode-000 file, so read permission comes back
         // before the bytes are compared.
         fs::permissions(store, fs::perms::owner_read);
         EXPECT_EQ(ReadText(store), kStore);
       }},
      {"one bad record, an earlier copy set aside",
       [](const fs::path& store) {
         WriteText(store, R"({"version":1,"entries":{"Bond":{"type":"int","value":500},)"
                          R"("Pers":{"type":"string","value":7}}})");
         // Occupies the plain .corrupt name, so the new copy has to take .corrupt.1 and leave this
         // one alone.
         WriteText(store.string() + ".corrupt", "an earlier fault");
         return true;
       },
       false, false, true, "", 500,
       [](const fs::path& store) {
         EXPECT_EQ(ReadText(store.string() + ".corrupt"), "an earlier fault");
         EXPECT_EQ(ReadText(store.string() + ".corrupt.1"),
                   R"({"version":1,"entries":{"Bond":{"type":"int","value":500},)"
                   R"("Pers":{"type":"string","value":7}}})");
         Prefs::Open(store.string());
         EXPECT_EQ(Prefs::GetInt("Bond"), 501) << "the good record was kept and saved";
         EXPECT_FALSE(Prefs::HasKey("Pers"));
         Prefs::Close();
       }},
      {"symlink",
       [](const fs::path& store) {
         WriteText(store.parent_path() / "real.json", kStore);
         // The relative target resolves against the link's own folder, so it names the real.json
         // written above.
         fs::create_symlink("real.json", store);
         return true;
       },
       false, false, true, "", 500,
       [](const fs::path& store) {
         // A save that renamed its new file over the link would leave a regular file here and
         // real.json unchanged.
         ASSERT_EQ(KindAt(store), FileKind::Link);
         EXPECT_EQ(fs::read_symlink(store), "real.json");
         Prefs::Open((store.parent_path() / "real.json").string());
         EXPECT_EQ(Prefs::GetInt("Bond"), 501) << "written through to the target";
         Prefs::Close();
       }},
      {"FIFO", [](const fs::path& store) { return ::mkfifo(store.c_str(), 0600) == 0; }, false, false, false,
       "is a FIFO", -1, [](const fs::path& store) { EXPECT_EQ(KindAt(store), FileKind::Fifo); }},
      {"socket", [](const fs::path& store) { return MakeSocket(store); }, false, false, false, "is a socket", -1,
       [](const fs::path& store) { EXPECT_EQ(KindAt(store), FileKind::Socket); }},
      {"folder",
       [](const fs::path& store) {
         fs::create_directory(store);
         // A file inside the folder shows afterwards that the folder was neither emptied nor
         // replaced.
         WriteText(store / "inside", "kept");
         return true;
       },
       false, false, false, "is a folder", -1,
       [](const fs::path& store) {
         ASSERT_EQ(KindAt(store), FileKind::Folder);
         EXPECT_EQ(ReadText(store / "inside"), "kept");
       }},
      {"a second game on the store",
       [](const fs::path& store) {
         WriteText(store, kStore);
         return true;
       },
       false, true, false, "in use by another running game", 500,  // the progress is still shown
       [](const fs::path& store) { EXPECT_EQ(ReadText(store), kStore); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder per case keeps lock files and set-aside copies from one case out of the next.
    const fs::path folder = dir_ / c.name;
    fs::create_directory(folder);
    const fs::path store = folder / "prefs.json";
    if (!c.make(store)) {
      ADD_FAILURE() << "cannot make the fault";
      continue;
    }
    // Optional, so the second process exists just for the case that asks for it and can be ended
    // before the object leaves scope.
    std::optional<OtherGame> other;
    if (c.heldByOtherGame) {
      other.emplace(store.string());
      ASSERT_TRUE(other->holding());
    }
    const Played p = c.unprivileged ? PlayOnceUnprivileged(store.string()) : PlayOnce(store.string());
    // Ends the other game before the check, which then looks at the file with nobody holding it.
    other.reset();
    EXPECT_EQ(p.canSave, c.saves);
    EXPECT_EQ(p.closed, c.saves) << "a run that could not save says so";
    EXPECT_EQ(p.errors, c.saves ? 0 : 1) << "one clear error";
    EXPECT_NE(std::string(p.firstError).find(c.error), std::string::npos) << p.firstError;
    // The second-game row expects 500 here although it cannot save: reading works without the
    // lock, writing does not.
    EXPECT_EQ(p.bond, c.bond);
    c.check(store);
  }
}

TEST_F(PrefsTest, TheStoreFlushesAtSceneChangeAndShutdownWithoutAnExplicitSave) {
  Engine engine;
  engine.RegisterScene(0, "A", [](Scene&) {});
  engine.RegisterScene(1, "B", [](Scene&) {});
  ASSERT_TRUE(engine.LoadSceneNow(0));
  // Opened after the first scene is loaded, so that load cannot be the cause of a write seen
  // later.
  Prefs::Open(path_);
  Prefs::SetInt("Bond", 1);
  engine.Step(1.0f / 60.0f);
  EXPECT_FALSE(fs::exists(path_)) << "a frame alone does not write";
  // The file is expected only after the following Step, which carries out the requested scene
  // change and flushes the store.
  engine.RequestLoad(1);
  engine.Step(1.0f / 60.0f);
  ASSERT_TRUE(fs::exists(path_));
  EXPECT_NE(ReadText(path_).find("\"Bond\""), std::string::npos);
  // Makes the store dirty again after the scene flush, so "Tutor" can reach the file only through
  // Shutdown.
  Prefs::SetInt("Tutor", 1);
  engine.Shutdown();
  EXPECT_NE(ReadText(path_).find("\"Tutor\""), std::string::npos);
  EXPECT_FALSE(Prefs::IsDirty());
}

}  // namespace
}  // namespace dl
