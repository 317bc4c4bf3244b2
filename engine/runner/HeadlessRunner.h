// The headless runner: loads a scene without a window, steps it with a fixed frame length, replays an input
// script and writes a JSON dump of the final state. The formats are documented in README.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
};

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
  Vector2 position;
};

/// Parses an input script. On a malformed script returns false and sets error; actions with an unknown kind or
/// a bad key name are reported in warnings and skipped.
bool ParseInputScript(const std::string& text, std::vector<RunnerAction>& out, std::string& error,
                      std::vector<std::string>& warnings);

/// Reads and parses a script file, logs its warnings and sorts the actions by frame. On failure sets error
/// (a text naming the file) and returns false.
bool LoadInputScript(const std::string& path, std::vector<RunnerAction>& out, std::string& error);

/// The dump of the engine's current state as JSON text. Log lines and sounds are those recorded while running.
std::string DumpState(Engine& engine, const std::vector<std::pair<int, std::string>>& logLines);

/// Runs the whole thing; returns the process exit code (0 success, 1 a setup error such as a bad script).
int RunHeadless(Engine& engine, const RunnerOptions& options);

/// Applies one action to the input and UI layers (used by RunHeadless and by end-to-end tests).
void ApplyRunnerAction(const RunnerAction& action);

}  // namespace dl
