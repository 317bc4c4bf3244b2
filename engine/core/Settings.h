// Build and machine settings: a text file of `key = value` lines plus environment overrides.
//  - The file: one setting a line; '#' starts a comment line; blank lines are skipped; a line without '='
//    or with an empty key is logged (by line number only) and skipped. Keys and values are trimmed; a value
//    may itself contain '=' or '#'. A later line for the same key wins.
//  - The environment beats the file and Set(): key "ads.appKey" is read from DUSTLINE_ADS_APPKEY
//    (upper-cased, '.' and '-' become '_'), looked up at each Get so a test may change it.
//  - A value that does not parse as the asked type gives the default and a warning.
//  - Values of keys whose name contains "key", "secret", "password" or "token" (any case) are never logged.
// A static service; Load() replaces what an earlier Load() or Set() stored.
#pragma once

#include <string>
#include <string_view>

namespace dl {

class Settings {
 public:
  /// Reads the file. A missing file is not an error: an info line, and every Get gives its default.
  /// Returns false when the file exists but cannot be read.
  static bool Load(const std::string& path);
  static std::string GetString(std::string_view key, std::string_view def = {});
  static int GetInt(std::string_view key, int def = 0);
  static float GetFloat(std::string_view key, float def = 0.0f);
  /// "1", "true", "yes", "on" are true; "0", "false", "no", "off" are false (any case).
  static bool GetBool(std::string_view key, bool def = false);
  /// True when the file, Set() or the environment gives the key a value.
  static bool Has(std::string_view key);
  /// Stores a value as if it came from the file (tests, the runner).
  static void Set(std::string_view key, std::string_view value);
  /// Forgets every stored value (the environment still applies).
  static void Clear();
  /// The environment variable that overrides a key: "ads.appKey" -> "DUSTLINE_ADS_APPKEY".
  static std::string EnvName(std::string_view key);
  /// True for keys whose values must stay out of the log.
  static bool IsSecretKey(std::string_view key);
};

}  // namespace dl
