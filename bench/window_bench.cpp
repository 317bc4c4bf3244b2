// Frames per second of the game scene drawn in a 720x1280 window (the design size), vsync off: event
// pumping, one engine step, the scene, the UI and the swap. Run it under xvfb-run for Mesa's software
// OpenGL. Without a display it reports the reason and skips.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/window/GameWindow.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Engine.h"

namespace {

void BM_GameSceneWindowFrame(benchmark::State& state) {
  dl::Log::SetStderrEnabled(false);
  dl::Engine engine;
  dl::content::RegisterScenes(engine);
  dl::Prefs::OpenTemporary();
  dl::window::GameWindow win;
  std::string error;
  if (!win.Open(720, 1280, false, "Dustline bench", error)) {
    state.SkipWithError(("no window: " + error).c_str());
    dl::Prefs::Close();
    return;
  }
  if (!engine.LoadSceneNow(1)) {
    state.SkipWithError("the game scene does not load");
  } else {
    for (int i = 0; i < 10; ++i) {  // shaders compiled, meshes uploaded
      win.PumpEvents();
      win.Frame(engine, 1.0f / 60.0f);
    }
    for (auto _ : state) {
      win.PumpEvents();
      win.Frame(engine, 1.0f / 60.0f);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const auto& s = win.renderStats();
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.SetLabel(std::to_string(win.drawableWidth()) + "x" + std::to_string(win.drawableHeight()));
  }
  engine.Shutdown();
  dl::Prefs::Close();
  win.Close();
}
BENCHMARK(BM_GameSceneWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
