// dustline: the game. With --headless it runs the headless runner; otherwise it opens the window.
#include <cstdio>
#include <string>

#include "content/Content.h"
#include "engine/runner/CommandLine.h"
#include "engine/runner/HeadlessRunner.h"
#include "engine/scene/Engine.h"
#ifdef DL_HAVE_WINDOW
#include "app/window/Window.h"
#endif

int main(int argc, char** argv) {
  dl::CommandLine cl;
  std::string error;
  if (int code = dl::ParseCommandLine(argc, argv, cl, error); code != 0) {
    std::fprintf(stderr, "dustline: %s\n", error.c_str());
    return code;
  }
  if (cl.help) {
    std::puts(dl::CommandLineHelp());
    return 0;
  }
  dl::ApplyCommandLineSettings(cl, DL_DEFAULT_DATA_DIR);

  dl::Engine engine;
  dl::content::RegisterScenes(engine);
  if (cl.headless) return dl::RunHeadless(engine, cl.run);

#ifdef DL_HAVE_WINDOW
  dl::WindowOptions w;
  w.width = cl.width;
  w.height = cl.height;
  // The window opens on the menu; the headless runner keeps the game scene as its default for scripts.
  w.scene = cl.sceneGiven ? cl.run.scene : dl::content::kMenuScene;
  w.screenshotFile = cl.screenshotFile;
  w.frames = cl.framesGiven ? cl.run.frames : (cl.screenshotFile.empty() ? 0 : 60);
  if (cl.dtGiven) w.dt = cl.run.dt;
  w.inputFile = cl.run.inputFile;
  w.dumpFile = cl.run.dumpFile;
  w.prefsFile = cl.run.prefsFile;
  if (cl.run.seed) w.seed = cl.run.seed;
  return dl::RunWindow(engine, w);
#else
  std::fprintf(stderr, "dustline: this build has no window; use --headless (see --help)\n");
  return 1;
#endif
}
