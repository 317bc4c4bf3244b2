// The game's window: SDL2 with an OpenGL 3.3 core context, the engine's frame loop at the display rate,
// the scene drawn by GlRenderer, the UI canvases drawn with ImGui draw lists, SDL audio, and input from
// the keyboard, mouse, touch screen and gamepad fed to the engine.
//
// RunWindow opens the window, loads options.scene, and steps the engine once per displayed frame with
// the real frame time (clamped to kMaxFrameSeconds) until the window closes or, when options.frames > 0,
// that many frames have run. With screenshotFile set it steps a fixed 1/60 s a frame instead (so a shot
// is the same every run), renders without waiting for vsync, and writes the last frame as a PNG.
// options.dt, when set, replaces the clock (play and shots alike) with that fixed frame length.
// An input script (the headless runner's format) is replayed by frame number, as headless; its pointer
// positions are in the 720x1280 design space and are scaled to the window's pixels.
// With dumpFile set the headless runner's dump is written after the last frame (after the screenshot).
// On the way out the engine is shut down and the prefs flushed (Prefs::Close).
// Errors: no display, no OpenGL 3.3, a bad script, a dump or shot not written, or prefs that could not be
// saved give exit code 1 (the first three with one line on stderr).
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
  /// Write the dump of the final state here.
  std::string dumpFile;
  /// A fixed frame length in seconds instead of the clock (a shot's default is 1/60).
  std::optional<float> dt;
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
