// The game's window: SDL2 with an OpenGL 3.3 core context, the engine's frame loop at the display rate,
// the scene drawn by GlRenderer, the UI canvases drawn with ImGui draw lists, SDL audio, and input from
// the keyboard, mouse, touch screen and gamepad fed to the engine.
//
// RunWindow opens the window, loads options.scene, and steps the engine once per displayed frame with
// the real frame time (clamped to kMaxFrameSeconds) until the window closes or, when options.frames > 0,
// that many frames have run. With screenshotFile set it steps a fixed 1/60 s a frame instead (so a shot
// is the same every run), renders without waiting for vsync, and writes the last frame as a PNG.
// An input script (the headless runner's format) is replayed by frame number, as headless.
// On the way out the prefs are flushed (Prefs::Close) and the engine shut down.
// Errors: no display, no OpenGL 3.3 or a bad script give one line on stderr and exit code 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dl {

class Engine;

struct WindowOptions {
  int width = 540;
  int height = 960;
  int scene = 0;
  /// Write a PNG of the last frame here (and stop after `frames`, 60 when 0).
  std::string screenshotFile;
  /// Frames to run; 0 runs until the window closes.
  int frames = 0;
  std::string inputFile;
  /// The prefs store; empty: the user's store (a fresh temporary one for screenshots).
  std::string prefsFile;
  std::optional<uint64_t> seed;
  /// Wait for the display's refresh between frames (off for screenshots and benchmarks).
  bool vsync = true;
  std::string title = "Dustline";
};

inline constexpr float kMaxFrameSeconds = 0.1f;

/// Runs the game in a window; returns the process exit code.
int RunWindow(Engine& engine, const WindowOptions& options);

}  // namespace dl
