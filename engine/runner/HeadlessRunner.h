// The headless runner: loads a scene without a window, steps it with a fixed frame length, replays an input
// script and writes a JSON dump of the final state. The formats are documented in README.md.
//  - Input scripts are read without trusting them: an action with a field of the wrong JSON type or out of
//    range (a frame beyond the int range, a pointer id of 1e30, ...) is a warning naming the action, and
//    the action is skipped. Nothing in a script can throw or crash.
//  - Pointer positions in a script are in the 720x1280 design space (origin bottom left), whatever the
//    screen: the headless screen is that size, and the window scales them to its pixels, so one script
//    means the same thing in both.
//  - Exit codes: 0 success; 1 a run error (a bad script, no such scene, the dump not written, or the
//    prefs store refused or failed to save this run's prefs).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace dl {

class Engine;

struct RunnerOptions {
  int scene = 1;
  int frames = 60;
  float dt = 1.0f / 60.0f;
  std::optional<uint64_t> seed;
  std::string prefsFile;  // empty: a fresh temporary store
  std::string inputFile;
  std::string dumpFile;
  /// Called after the last frame and the dump, before the scene shuts down (tests read component state).
  std::function<void(Engine&)> inspect;
};

/// The space input scripts give pointer positions in.
inline constexpr float kScriptWidth = 720.0f;
inline constexpr float kScriptHeight = 1280.0f;

/// One action of an input script.
struct RunnerAction {
  enum class Kind { Key, Axis, Pointer, Click };
  Kind kind = Kind::Key;
  int frame = 0;
  std::string name;  // key name, axis name or UI path
  bool down = false;
  float value = 0;
  int pointerId = 0;
  int pointerPhase = 0;  // 0 down, 1 move, 2 up
  Vector2 position;      // design space (kScriptWidth x kScriptHeight)
};

/// Parses an input script. On a malformed script (not JSON, no "actions" array) returns false and sets
/// error; every action that is not well formed is named in warnings and skipped.
bool ParseInputScript(const std::string& text, std::vector<RunnerAction>& out, std::string& error,
                      std::vector<std::string>& warnings);

/// Reads and parses a script file, logs its warnings and sorts the actions by frame. On failure sets error
/// (a text naming the file) and returns false.
bool LoadInputScript(const std::string& path, std::vector<RunnerAction>& out, std::string& error);

/// Records every log line while it lives, for the dump.
class RunLog final : public LogSink {
 public:
  RunLog() { Log::AddSink(this); }
  ~RunLog() override { Log::RemoveSink(this); }
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;
  void Write(const LogLine& line) override { lines.emplace_back(static_cast<int>(line.level), line.text); }
  std::vector<std::pair<int, std::string>> lines;
};

/// The dump of the engine's current state as JSON text. Log lines and sounds are those recorded while running.
std::string DumpState(Engine& engine, const std::vector<std::pair<int, std::string>>& logLines);

/// Writes DumpState to path; false, with an error logged, when the file cannot be written.
bool WriteDump(Engine& engine, const std::string& path, const RunLog& log);

/// Runs the whole thing; returns the process exit code (see above).
int RunHeadless(Engine& engine, const RunnerOptions& options);

/// Applies one action to the input and UI layers, mapping script positions onto a screen of screenSize
/// pixels (the window passes its drawable size).
void ApplyRunnerAction(const RunnerAction& action, Vector2 screenSize);
/// The same on the current Screen size (headless: the design size itself).
void ApplyRunnerAction(const RunnerAction& action);

}  // namespace dl
