#include "engine/platform/Prefs.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"

namespace dl {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kFileVersion = 1;
// Prefs are a few hundred bytes; anything this big is not ours.
constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

struct PrefsState {
  std::map<std::string, PrefValue, std::less<>> entries;
  std::string path;
  std::string tempDir;  // set when the store was made by OpenTemporary()
  bool dirty = false;
  bool crashBeforeRename = false;
};

// The documented static store.
PrefsState& State() {
  static PrefsState s;
  return s;
}

std::string ErrnoText(int err) { return std::strerror(err); }

std::string TempPrefix(const std::string& path) { return fs::path(path).filename().string() + ".tmp-"; }

fs::path FolderOf(const std::string& path) {
  fs::path dir = fs::path(path).parent_path();
  return dir.empty() ? fs::path(".") : dir;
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

bool WriteFile(PrefsState& s) {
  const std::string text = Serialise(s);
  const fs::path dir = FolderOf(s.path);
  std::error_code ec;
  fs::create_directories(dir, ec);

  std::string tmp = (dir / (TempPrefix(s.path) + "XXXXXX")).string();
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
  if (::rename(tmp.c_str(), s.path.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    Log::Error("Prefs: cannot replace " + s.path + " (" + ErrnoText(err) + "); the prefs were not saved");
    return false;
  }
  SyncFolder(dir);
  return true;
}

// ---- reading ---------------------------------------------------------------------------------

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

// Fills entries from a parsed document; on a bad shape returns false with the reason.
bool ReadDocument(const Json& root, std::map<std::string, PrefValue, std::less<>>& entries, std::string& why) {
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
    const std::string& key = it.key();
    const Json& e = it.value();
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
      entries[key] = static_cast<int>(value->get<std::int64_t>());
    } else if (t == "float") {
      float f = 0;
      if (!ReadFloat(*value, f)) {
        why = "entry \"" + key + "\" is not a float";
        return false;
      }
      entries[key] = f;
    } else if (t == "string") {
      if (!value->is_string()) {
        why = "entry \"" + key + "\" is not a string";
        return false;
      }
      entries[key] = value->get<std::string>();
    } else {
      why = "entry \"" + key + "\" has the unknown type \"" + t + "\"";
      return false;
    }
  }
  return true;
}

void MoveAside(const std::string& path, const std::string& why) {
  std::string aside = path + ".corrupt";
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    Log::Warning("Prefs: " + path + " is corrupt (" + why + ") and could not be moved aside (" +
                 ErrnoText(errno) + "); starting an empty store, the next save replaces it");
    return;
  }
  Log::Warning("Prefs: " + path + " is corrupt (" + why + "); moved it to " + aside +
               " and started an empty store");
}

void RemoveStaleTemporaries(const std::string& path) {
  const std::string prefix = TempPrefix(path);
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code rm;
      fs::remove(it->path(), rm);
    }
  }
}

void Load(PrefsState& s) {
  s.entries.clear();
  s.dirty = false;
  RemoveStaleTemporaries(s.path);
  std::error_code ec;
  fs::file_status status = fs::status(s.path, ec);
  if (status.type() == fs::file_type::not_found) {
    Log::Info("Prefs: no file at " + s.path + " yet; starting an empty store");
    return;
  }
  if (ec || status.type() != fs::file_type::regular) {
    Log::Warning("Prefs: " + s.path + " is not a readable file; starting an empty store");
    return;
  }
  std::uintmax_t size = fs::file_size(s.path, ec);
  if (ec) {
    Log::Warning("Prefs: cannot read " + s.path + " (" + ec.message() + "); starting an empty store");
    return;
  }
  if (size > kMaxFileBytes) {
    MoveAside(s.path, "larger than " + std::to_string(kMaxFileBytes) + " bytes");
    return;
  }
  std::string text(static_cast<size_t>(size), '\0');
  std::ifstream in(s.path, std::ios::binary);
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    Log::Warning("Prefs: cannot read " + s.path + "; starting an empty store");
    return;
  }
  Json root = Json::parse(text, nullptr, false);
  std::string why;
  std::map<std::string, PrefValue, std::less<>> loaded;
  if (root.is_discarded()) why = "not valid JSON: cut short or garbage";
  else if (!ReadDocument(root, loaded, why)) loaded.clear();
  if (!why.empty()) {
    MoveAside(s.path, why);
    return;
  }
  s.entries = std::move(loaded);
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
}

template <typename T>
const T* Find(std::string_view key) {
  PrefsState& s = State();
  auto it = s.entries.find(key);
  return it == s.entries.end() ? nullptr : std::get_if<T>(&it->second);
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
}

void Prefs::DeleteAll() {
  PrefsState& s = State();
  if (s.entries.empty()) return;
  s.entries.clear();
  s.dirty = true;
}

bool Prefs::Save() {
  PrefsState& s = State();
  if (s.path.empty()) return true;  // memory only: nothing to write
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
    s.entries.clear();
    return;
  }
  s.path = path;
  try {
    Load(s);
  } catch (const std::exception& e) {
    // Parsing is non-throwing; this is only the file system or memory giving way.
    s.entries.clear();
    Log::Warning(std::string("Prefs: cannot load ") + path + " (" + e.what() + "); starting an empty store");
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

void Prefs::Close() {
  PrefsState& s = State();
  if (!s.tempDir.empty()) {
    std::error_code ec;
    fs::remove_all(s.tempDir, ec);
  } else {
    SaveIfDirty();
  }
  s.entries.clear();
  s.path.clear();
  s.tempDir.clear();
  s.dirty = false;
  s.crashBeforeRename = false;
}

bool Prefs::IsDirty() { return State().dirty; }
bool Prefs::IsOpen() { return !State().path.empty(); }
const std::string& Prefs::FilePath() { return State().path; }

std::vector<std::pair<std::string, PrefValue>> Prefs::Entries() {
  const PrefsState& s = State();
  return {s.entries.begin(), s.entries.end()};
}

void Prefs::SimulateCrashBeforeRenameForTest() { State().crashBeforeRename = true; }

}  // namespace dl
