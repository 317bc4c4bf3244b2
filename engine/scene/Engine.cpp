/*
 * Runs the frame loop and owns the scene, the systems and the registry of scene builders. Step
 * updates the clock, then alternates between scene phases and system hooks, and leaves scene
 * switches to the very end of the frame. Both kinds of deferred load, plain and async, share one
 * pending slot and finish in SwitchScene, as does the immediate load.
 */
#include "engine/scene/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace dl {

namespace {
Engine* g_current = nullptr;
constexpr float kAsyncStep = 0.3f;  // progress per frame while loading headless
}  // namespace

// The previous engine is saved before this one takes its place and comes back in the destructor,
// so nested engines must be destroyed in reverse order.
Engine::Engine() : scene_(std::make_unique<Scene>()), previous_(g_current) {
  g_current = this;
  Time::Reset();
  Screen::Reset();
}

Engine::~Engine() {
  Shutdown();
  scene_.reset();
  // Systems go in reverse order of creation, after every component is gone.
  ordered_.clear();
  systems_.clear();
  while (!owned_.empty()) owned_.pop_back();
  g_current = previous_;
}

Engine& Engine::Current() {
  if (!g_current) {
    Log::Error("Engine::Current: no engine is running");
    std::abort();
  }
  return *g_current;
}
Engine* Engine::TryCurrent() { return g_current; }

void Engine::AddSystemInternal(std::type_index t, std::unique_ptr<EngineSystem> sys) {
  EngineSystem* raw = sys.get();
  owned_.push_back(std::move(sys));
  systems_[t] = raw;
  ordered_.push_back(raw);
  // A stable sort keeps systems of equal Order in the order they were created.
  std::stable_sort(ordered_.begin(), ordered_.end(),
                   [](EngineSystem* a, EngineSystem* b) { return a->Order() < b->Order(); });
}

void Engine::Step(float dt) {
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  TimeState& ts = Time::State();
  ts.frameCount += 1;
  ts.unscaledDeltaTime = dt;
  // The cap applies before the scale: with dt 0.5, a maximum of 0.1 and scale 2, game time moves
  // 0.2 while unscaled time moves 0.5.
  ts.deltaTime = std::min(dt, ts.maximumDeltaTime) * ts.timeScale;
  ts.time += ts.deltaTime;
  ts.unscaledTime += dt;
  ts.realtime += dt;

  // Systems may be created during a phase, so iterate over a snapshot.
  auto systems = ordered_;
  for (auto* s : systems) s->OnFrameBegin();
  scene_->RunPendingStarts();

  fixedAccumulator_ += ts.deltaTime;
  // Leftover time carries into the next frame: 0.05 s at a 0.02 step runs two steps and keeps
  // 0.01. The small tolerance stops rounding from delaying a step that is due, and a step of zero
  // must not enter the loop, as it would never end.
  while (ts.fixedDeltaTime > 0.0f && fixedAccumulator_ + 1e-7 >= ts.fixedDeltaTime) {
    fixedAccumulator_ -= ts.fixedDeltaTime;
    ts.fixedTime += ts.fixedDeltaTime;
    ts.inFixedTimeStep = true;
    scene_->RunFixedUpdate();
    // Taken again after scene callbacks, which may have created systems.
    systems = ordered_;
    for (auto* s : systems) s->OnFixedStep(ts.fixedDeltaTime);
    ts.inFixedTimeStep = false;
    scene_->RunPendingStarts();
  }

  scene_->RunPendingStarts();
  scene_->RunUpdate();
  scene_->RunInvokes();
  scene_->ResumeRoutines();
  systems = ordered_;
  for (auto* s : systems) s->OnAfterRoutines();
  scene_->RunLateUpdate();
  systems = ordered_;
  for (auto* s : systems) s->OnAfterLateUpdate();
  for (auto* s : systems) s->OnRender();
  scene_->FlushDestroyed();
  systems = ordered_;
  for (auto* s : systems) s->OnFrameEnd();

  AdvanceAsync();
  if (pendingLoad_ >= 0) {
    int i = pendingLoad_;
    // Cleared before the switch so that a builder or sceneLoaded listener can request the next
    // load, which would otherwise be refused as already pending.
    pendingLoad_ = -1;
    SwitchScene(i);
  }
}

void Engine::StepFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Step(dt);
}

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  builders_[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}
bool Engine::HasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }

bool Engine::LoadSceneNow(int buildIndex) {
  if (!HasScene(buildIndex)) {
    Log::Error("LoadScene: no scene has build index " + std::to_string(buildIndex));
    return false;
  }
  SwitchScene(buildIndex);
  return true;
}

void Engine::RequestLoad(int buildIndex) {
  if (!HasScene(buildIndex)) {
    Log::Error("LoadScene: no scene has build index " + std::to_string(buildIndex));
    return;
  }
  if (pendingLoad_ >= 0 || async_) {
    Log::Warning("LoadScene: a scene load is already pending; build index " + std::to_string(buildIndex) +
                 " ignored");
    return;
  }
  pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(int buildIndex) {
  if (pendingLoad_ >= 0 || async_) {
    Log::Warning("LoadSceneAsync: a scene load is already pending; build index " + std::to_string(buildIndex) +
                 " ignored");
    // The caller gets the operation already under way, even if it is for another build index. When
    // a plain load is pending instead, the new operation returned never completes.
    if (async_) return async_;
    return std::make_shared<AsyncOperation>();
  }
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex_ = buildIndex;
  if (!HasScene(buildIndex)) {
    Log::Error("LoadSceneAsync: no scene has build index " + std::to_string(buildIndex));
    return op;  // never completes
  }
  async_ = op;
  return op;
}

void Engine::AdvanceAsync() {
  if (!async_) return;
  auto op = async_;
  // Progress goes 0.3, 0.6, 0.9 over three frames, and the third also switches if activation is
  // allowed.
  if (op->progress_ < 0.9f) op->progress_ = std::min(0.9f, op->progress_ + kAsyncStep);
  if (op->progress_ >= 0.9f && op->allowSceneActivation) {
    // Released first so the new scene can request a load of its own; the local copy keeps the
    // operation alive. It reads as done only after SwitchScene returns, so sceneLoaded listeners
    // still see it unfinished.
    async_.reset();
    SwitchScene(op->buildIndex_);
    op->progress_ = 1.0f;
    op->isDone_ = true;
  }
}

void Engine::SwitchScene(int buildIndex) {
  auto it = builders_.find(buildIndex);
  if (it == builders_.end()) {
    Log::Error("LoadScene: no scene has build index " + std::to_string(buildIndex));
    return;
  }
  auto systems = ordered_;
  // Systems hear of the unload while the old objects still exist.
  for (auto* s : systems) s->OnSceneUnloading();
  scene_->ClearForLoad();
  SceneBuilder builder = it->second.builder;  // the builder may register scenes
  {
    Scene::BuildScope scope(*scene_);
    scene_->SetIdentity(buildIndex, it->second.name);
    if (builder) builder(*scene_);
  }
  systems = ordered_;
  for (auto* s : systems) s->OnSceneLoaded();
  sceneLoaded.Invoke(buildIndex);
}

void Engine::Shutdown() {
  if (shutDown_) return;
  // Set before any callback, so a nested call, or the later one from the destructor, does nothing.
  shutDown_ = true;
  auto systems = ordered_;
  for (auto* s : systems) s->OnSceneUnloading();
  scene_->DestroyAll();
}

}  // namespace dl
