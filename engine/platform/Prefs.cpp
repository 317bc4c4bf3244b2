#include "engine/platform/Prefs.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace dl {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using EntryMap = std::map<std::string, PrefValue, std::less<>>;

constexpr int kFileVersion = 1;
// Prefs are a few hundred bytes; anything this big is not ours.
constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;
constexpr int kMaxLinkHops = 40;
constexpr int kMaxAsideCopies = 1000;

struct PrefsState {
  EntryMap entries;
  std::string path;      // as given to Open()
  std::string target;    // the file read and replaced: path with its symlinks followed
  std::string tempDir;   // set when the store was made by OpenTemporary()
  std::string refusal;   // why this run may not save; empty when it may
  int lockFd = -1;
  bool dirty = false;
  bool crashBeforeRename = false;
  std::set<std::string, std::less<>> mismatchLogged;
};

// The documented static store.
PrefsState& State() {
  static PrefsState s;
  return s;
}

// Flushes the store when a scene unloads (scene change, engine shutdown).
class PrefsFlushSystem final : public EngineSystem {
 public:
  void OnSceneUnloading() override { Prefs::SaveIfDirty(); }
};

void TieToCurrentEngine() {
  if (Engine* e = Engine::TryCurrent()) e->System<PrefsFlushSystem>();
}

std::string ErrnoText(int err) { return std::strerror(err); }

std::string TempPrefix(const std::string& path) { return fs::path(path).filename().string() + ".tmp-"; }

fs::path FolderOf(const std::string& path) {
  fs::path dir = fs::path(path).parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

// The run goes on in memory; nothing of the player's file is touched from here on.
void Refuse(PrefsState& s, const std::string& why) {
  s.refusal = why;
  Log::Error("Prefs: " + why + "; this run keeps its prefs in memory and does not save them");
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems refuse fsync on a folder; the rename itself has still happened.
  (void)::fsync(fd);
  ::close(fd);
}

// ---- opening ---------------------------------------------------------------------------------

// Follows symlinks, so a save replaces the link's target rather than the link. A dangling link gives its
// (missing) target, which the first save creates.
bool ResolveTarget(const std::string& path, std::string& target, std::string& why) {
  fs::path p = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = p.string();
      return true;
    }
    std::error_code ec;
    fs::path next = fs::read_symlink(p, ec);
    if (ec) {
      why = "cannot follow the symlink " + p.string() + " (" + ec.message() + ")";
      return false;
    }
    p = next.is_absolute() ? next : FolderOf(p.string()) / next;
  }
  why = path + " has too many levels of symlinks";
  return false;
}

enum class LockResult { Held, Busy, Unavailable };

// One game per store: a second one would write its own older view over the first one's saves.
LockResult Lock(PrefsState& s) {
  std::error_code ec;
  fs::create_directories(FolderOf(s.target), ec);
  const std::string lockPath = s.target + ".lock";
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    Log::Warning("Prefs: cannot create the lock file " + lockPath + " (" + ErrnoText(errno) +
                 "); a second game on " + s.path + " would not be noticed");
    return LockResult::Unavailable;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EINTR) continue;
    ::close(fd);
    if (err == EWOULDBLOCK) return LockResult::Busy;
    Log::Warning("Prefs: cannot lock " + lockPath + " (" + ErrnoText(err) + "); a second game on " + s.path +
                 " would not be noticed");
    return LockResult::Unavailable;
  }
  s.lockFd = fd;
  return LockResult::Held;
}

void Unlock(PrefsState& s) {
  if (s.lockFd >= 0) ::close(s.lockFd);  // closing releases the flock
  s.lockFd = -1;
}

void RemoveStaleTemporaries(const std::string& target) {
  const std::string prefix = TempPrefix(target);
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code rm;
      fs::remove(it->path(), rm);
    }
  }
}

enum class ReadResult { Read, TooBig, Failed };

// Reads a regular file whole. O_NONBLOCK and O_NOFOLLOW: what was checked before cannot turn into a FIFO
// that hangs the game or a link that leads elsewhere.
ReadResult ReadWhole(const std::string& target, std::string& text, std::string& why) {
  int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    why = ErrnoText(errno);
    return ReadResult::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    ::close(fd);
    return ReadResult::Failed;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
    ::close(fd);
    return ReadResult::TooBig;
  }
  text.clear();
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = ErrnoText(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > kMaxFileBytes) {
      ::close(fd);
      return ReadResult::TooBig;
    }
  }
  ::close(fd);
  return ReadResult::Read;
}

// Places a copy of the file at the first free "<file>.corrupt", "<file>.corrupt.1", ..., never replacing an
// earlier copy. With removeOriginal the file is moved there instead (a hard link, then the old name goes);
// bytes, when given, are what was read, for file systems without hard links.
bool SetAside(const std::string& target, const std::string* bytes, bool removeOriginal, std::string& aside,
              std::string& why) {
  for (int n = 0; n < kMaxAsideCopies; ++n) {
    aside = target + ".corrupt" + (n == 0 ? std::string() : "." + std::to_string(n));
    if (removeOriginal) {
      if (::link(target.c_str(), aside.c_str()) == 0) {
        ::unlink(target.c_str());
        SyncFolder(FolderOf(target));
        return true;
      }
      if (errno == EEXIST) continue;
      if (!bytes) {
        why = ErrnoText(errno);
        return false;
      }
    }
    int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      why = ErrnoText(errno);
      return false;
    }
    bool ok = bytes && WriteAll(fd, *bytes) && ::fsync(fd) == 0;
    const int err = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
      ::unlink(aside.c_str());
      why = ErrnoText(err);
      return false;
    }
    if (removeOriginal) ::unlink(target.c_str());
    SyncFolder(FolderOf(target));
    return true;
  }
  why = "there are already " + std::to_string(kMaxAsideCopies) + " set-aside copies beside it";
  return false;
}

// ---- records ---------------------------------------------------------------------------------

// Reads a JSON number that must fit the float type; false for anything else.
bool ReadFloat(const Json& v, float& out) {
  if (v.is_string()) {
    const std::string& t = v.get_ref<const std::string&>();
    if (t == "NaN") out = std::numeric_limits<float>::quiet_NaN();
    else if (t == "Infinity") out = std::numeric_limits<float>::infinity();
    else if (t == "-Infinity") out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
  }
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

// One record; false with the reason when it is not a well-formed int, float or string.
bool ReadEntry(const std::string& key, const Json& e, PrefValue& out, std::string& why) {
  auto type = e.is_object() ? e.find("type") : e.end();
  auto value = e.is_object() ? e.find("value") : e.end();
  if (!e.is_object() || type == e.end() || value == e.end() || !type->is_string()) {
    why = "entry \"" + key + "\" has no type and value";
    return false;
  }
  const std::string& t = type->get_ref<const std::string&>();
  if (t == "int") {
    if (!value->is_number_integer()) {
      why = "entry \"" + key + "\" is not an int";
      return false;
    }
    bool fits = value->is_number_unsigned()
                    ? value->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                    : (value->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                       value->get<std::int64_t>() <= std::numeric_limits<int>::max());
    if (!fits) {
      why = "entry \"" + key + "\" is out of the int range";
      return false;
    }
    out = static_cast<int>(value->get<std::int64_t>());
  } else if (t == "float") {
    float f = 0;
    if (!ReadFloat(*value, f)) {
      why = "entry \"" + key + "\" is not a float";
      return false;
    }
    out = f;
  } else if (t == "string") {
    if (!value->is_string()) {
      why = "entry \"" + key + "\" is not a string";
      return false;
    }
    out = value->get<std::string>();
  } else {
    why = "entry \"" + key + "\" has the unknown type \"" + t + "\"";
    return false;
  }
  return true;
}

// False (with the reason) when the document as a whole is not ours. Otherwise fills entries with the good
// records and names the bad ones in bad.
bool ReadDocument(const Json& root, EntryMap& entries, std::string& why, std::vector<std::string>& bad) {
  if (!root.is_object()) {
    why = "the top level is not an object";
    return false;
  }
  auto version = root.find("version");
  if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() != kFileVersion) {
    why = "missing or unsupported version";
    return false;
  }
  auto list = root.find("entries");
  if (list == root.end() || !list->is_object()) {
    why = "\"entries\" is missing or not an object";
    return false;
  }
  for (auto it = list->begin(); it != list->end(); ++it) {
    PrefValue v;
    std::string reason;
    if (ReadEntry(it.key(), it.value(), v, reason)) entries[it.key()] = std::move(v);
    else bad.push_back(std::move(reason));
  }
  return true;
}

std::string JoinReasons(const std::vector<std::string>& reasons) {
  constexpr size_t kNamed = 3;  // a file of a thousand bad records needs no thousand-item line
  std::string out;
  for (size_t i = 0; i < reasons.size() && i < kNamed; ++i) out += (i ? "; " : "") + reasons[i];
  if (reasons.size() > kNamed) out += "; and " + std::to_string(reasons.size() - kNamed) + " more";
  return out;
}

// Loads the target. mayWrite is false when another game holds the store: then it is only read, and nothing
// beside it (leftover temporaries, set-aside copies) is touched.
void Load(PrefsState& s, bool mayWrite) {
  std::string text, why;
  switch (ReadWhole(s.target, text, why)) {
    case ReadResult::Read: break;
    case ReadResult::Failed:
      if (mayWrite) Refuse(s, "cannot read " + s.path + " (" + why + "); it is left as it is");
      return;
    case ReadResult::TooBig: {
      const std::string size = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
      std::string aside;
      if (!mayWrite) return;
      if (SetAside(s.target, nullptr, true, aside, why))
        Log::Warning("Prefs: " + s.path + " is " + size + "; moved it to " + aside + " and started an empty store");
      else Refuse(s, s.path + " is " + size + " and could not be moved aside (" + why + ")");
      return;
    }
  }
  Json root = Json::parse(text, nullptr, false);
  EntryMap loaded;
  std::vector<std::string> bad;
  if (root.is_discarded()) why = "not valid JSON: cut short or garbage";
  else if (!ReadDocument(root, loaded, why, bad)) loaded.clear();
  if (!why.empty()) {
    if (!mayWrite) {
      Log::Warning("Prefs: " + s.path + " is corrupt (" + why + "); read nothing from it");
      return;
    }
    std::string aside, err;
    if (SetAside(s.target, &text, true, aside, err))
      Log::Warning("Prefs: " + s.path + " is corrupt (" + why + "); moved it to " + aside + " and started an empty store");
    else Refuse(s, s.path + " is corrupt (" + why + ") and could not be moved aside (" + err + ")");
    return;
  }
  s.entries = std::move(loaded);
  if (bad.empty()) return;
  const std::string counts = std::to_string(bad.size()) + " bad record(s) (" + JoinReasons(bad) + "); kept the " +
                             std::to_string(s.entries.size()) + " good one(s)";
  if (!mayWrite) {
    Log::Warning("Prefs: " + s.path + " has " + counts);
    return;
  }
  std::string aside, err;
  if (SetAside(s.target, &text, false, aside, err)) {
    Log::Warning("Prefs: " + s.path + " has " + counts + "; the file as it was is kept at " + aside);
    s.dirty = true;  // the next flush writes the good records back, so the next start finds a clean file
  } else {
    Refuse(s, s.path + " has " + counts + ", and no copy could be set aside (" + err + ")");
  }
}

void OpenStore(PrefsState& s) {
  std::string why;
  if (!ResolveTarget(s.path, s.target, why)) {
    s.target.clear();
    Refuse(s, why);
    return;
  }
  struct stat st {};
  const bool exists = ::lstat(s.target.c_str(), &st) == 0;
  const int err = exists ? 0 : errno;
  if (!exists && err != ENOENT) {
    Refuse(s, "cannot look at " + s.path + " (" + ErrnoText(err) + "); it is left as it is");
    return;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // Not even opened: reading a FIFO would hang and a device may act on being opened.
    Refuse(s, s.path + " is " + KindOf(st.st_mode) + ", not a prefs file; it is left alone");
    return;
  }
  const LockResult lock = Lock(s);
  if (lock == LockResult::Busy) {
    Refuse(s, s.path + " is in use by another running game (close it to keep this run's progress)");
    if (exists) Load(s, false);
    return;
  }
  RemoveStaleTemporaries(s.target);
  // Looked at again under the lock: only now is the answer the store's own.
  if (::lstat(s.target.c_str(), &st) != 0 && errno == ENOENT) {
    Log::Info("Prefs: no file at " + s.path + " yet; starting an empty store");
    return;
  }
  Load(s, true);
}

// ---- writing ---------------------------------------------------------------------------------

Json FloatJson(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f < 0 ? "-Infinity" : "Infinity";
  // A double holds the float exactly, so reading it back and narrowing gives the same bits.
  return static_cast<double>(f);
}

std::string Serialise(const PrefsState& s) {
  Json entries = Json::object();
  for (const auto& [key, value] : s.entries) {
    Json e = Json::object();
    e["type"] = PrefTypeName(value);
    if (const int* i = std::get_if<int>(&value)) e["value"] = *i;
    else if (const float* f = std::get_if<float>(&value)) e["value"] = FloatJson(*f);
    else e["value"] = std::get<std::string>(value);
    entries[key] = std::move(e);
  }
  Json root = Json::object();
  root["version"] = kFileVersion;
  root["entries"] = std::move(entries);
  // Invalid UTF-8 in a key or string is replaced rather than thrown on.
  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool WriteFile(PrefsState& s) {
  const std::string text = Serialise(s);
  const fs::path dir = FolderOf(s.target);
  std::error_code ec;
  fs::create_directories(dir, ec);

  std::string tmp = (dir / (TempPrefix(s.target) + "XXXXXX")).string();
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    Log::Error("Prefs: cannot create a temporary file next to " + s.path + " (" + ErrnoText(errno) +
               "); the prefs were not saved");
    return false;
  }
  bool ok = WriteAll(fd, text);
  int err = errno;
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    Log::Error("Prefs: writing " + tmp + " failed (" + ErrnoText(err) + "); the prefs were not saved");
    return false;
  }
  if (s.crashBeforeRename) {
    s.crashBeforeRename = false;
    Log::Warning("Prefs: simulated crash before replacing " + s.path + "; " + tmp + " is left behind");
    return false;
  }
  // Whatever took the file's place since it was opened is left alone.
  struct stat st {};
  if (::lstat(s.target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    ::unlink(tmp.c_str());
    Log::Error("Prefs: " + s.path + " is now " + KindOf(st.st_mode) + "; it is left alone and the prefs were not saved");
    return false;
  }
  if (::rename(tmp.c_str(), s.target.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    Log::Error("Prefs: cannot replace " + s.path + " (" + ErrnoText(err) + "); the prefs were not saved");
    return false;
  }
  SyncFolder(dir);
  return true;
}

template <typename T>
bool SameValue(const PrefValue& v, const T& x) {
  const T* cur = std::get_if<T>(&v);
  if (!cur) return false;
  if constexpr (std::is_same_v<T, float>) {
    return std::bit_cast<std::uint32_t>(*cur) == std::bit_cast<std::uint32_t>(x);
  } else {
    return *cur == x;
  }
}

template <typename T>
void Put(std::string_view key, T value) {
  PrefsState& s = State();
  auto it = s.entries.find(key);
  if (it != s.entries.end()) {
    if (SameValue(it->second, value)) return;
    it->second = std::move(value);
  } else {
    s.entries.emplace(std::string(key), std::move(value));
  }
  s.dirty = true;
  TieToCurrentEngine();
}

template <typename T>
const char* TypeNameOf() {
  if constexpr (std::is_same_v<T, int>) return "int";
  else if constexpr (std::is_same_v<T, float>) return "float";
  else return "string";
}

template <typename T>
const T* Find(std::string_view key) {
  PrefsState& s = State();
  auto it = s.entries.find(key);
  if (it == s.entries.end()) return nullptr;
  const T* v = std::get_if<T>(&it->second);
  if (!v && s.mismatchLogged.insert(std::string(key)).second) {
    Log::Warning("Prefs: \"" + std::string(key) + "\" holds a value of type " + PrefTypeName(it->second) +
                 " but was read as " + TypeNameOf<T>() + "; the default is given");
  }
  return v;
}

}  // namespace

const char* PrefTypeName(const PrefValue& v) {
  switch (v.index()) {
    case 0: return "int";
    case 1: return "float";
    default: return "string";
  }
}

int Prefs::GetInt(std::string_view key, int def) {
  const int* v = Find<int>(key);
  return v ? *v : def;
}
void Prefs::SetInt(std::string_view key, int value) { Put(key, value); }

float Prefs::GetFloat(std::string_view key, float def) {
  const float* v = Find<float>(key);
  return v ? *v : def;
}
void Prefs::SetFloat(std::string_view key, float value) { Put(key, value); }

std::string Prefs::GetString(std::string_view key, std::string_view def) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(def);
}
void Prefs::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) {
  PrefsState& s = State();
  return s.entries.find(key) != s.entries.end();
}

void Prefs::DeleteKey(std::string_view key) {
  PrefsState& s = State();
  auto it = s.entries.find(key);
  if (it == s.entries.end()) return;
  s.entries.erase(it);
  s.dirty = true;
  TieToCurrentEngine();
}

void Prefs::DeleteAll() {
  PrefsState& s = State();
  if (s.entries.empty()) return;
  s.entries.clear();
  s.dirty = true;
  TieToCurrentEngine();
}

bool Prefs::Save() {
  PrefsState& s = State();
  if (s.path.empty()) return true;  // memory only: nothing to write
  if (!s.refusal.empty()) return false;  // said once, at Open()
  bool ok = false;
  try {
    ok = WriteFile(s);
  } catch (const std::exception& e) {
    Log::Error(std::string("Prefs: saving ") + s.path + " failed (" + e.what() + ")");
    ok = false;
  }
  if (ok) s.dirty = false;
  return ok;
}

bool Prefs::SaveIfDirty() {
  PrefsState& s = State();
  if (!s.dirty || s.path.empty()) return true;
  return Save();
}

void Prefs::Open(const std::string& path) {
  Close();
  PrefsState& s = State();
  if (path.empty()) {
    Log::Warning("Prefs: Open was given an empty path; the store stays in memory");
    return;
  }
  s.path = path;
  TieToCurrentEngine();
  try {
    OpenStore(s);
  } catch (const std::exception& e) {
    // Parsing is non-throwing; this is only the file system or memory giving way.
    s.entries.clear();
    Refuse(s, std::string("cannot load ") + path + " (" + e.what() + ")");
  }
}

std::string Prefs::OpenTemporary() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string dir = (base / "dustline-prefs-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    Log::Error("Prefs: cannot create a temporary folder in " + base.string() + " (" + ErrnoText(errno) +
               "); the store stays in memory");
    Close();
    return {};
  }
  std::string path = (fs::path(dir) / "prefs.json").string();
  Open(path);
  State().tempDir = dir;
  return path;
}

bool Prefs::Close() {
  PrefsState& s = State();
  bool saved = true;
  if (!s.tempDir.empty()) {
    std::error_code ec;
    fs::remove_all(s.tempDir, ec);
  } else if (!s.path.empty()) {
    saved = SaveIfDirty() && s.refusal.empty();
  }
  Unlock(s);
  s.entries.clear();
  s.path.clear();
  s.target.clear();
  s.tempDir.clear();
  s.refusal.clear();
  s.mismatchLogged.clear();
  s.dirty = false;
  s.crashBeforeRename = false;
  return saved;
}

bool Prefs::IsDirty() { return State().dirty; }
bool Prefs::IsOpen() { return !State().path.empty(); }
bool Prefs::CanSave() { return State().refusal.empty(); }
const std::string& Prefs::FilePath() { return State().path; }

std::vector<std::pair<std::string, PrefValue>> Prefs::Entries() {
  const PrefsState& s = State();
  return {s.entries.begin(), s.entries.end()};
}

void Prefs::SimulateCrashBeforeRenameForTest() { State().crashBeforeRename = true; }

}  // namespace dl
