#include "app/window/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/window/GameWindow.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/platform/Prefs.h"
#include "engine/runner/HeadlessRunner.h"
#include "engine/scene/Engine.h"

namespace dl {

namespace {

// The player's own store: the "prefs.file" setting, else $XDG_DATA_HOME/dustline/prefs.json, else
// ~/.local/share/dustline/prefs.json. Empty when none can be made (the game then keeps prefs in a
// temporary store).
std::string UserPrefsFile() {
  std::string file = Settings::GetString("prefs.file");
  if (file.empty()) {
    std::filesystem::path dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::filesystem::path(home) / ".local/share";
    else return {};
    file = (dir / "dustline" / "prefs.json").string();
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  if (ec) {
    Log::Warning("Window: cannot make the folder for " + file + " (" + ec.message() + ")");
    return {};
  }
  return file;
}

}  // namespace

int RunWindow(Engine& engine, const WindowOptions& o) {
  const bool screenshot = !o.screenshotFile.empty();
  RunLog runLog;  // for the dump
  std::vector<RunnerAction> actions;
  if (!o.inputFile.empty()) {
    std::string error;
    if (!LoadInputScript(o.inputFile, actions, error)) {
      std::fprintf(stderr, "dustline: %s\n", error.c_str());
      return 1;
    }
  }
  if (!engine.HasScene(o.scene)) {
    std::fprintf(stderr, "dustline: there is no scene %d\n", o.scene);
    return 1;
  }

  window::GameWindow win;
  std::string error;
  if (!win.Open(o.width, o.height, o.vsync && !screenshot, o.title, error)) {
    std::fprintf(stderr, "dustline: %s\n", error.c_str());
    return 1;
  }

  if (o.seed) Random::InitState(*o.seed);
  if (!o.prefsFile.empty()) {
    Prefs::Open(o.prefsFile);
  } else if (screenshot) {
    Prefs::OpenTemporary();  // a shot never touches the player's progress
  } else {
    const std::string file = UserPrefsFile();
    if (file.empty()) {
      Log::Warning("Window: no folder for the prefs store; progress is kept for this run only");
      Prefs::OpenTemporary();
    } else {
      Prefs::Open(file);
    }
  }

  int exitCode = 0;
  if (!engine.LoadSceneNow(o.scene)) {
    exitCode = 1;
  } else {
    const int frames = o.frames > 0 ? o.frames : (screenshot ? 60 : 0);
    size_t next = 0;
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    for (int f = 0; frames == 0 || f < frames; ++f) {
      if (!win.PumpEvents()) break;
      // Scripts are in the design space: the same script means the same in a window of any size.
      const Vector2 drawable(static_cast<float>(win.drawableWidth()), static_cast<float>(win.drawableHeight()));
      while (next < actions.size() && actions[next].frame <= f) ApplyRunnerAction(actions[next++], drawable);
      const uint64_t now = SDL_GetPerformanceCounter();
      float dt = static_cast<float>(static_cast<double>(now - last) / freq);
      last = now;
      // A shot steps a fixed frame so it shows the same moment every run; play follows the clock.
      if (o.dt) dt = *o.dt;
      else if (screenshot) dt = 1.0f / 60.0f;
      else dt = std::clamp(dt, 1e-4f, kMaxFrameSeconds);
      win.Frame(engine, dt);
    }
    if (screenshot) {
      if (win.SaveScreenshot(o.screenshotFile, error)) {
        Log::Info("Window: screenshot written to " + o.screenshotFile);
      } else {
        std::fprintf(stderr, "dustline: screenshot failed: %s\n", error.c_str());
        exitCode = 1;
      }
    }
    if (!o.dumpFile.empty() && !WriteDump(engine, o.dumpFile, runLog)) exitCode = 1;
  }
  // The scene's teardown may still write prefs: shut the engine down first, then flush and close.
  engine.Shutdown();
  if (!Prefs::Close()) {
    std::fprintf(stderr, "dustline: this run's prefs were not saved (see the prefs errors above)\n");
    exitCode = 1;
  }
  win.Close();
  return exitCode;
}

}  // namespace dl
