// The persistent key-value store (int, float, string) game code saves progress and options in.
//  - Reads and writes are in memory; setters only mark the store dirty. The file is written by Save(),
//    by SaveIfDirty() and by Close(). The store flushes itself when a scene unloads (every scene change
//    and engine shutdown): it registers a small engine system with the current engine on Open() and on
//    every change, so the scene layer never needs to know about it.
//  - Before Open() the store lives in memory only and nothing touches the disk.
//  - One JSON file, written atomically: a temporary file in the same folder, fsync, rename over the target,
//    fsync of the folder. A crash at any point leaves either the old or the new complete file.
//  - A store path that is a symlink is followed: the link stays, its target is read and replaced.
//  - One game per store: Open() takes an exclusive lock (flock on "<file>.lock" beside the file).
//  - The player's data is never written over. The store refuses to save for the whole run - one error
//    line, the game goes on in memory, Save() returns false and so does Close() - when the file exists but
//    cannot be read, is not a regular file (FIFO, device, socket, folder; it is never touched), is locked
//    by another running game (its entries are still read), or is corrupt and cannot be set aside.
//  - A corrupt file (cut short, garbage, wrong top-level shape) is logged as a warning naming it, moved
//    aside and replaced by an empty store. A file with bad records (wrong shape, type or range) keeps its
//    good records; a copy of it is set aside, and the next flush rewrites it without the bad ones.
//    Set-aside copies are numbered ("<file>.corrupt", "<file>.corrupt.1", ...): none is ever replaced.
//  - A key read under another type gives the default, with one warning per key.
//  - Floats round-trip bit for bit.
// A static service; not thread-safe (main thread only).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dl {

/// One stored value: int, float or string.
using PrefValue = std::variant<int, float, std::string>;

class Prefs {
 public:
  static int GetInt(std::string_view key, int def = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float def = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view def = {});
  static void SetString(std::string_view key, std::string_view value);
  /// True for a key of any type.
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// Writes the file now (when one is open). False when the write failed or the store may not save this run;
  /// the store stays dirty then.
  static bool Save();

  // ---- engine side ----
  /// Closes any open store, then loads path (a missing file gives an empty store). Entries set before
  /// are dropped: the file is the truth.
  static void Open(const std::string& path);
  /// Opens a fresh store in a new temporary folder (tests, the headless runner's default). Closing it
  /// deletes the folder. Returns the file path.
  static std::string OpenTemporary();
  /// Flushes if dirty, releases the lock, then returns to an empty in-memory store. False when this run's
  /// prefs are not on disk: the flush failed, or the store was refused saving at Open() (see above).
  static bool Close();
  /// Writes only when something changed since the last write.
  static bool SaveIfDirty();
  static bool IsDirty();
  static bool IsOpen();
  /// False while the open store refuses to save (unreadable, special file, locked by another game, ...).
  static bool CanSave();
  /// The open file, or "" before Open().
  static const std::string& FilePath();
  /// Every entry, sorted by key.
  static std::vector<std::pair<std::string, PrefValue>> Entries();

  /// Test hook: the next write stops after the temporary file is complete and synced, before the rename,
  /// as a crash there would (the temporary file is left behind). That Save() returns false.
  static void SimulateCrashBeforeRenameForTest();
};

/// "int", "float" or "string".
const char* PrefTypeName(const PrefValue& v);

}  // namespace dl
