/*
 * Answers typed lookups from a process-wide map of strings that Load and Set fill. Each getter
 * goes through Lookup, which tries the environment first and the map second, then parses the text
 * at that moment; nothing parsed is cached. Text that does not parse is reported by WarnBad, which
 * hides the values of secret keys, and the caller's default is returned. The map has no lock, so
 * loading or setting must not overlap with reads on another thread.
 */
#include "engine/core/Settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace dl {

namespace {

// The documented static store of values from the file and Set().
std::map<std::string, std::string, std::less<>>& Values() {
  // std::less<> lets find() take a string_view without building a string for each lookup.
  static std::map<std::string, std::string, std::less<>> values;
  return values;
}

std::string_view Trim(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  size_t b = s.find_first_not_of(ws);
  // Blank text must stop here, because substr would throw on npos.
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

// Text for a value in a log line: quoted, or hidden for secret keys.
std::string Shown(std::string_view key, std::string_view value) {
  if (Settings::IsSecretKey(key)) return "(hidden)";
  return "\"" + std::string(value) + "\"";
}

bool Lookup(std::string_view key, std::string& out) {
  std::string env = Settings::EnvName(key);
  // A variable that is set but empty still wins over the map; a number getter then warns and gives
  // its default.
  if (const char* v = std::getenv(env.c_str())) {
    out = v;
    return true;
  }
  auto& values = Values();
  auto it = values.find(key);
  if (it == values.end()) return false;
  out = it->second;
  return true;
}

void WarnBad(std::string_view key, std::string_view value, std::string_view type, std::string_view def) {
  Log::Warning("Settings: \"" + std::string(key) + "\" = " + Shown(key, value) + " is not " + std::string(type) +
               "; using the default " + std::string(def));
}

}  // namespace

bool Settings::Load(const std::string& path) {
  // Cleared before the file is looked at, so a missing file also drops earlier values.
  Values().clear();
  std::error_code ec;
  bool exists = std::filesystem::exists(path, ec);
  if (!exists && !ec) {
    Log::Info("Settings: no file at " + path + "; using defaults");
    return true;
  }
  std::ifstream in;
  if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
  if (!in) {
    Log::Warning("Settings: cannot read " + path + "; using defaults");
    return false;
  }
  std::string line;
  int number = 0, count = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string_view s = Trim(line);
    // The mark is not whitespace, so it would otherwise become part of the first key. Trimming
    // again removes blanks that follow it.
    if (number == 1 && s.substr(0, 3) == "\xEF\xBB\xBF") s = Trim(s.substr(3));  // UTF-8 byte order mark
    if (s.empty() || s.front() == '#') continue;
    size_t eq = s.find('=');
    // A missing '=' gives an empty key too, so one test below covers both bad forms.
    std::string_view key = eq == std::string_view::npos ? std::string_view() : Trim(s.substr(0, eq));
    if (key.empty()) {
      // The line itself may hold a secret, so only its number is logged.
      Log::Warning("Settings: " + path + " line " + std::to_string(number) +
                   " is not `key = value`; skipped");
      continue;
    }
    // Splitting at the first '=' turns a=b=c into key a with value b=c. Assignment overwrites, so
    // a repeated key keeps its last value.
    Values()[std::string(key)] = std::string(Trim(s.substr(eq + 1)));
    ++count;
  }
  Log::Info("Settings: read " + std::to_string(count) + " value(s) from " + path);
  return true;
}

std::string Settings::GetString(std::string_view key, std::string_view def) {
  std::string v;
  return Lookup(key, v) ? v : std::string(def);
}

int Settings::GetInt(std::string_view key, int def) {
  std::string raw;
  if (!Lookup(key, raw)) return def;
  std::string_view s = Trim(raw);
  // from_chars does not accept a leading plus sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end pointer must reach the end of the text, or 12abc would pass as 12. Values beyond int
  // set r.ec.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    WarnBad(key, raw, "a whole number", std::to_string(def));
    return def;
  }
  return v;
}

float Settings::GetFloat(std::string_view key, float def) {
  std::string raw;
  if (!Lookup(key, raw)) return def;
  std::string_view s = Trim(raw);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also parses inf and nan, hence the extra finite test.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) {
    WarnBad(key, raw, "a finite number", FormatFloat(def));
    return def;
  }
  return v;
}

bool Settings::GetBool(std::string_view key, bool def) {
  std::string raw;
  if (!Lookup(key, raw)) return def;
  // Environment and Set() values arrive untrimmed, unlike those from the file.
  std::string v = Lower(Trim(raw));
  if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
  if (v == "0" || v == "false" || v == "no" || v == "off") return false;
  WarnBad(key, raw, "true or false", def ? "true" : "false");
  return def;
}

bool Settings::Has(std::string_view key) {
  std::string v;
  return Lookup(key, v);
}

void Settings::Set(std::string_view key, std::string_view value) { Values()[std::string(key)] = std::string(value); }

void Settings::Clear() { Values().clear(); }

std::string Settings::EnvName(std::string_view key) {
  std::string name = "DUSTLINE_";
  for (char c : key) {
    // Different keys can share a variable: a.b, a-b and A_B all end in A_B.
    if (c == '.' || c == '-') c = '_';
    else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    name += c;
  }
  return name;
}

bool Settings::IsSecretKey(std::string_view key) {
  std::string k = Lower(key);
  // Matches anywhere in the name, so ui.keyboard is hidden as well.
  for (const char* word : {"key", "secret", "password", "token"})
    if (k.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace dl
