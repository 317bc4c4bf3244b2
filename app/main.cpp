// dustline: the game. With --headless it runs the headless runner; otherwise it opens the window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/runner/HeadlessRunner.h"
#include "engine/scene/Engine.h"
#ifdef DL_HAVE_WINDOW
#include "app/window/Window.h"
#endif

namespace {

void PrintHelp() {
  std::puts(
      "usage: dustline [options]\n"
      "  --headless          run without a window (tests, CI, scripts)\n"
      "  --scene N           build index to start in (0 menu, 1 game, 2 collect, 3 course; window 0, headless 1)\n"
      "  --frames F          frames to run (headless default 60; with --screenshot, frames before the shot)\n"
      "  --dt S              headless frame length in seconds (default 1/60)\n"
      "  --seed S            seed for the shared random source\n"
      "  --prefs FILE        prefs store file (headless default: a fresh temporary file)\n"
      "  --input SCRIPT      input script (JSON, see README)\n"
      "  --dump FILE         write a JSON dump of the final state (headless)\n"
      "  --data DIR          read-only data folder (default: the build's data folder)\n"
      "  --screenshot FILE   render --frames frames in a window and write a PNG\n"
      "  --width W --height H  window size (default 540x960)\n"
      "  --help              this text");
}

bool ParseInt(const char* s, long long& out) {
  char* end = nullptr;
  out = std::strtoll(s, &end, 10);
  return end && *end == '\0' && end != s;
}

}  // namespace

int main(int argc, char** argv) {
  dl::RunnerOptions run;
  bool headless = false, sceneGiven = false;
  std::string screenshot, dataDir = DL_DEFAULT_DATA_DIR;
  long long width = 540, height = 960;
  bool framesGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto need = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "dustline: %s needs a value (see --help)\n", what);
        std::exit(2);
      }
      return argv[++i];
    };
    long long n = 0;
    if (a == "--help" || a == "-h") {
      PrintHelp();
      return 0;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--scene") {
      if (!ParseInt(need("--scene"), n)) return std::fprintf(stderr, "dustline: --scene takes a number\n"), 2;
      run.scene = static_cast<int>(n);
      sceneGiven = true;
    } else if (a == "--frames") {
      if (!ParseInt(need("--frames"), n) || n < 0) return std::fprintf(stderr, "dustline: --frames takes a count\n"), 2;
      run.frames = static_cast<int>(n);
      framesGiven = true;
    } else if (a == "--dt") {
      float dt = std::strtof(need("--dt"), nullptr);
      if (!(dt > 0.0f && dt < 1.0f)) return std::fprintf(stderr, "dustline: --dt takes seconds in (0, 1)\n"), 2;
      run.dt = dt;
    } else if (a == "--seed") {
      if (!ParseInt(need("--seed"), n)) return std::fprintf(stderr, "dustline: --seed takes a number\n"), 2;
      run.seed = static_cast<uint64_t>(n);
    } else if (a == "--prefs") {
      run.prefsFile = need("--prefs");
    } else if (a == "--input") {
      run.inputFile = need("--input");
    } else if (a == "--dump") {
      run.dumpFile = need("--dump");
    } else if (a == "--data") {
      dataDir = need("--data");
    } else if (a == "--screenshot") {
      screenshot = need("--screenshot");
    } else if (a == "--width") {
      if (!ParseInt(need("--width"), width) || width < 64) return std::fprintf(stderr, "dustline: bad --width\n"), 2;
    } else if (a == "--height") {
      if (!ParseInt(need("--height"), height) || height < 64) return std::fprintf(stderr, "dustline: bad --height\n"), 2;
    } else {
      std::fprintf(stderr, "dustline: unknown option %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  if (!dl::Settings::Has("data.dir")) dl::Settings::Set("data.dir", dataDir);

  dl::Engine engine;
  dl::content::RegisterScenes(engine);
  if (headless) return dl::RunHeadless(engine, run);

#ifdef DL_HAVE_WINDOW
  dl::WindowOptions w;
  w.width = static_cast<int>(width);
  w.height = static_cast<int>(height);
  // The window opens on the menu; the headless runner keeps the game scene as its default for scripts.
  w.scene = sceneGiven ? run.scene : dl::content::kMenuScene;
  w.screenshotFile = screenshot;
  w.frames = framesGiven ? run.frames : (screenshot.empty() ? 0 : 60);
  w.inputFile = run.inputFile;
  w.prefsFile = run.prefsFile;
  if (run.seed) w.seed = run.seed;
  return dl::RunWindow(engine, w);
#else
  (void)sceneGiven;
  (void)framesGiven;
  (void)width;
  (void)height;
  std::fprintf(stderr, "dustline: this build has no window; use --headless (see --help)\n");
  return 1;
#endif
}
