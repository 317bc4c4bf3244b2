#include "app/window/GameWindow.h"

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/window/AudioOutput.h"
#include "app/window/CanvasPainter.h"
#include "app/window/GlApi.h"
#include "app/window/QuietStderr.h"
#include "app/window/SdlInput.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"

namespace dl::window {

namespace {

// Runs the window's drawing inside the engine's render phase, after the RenderSystem (Order 100) has
// resolved the cameras and effect chains, and before the end-of-frame destruction can free any of them.
class WindowRenderHook final : public EngineSystem {
 public:
  int Order() const override { return 100000; }
  void OnRender() override {
    if (draw) draw(context);
  }
  void (*draw)(void*) = nullptr;
  void* context = nullptr;
};

bool EnvIs(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

}  // namespace

struct GameWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool videoInit = false;
  int drawW = 1, drawH = 1, winW = 1, winH = 1;
  float dpi = 96.0f;
  GlRenderer renderer;
  CanvasPainter painter;
  AudioOutput audio;
  SdlInput input;
  bool rendered = false;
  bool quit = false;
  bool presentPending = false;  // the last frame is drawn but not yet on the window

  /// Puts the last drawn frame on the window (before anything draws into the frame target again: the
  /// renderer's beforeFrameWrite), scaled to the drawable's size should that have changed since.
  void PresentPending() {
    if (!presentPending) return;
    presentPending = false;
    renderer.Present(drawW, drawH);
    SDL_GL_SwapWindow(window);
  }

  static void Draw(void* self) { static_cast<Impl*>(self)->DrawNow(); }
  void DrawNow() {
    Engine* e = Engine::TryCurrent();
    if (!e) return;
    painter.BeginFrame(drawW, drawH);
    renderer.BeginFrame(drawW, drawH, [this] { PresentPending(); });
    renderer.DrawCameras(e->System<RenderSystem>());
    renderer.BindFrame();
    painter.Draw(*e, drawW, drawH);
    rendered = true;
  }
  void UpdateSizes() {
    SDL_GL_GetDrawableSize(window, &drawW, &drawH);
    SDL_GetWindowSize(window, &winW, &winH);
    drawW = std::max(1, drawW);
    drawH = std::max(1, drawH);
    winW = std::max(1, winW);
    winH = std::max(1, winH);
  }
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}
GameWindow::~GameWindow() { Close(); }

bool GameWindow::isOpen() const { return impl_->window != nullptr; }

bool GameWindow::Open(int width, int height, bool vsync, const std::string& title, std::string& error) {
  Impl& m = *impl_;
  if (m.window) return true;
  SDL_SetMainReady();
  // Pointer events: touches stay touches and the mouse stays the mouse (the UI tells them apart).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  int initResult = 0;
  {
    QuietStderr quiet;
    initResult = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  if (initResult != 0) {
    error = std::string("cannot open a window: no display (") + SDL_GetError() +
            "); run with --headless, or under xvfb-run for a virtual display";
    return false;
  }
  m.videoInit = true;
  // SDL falls back to an invisible off-screen driver when there is no display; a player would see
  // nothing, so that counts as no display unless it was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !EnvIs("SDL_VIDEODRIVER", driver)) {
    error = "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set); run with --headless, "
            "or under xvfb-run for a virtual display";
    Close();
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // everything is drawn off screen first
  m.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m.window) {
    error = std::string("cannot open a window: ") + SDL_GetError() + "; run with --headless to play without one";
    Close();
    return false;
  }
  m.gl = SDL_GL_CreateContext(m.window);
  if (!m.gl) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError() +
            " (a software renderer such as Mesa's llvmpipe is enough); run with --headless to play without one";
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(m.window, m.gl);
  if (vsync) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  std::string why;
  if (!m.renderer.Init(why)) {
    error = "the OpenGL renderer does not start: " + why;
    Close();
    return false;
  }
  if (!m.painter.Init(why)) {
    error = "the UI painter does not start: " + why;
    Close();
    return false;
  }
  m.renderer.SetWorldOverlay([&m](const Camera& cam, const Matrix4x4& viewProj) {
    if (Engine* e = Engine::TryCurrent()) m.painter.DrawWorld(*e, cam, viewProj);
  });
  Log::Info(std::string("Window: ") + (driver ? driver : "?") + ", OpenGL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  m.UpdateSizes();
  float ddpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m.window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) m.dpi = ddpi;
  m.input.Open();
  m.audio.Open();
  return true;
}

bool GameWindow::PumpEvents() {
  Impl& m = *impl_;
  if (!m.window) return false;
  m.UpdateSizes();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (ev.type == SDL_QUIT) m.quit = true;
    else if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE) m.quit = true;
    else if (ev.type == SDL_WINDOWEVENT &&
             (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED))
      m.UpdateSizes();
    m.input.Handle(ev, SdlInput::Sizes{m.winW, m.winH, m.drawW, m.drawH});
  }
  return !m.quit;
}

void GameWindow::Frame(Engine& engine, float dt) {
  Impl& m = *impl_;
  if (!m.window) return;
  m.UpdateSizes();
  Screen::SetSize(m.drawW, m.drawH);
  Screen::SetDpi(m.dpi);
  m.input.BeforeFrame(m.window);
  WindowRenderHook& hook = engine.System<WindowRenderHook>();
  hook.draw = &Impl::Draw;
  hook.context = &m;
  m.rendered = false;
  engine.Step(dt);
  hook.draw = nullptr;
  hook.context = nullptr;
  if (!m.rendered) m.DrawNow();  // a frame without a render phase still shows something
  m.audio.Sync();
  // Shown during the next frame's drawing (PresentPending): meanwhile the rasteriser finishes it while
  // the next step's game code runs, instead of the two waiting on each other.
  m.presentPending = true;
  glFlush();
}

bool GameWindow::SaveScreenshot(const std::string& path, std::string& error) {
  Impl& m = *impl_;
  if (!m.window) {
    error = "no window";
    return false;
  }
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadFrame(rgba, w, h)) {
    error = "cannot read the frame back from OpenGL";
    return false;
  }
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool GameWindow::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!impl_->window || !impl_->renderer.ReadFrame(rgba, width, height)) return false;
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the frame is opaque; blending leaves alpha < 1
  return true;
}

void GameWindow::Close() {
  Impl& m = *impl_;
  m.audio.Close();
  m.input.Close();
  if (m.gl) {
    m.painter.Shutdown();
    m.renderer.Shutdown();
    SDL_GL_DeleteContext(m.gl);
    m.gl = nullptr;
  }
  if (m.window) {
    SDL_DestroyWindow(m.window);
    m.window = nullptr;
  }
  if (m.videoInit) {
    SDL_Quit();
    m.videoInit = false;
  }
}

int GameWindow::drawableWidth() const { return impl_->drawW; }
int GameWindow::drawableHeight() const { return impl_->drawH; }
const GlRenderer::Stats& GameWindow::renderStats() const { return impl_->renderer.lastStats(); }

}  // namespace dl::window
