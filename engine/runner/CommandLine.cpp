/*
 * Turns the argument list into a CommandLine in one pass from left to right, then checks the
 * combinations that no single option can judge alone. Each option's value passes through a shared
 * step that fetches it and, for numbers, a strict conversion, and the first failure ends the parse
 * with one error line and kUsageError. Values go straight into the caller's struct, so options not
 * typed keep its defaults and a refused line may leave it partly filled. The data folder is only
 * recorded here; ApplyCommandLineSettings puts it into effect from the finished struct.
 */
#include "engine/runner/CommandLine.h"

#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

#include "engine/core/Settings.h"

namespace dl {

namespace {

constexpr long long kIntMax = std::numeric_limits<int>::max();
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 16384;

// Succeeds only when from_chars consumes the whole text, so "12x", " 12" and "+12" all fail. A
// value too large for T comes back as an error code instead of wrapping, and with an unsigned T a
// leading minus is refused too, which keeps --seed -1 from becoming a huge seed.
template <typename T>
bool WholeNumber(std::string_view s, T& out) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end && !s.empty();
}

// Converts in long long and compares before narrowing: 2147483648 parses here, exceeds hi and is
// refused while it still has its true value. The cast is lossless as long as lo and hi lie within
// int, and out is untouched on failure.
bool IntIn(std::string_view s, long long lo, long long hi, int& out) {
  long long v = 0;
  if (!WholeNumber(s, v) || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

const char* CommandLineHelp() {
  return "usage: dustline [options]\n"
         "  --headless          run without a window (tests, CI, scripts)\n"
         "  --scene N           build index to start in (0 menu, 1 game, 2 collect, 3 course; window 0, headless 1)\n"
         "  --frames F          frames to run (headless default 60; window: 0 runs until it is closed,\n"
         "                      with --screenshot the frames before the shot, default 60)\n"
         "  --dt S              frame length in seconds, 0 < S < 1 (headless and --screenshot default 1/60;\n"
         "                      in a window it replaces the clock with this fixed step)\n"
         "  --seed S            seed for the shared random source (0 to 18446744073709551615)\n"
         "  --prefs FILE        prefs store file (headless and --screenshot default: a fresh temporary file)\n"
         "  --input SCRIPT      input script (JSON, see README); pointer positions are in the 720x1280\n"
         "                      design space in both modes (the window scales them to its pixels)\n"
         "  --dump FILE         write a JSON dump of the final state (headless, or a window after its\n"
         "                      last frame and after the --screenshot)\n"
         "  --data DIR          read-only data folder (beats DUSTLINE_DATA_DIR; default: the build's)\n"
         "  --screenshot FILE   render --frames frames in a window and write a PNG (not with --headless)\n"
         "  --width W --height H  window size, 64 to 16384 (default 540x960; not with --headless)\n"
         "  --help              this text\n"
         "exit codes: 0 done; 1 a run error (bad script, no scene, no display, dump or screenshot not\n"
         "written, prefs not saved); 2 a bad command line";
}

// A repeated option simply overwrites the earlier one, so the last wins. The loop starts at 1
// because argv[0] is the program's name.
int ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error) {
  bool sizeGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string_view value;
    // Every option but the flags takes the next argument; another option there means the value is missing.
    auto take = [&]() {
      // Only a double dash marks another option. "--scene -1" therefore gets past this point and
      // is refused by the range check, with a message about the number, while "--dump --headless"
      // is reported as a missing value.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).substr(0, 2) == "--") {
        error = a + " needs a value (see --help)";
        return false;
      }
      value = argv[++i];
      return true;
    };
    // Quotes the value that take() fetched, so it is meant for use only after take() has
    // succeeded.
    auto bad = [&](const char* expected) {
      error = a + " " + std::string(value) + ": " + expected;
      return kUsageError;
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on after the flag, so a later bad option still makes the whole line a usage
      // error.
      out.help = true;
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--scene") {
      if (!take()) return kUsageError;
      if (!IntIn(value, 0, kIntMax, out.run.scene)) return bad("not a build index (a whole number from 0)");
      out.sceneGiven = true;
    } else if (a == "--frames") {
      if (!take()) return kUsageError;
      if (!IntIn(value, 0, kIntMax, out.run.frames)) return bad("not a frame count from 0 to 2147483647");
      out.framesGiven = true;
    } else if (a == "--dt") {
      if (!take()) return kUsageError;
      float dt = 0;
      const char* end = value.data() + value.size();
      auto [ptr, ec] = std::from_chars(value.data(), end, dt, std::chars_format::fixed | std::chars_format::scientific);
      // "0.5" and "5e-1" both pass. Trailing text fails the end check, and something like 1e-60,
      // too small for a float, fails through ec. The range is written as a negated "inside" test,
      // so a NaN cannot slip through either.
      if (ec != std::errc() || ptr != end || !std::isfinite(dt) || !(dt > 0.0f && dt < 1.0f))
        return bad("not a number of seconds above 0 and below 1");
      out.run.dt = dt;
      out.dtGiven = true;
    } else if (a == "--seed") {
      if (!take()) return kUsageError;
      std::uint64_t seed = 0;
      if (!WholeNumber(value, seed)) return bad("not a whole number from 0 to 18446744073709551615");
      out.run.seed = seed;
    } else if (a == "--width" || a == "--height") {
      if (!take()) return kUsageError;
      if (!IntIn(value, kMinWindowSide, kMaxWindowSide, a == "--width" ? out.width : out.height))
        return bad("not a window size from 64 to 16384 pixels");
      // Width and height always hold usable defaults, so their values cannot tell whether the user
      // typed them. This flag can, and it makes even an explicit --width 540 clash with
      // --headless.
      sizeGiven = true;
    } else if (a == "--prefs" || a == "--input" || a == "--dump" || a == "--data" || a == "--screenshot") {
      if (!take()) return kUsageError;
      const std::string v(value);
      if (a == "--prefs") out.run.prefsFile = v;
      else if (a == "--input") out.run.inputFile = v;
      else if (a == "--dump") out.run.dumpFile = v;
      else if (a == "--data") out.dataDir = v;
      else out.screenshotFile = v;
    } else {
      error = "unknown option " + a + " (see --help)";
      return kUsageError;
    }
  }
  // Checked after the loop so that the order of the two options on the line does not matter.
  if (out.headless && !out.screenshotFile.empty()) {
    error = "--screenshot draws in a window; it cannot go with --headless";
    return kUsageError;
  }
  if (out.headless && sizeGiven) {
    error = "--width and --height size the window; a --headless run is always 720x1280";
    return kUsageError;
  }
  return 0;
}

void ApplyCommandLineSettings(const CommandLine& cl, const std::string& defaultDataDir) {
  if (cl.dataDir) {
    // The environment beats every other source of a setting; an option typed on the command line is more
    // deliberate still, so it takes the environment's place for this process.
    ::setenv(Settings::EnvName("data.dir").c_str(), cl.dataDir->c_str(), 1);
    Settings::Set("data.dir", *cl.dataDir);
  } else if (!Settings::Has("data.dir")) {
    // Reached only without --data, and only when no value is set yet, so the default never
    // replaces a configured folder.
    Settings::Set("data.dir", defaultDataDir);
  }
}

}  // namespace dl
