// GameWindow: one SDL window with its GL context, renderer, UI painter, audio output and input bridge.
// RunWindow and the window benchmark drive it:
//   Open() -> { PumpEvents(); Frame(engine, dt); } ... -> SaveScreenshot() -> Close()
// Frame() sets Screen from the drawable size, steps the engine once and draws the scene and the UI
// inside the engine's render phase (a render hook system ordered after the RenderSystem), so the cameras,
// the blit records and the canvases drawn are exactly those of that frame. Then audio is synced and the
// frame is handed to the GL queue; it reaches the window during the next frame's drawing, just before
// that first draws into the frame target (after an effect chain's camera has drawn into its own image),
// so a software rasteriser finishes it while the next step's game code runs and its scene is handed to
// the driver. The window thus shows each frame one Frame() call late; ReadFrame and SaveScreenshot read
// the frame just drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/window/GlRenderer.h"

namespace dl {
class Engine;
}

namespace dl::window {

class GameWindow {
 public:
  GameWindow();
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  /// Opens the window, the GL context and (if it can) the sound device. False with a one-line reason
  /// when there is no display or no OpenGL 3.3; nothing stays open then.
  bool Open(int width, int height, bool vsync, const std::string& title, std::string& error);
  bool isOpen() const;
  /// Handles pending window and input events; false once the window was asked to close.
  bool PumpEvents();
  /// Steps engine by dt seconds, draws the frame and shows the one before it.
  void Frame(Engine& engine, float dt);
  /// Writes the last frame as a PNG.
  bool SaveScreenshot(const std::string& path, std::string& error);
  /// The last frame's pixels as opaque RGBA8, top row first (tests and benchmarks).
  bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
  /// Closes audio, GL and the window (safe to call twice).
  void Close();

  int drawableWidth() const;
  int drawableHeight() const;
  const GlRenderer::Stats& renderStats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dl::window
