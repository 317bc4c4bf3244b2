// Frames per second of the game scene drawn in a 720x1280 window (the design size), vsync off: event
// pumping, one engine step, the scene, the UI and the swap; once plain and once with the five image
// effects (distortion, bleach, posterize, colour shift, scanlines) chained on the live camera at their
// default settings. Run it under xvfb-run for Mesa's software OpenGL. Without a display it reports the
// reason and skips.
// Beside the frame rate, "work_ms" is the CPU time of all the process's threads per frame (the software
// rasteriser's threads included): on a machine shared with other jobs the frame rate swings with their
// load, the work much less; "work_p10_ms", the tenth percentile of the work of spans of eight frames, is
// the steadiest figure to compare runs by.
// The scene's random draws are seeded, so every run draws the same frames; with DL_WINDOW_BENCH_SHOT=prefix
// set, the last warm-up frame of each case is written to prefix-plain.png and prefix-effects.png, to see
// what was measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/window/GameWindow.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectShaderNames.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace {

// One effect on the camera: its pass through the material, as the game's effect components draw.
class EffectStage : public dl::Behaviour {
 public:
  std::shared_ptr<dl::Material> material;
  void OnRenderImage(dl::RenderTexture& src, dl::RenderTexture& dst) override {
    dl::Graphics::Blit(src, dst, material.get());
  }
};

void AddFiveEffects(dl::Camera& cam) {
  namespace n = dl::EffectShaderNames;
  auto stage = [&](const char* shader) -> dl::Material& {
    EffectStage& e = cam.gameObject().AddComponent<EffectStage>();
    e.material = dl::Material::Create(shader);
    return *e.material;
  };
  dl::Material& tv = stage(n::kBadTV);
  tv.SetFloat("_ThickDistort", 3.0f);
  tv.SetFloat("_FineDistort", 1.0f);
  stage(n::kBleach).SetFloat("_Strength", 1.0f);
  stage(n::kPosterize).SetFloat("_Level", 4.0f);
  dl::Material& rgb = stage(n::kRGBShift);
  rgb.SetFloat("_Amount", 0.05f);
  rgb.SetFloat("_Speed", 5.0f);
  dl::Material& scan = stage(n::kScanlines);
  scan.SetInt("_Grayscale", 0);
  scan.SetInt("_Amount", 800);
  scan.SetFloat("_Strength", 0.9f);
  scan.SetFloat("_Noise", 0.4f);
  scan.SetFloat("_Speed", 5.0f);
}

double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void BM_GameSceneWindowFrame(benchmark::State& state) {
  const bool effects = state.range(0) != 0;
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
  dl::Random::InitState(1);
  if (!engine.LoadSceneNow(1)) {
    state.SkipWithError("the game scene does not load");
  } else {
    if (effects) {
      dl::Camera* cam = dl::Camera::main();
      if (!cam) {
        state.SkipWithError("the game scene has no main camera");
        engine.Shutdown();
        dl::Prefs::Close();
        win.Close();
        return;
      }
      AddFiveEffects(*cam);
    }
    for (int i = 0; i < 10; ++i) {  // shaders compiled, meshes uploaded
      win.PumpEvents();
      win.Frame(engine, 1.0f / 60.0f);
    }
    if (const char* shot = std::getenv("DL_WINDOW_BENCH_SHOT")) {
      const std::string path = std::string(shot) + (effects ? "-effects.png" : "-plain.png");
      std::string err;
      if (!win.SaveScreenshot(path, err)) std::fprintf(stderr, "window bench: %s\n", err.c_str());
    }
    // The process's CPU time sums every thread's and costs a good part of a millisecond to read while the
    // rasteriser's threads run, so it is read once every kSpan frames.
    constexpr int kSpan = 8;
    const double work0 = ProcessCpuMs();
    std::vector<double> spanWork;
    double spanStart = work0;
    int inSpan = 0;
    for (auto _ : state) {
      win.PumpEvents();
      win.Frame(engine, 1.0f / 60.0f);
      if (++inSpan == kSpan) {
        const double now = ProcessCpuMs();
        spanWork.push_back((now - spanStart) / kSpan);
        spanStart = now;
        inSpan = 0;
      }
    }
    const double work = ProcessCpuMs() - work0;
    std::sort(spanWork.begin(), spanWork.end());
    if (!spanWork.empty()) state.counters["work_p10_ms"] = spanWork[spanWork.size() / 10];
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["work_ms"] = work / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    const auto& s = win.renderStats();
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["passes"] = s.passes;
    state.SetLabel(std::to_string(win.drawableWidth()) + "x" + std::to_string(win.drawableHeight()));
  }
  engine.Shutdown();
  dl::Prefs::Close();
  win.Close();
}
BENCHMARK(BM_GameSceneWindowFrame)->ArgName("effects")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
