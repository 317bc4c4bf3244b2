// The dustline command line, parsed strictly: every number must be all digits (or a plain decimal for
// --dt) and in range, so `--frames 4294967299` or `--dt 0.5xyz` is an error naming the option, never a
// wrapped or truncated value. Option combinations that make no sense (a screenshot or a window size in a
// headless run) are refused too. Usage errors give exit code 2.
// An explicit --data beats the environment's DUSTLINE_DATA_DIR (ApplyCommandLineSettings).
#pragma once

#include <optional>
#include <string>

#include "engine/runner/HeadlessRunner.h"

namespace dl {

struct CommandLine {
  RunnerOptions run;
  bool headless = false;
  bool help = false;
  bool sceneGiven = false;
  bool framesGiven = false;
  bool dtGiven = false;
  std::string screenshotFile;
  std::optional<std::string> dataDir;  // only when --data was given
  int width = 540;
  int height = 960;
};

inline constexpr int kUsageError = 2;

/// Parses argv[1..argc-1] into out. Returns 0, or kUsageError with error set to one line that names the
/// option (without the program's name).
int ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error);

/// The "data.dir" setting: --data when given (over the environment), else the environment or the file,
/// else defaultDataDir.
void ApplyCommandLineSettings(const CommandLine& cl, const std::string& defaultDataDir);

/// The --help text.
const char* CommandLineHelp();

}  // namespace dl
