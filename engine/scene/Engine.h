// Engine: the frame loop, the one Scene, the scene registry and the engine-wide systems (physics, input,
// UI, audio, tweens, render ...). Exactly one Engine is current at a time (tests make one per test);
// the static facades (Time, SceneManager, Random, Prefs ...) act on it.
//
// One frame (Step):
//   input and UI pointer events          systems' OnFrameBegin
//   pending OnStarts
//   fixed steps (0.02 s of game time each): OnFixedUpdate, then systems' OnFixedStep (physics + callbacks)
//   pending OnStarts again (objects made during the fixed steps)
//   OnUpdate; delayed calls; routines resume
//   systems' OnAfterRoutines (tweens)
//   OnLateUpdate
//   systems' OnAfterLateUpdate (visibility), OnRender
//   end-of-frame destruction; systems' OnFrameEnd; a requested scene switch (systems' OnSceneUnloading first)
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/scene/Scene.h"

namespace dl {

class AsyncOperation;

/// An engine-wide service with hooks into the frame. Created on first use by Engine::System<T>().
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Lower runs first within each phase.
  virtual int Order() const { return 0; }
  virtual void OnFrameBegin() {}
  virtual void OnFixedStep(float /*dt*/) {}
  virtual void OnAfterRoutines() {}
  virtual void OnAfterLateUpdate() {}
  virtual void OnRender() {}
  virtual void OnFrameEnd() {}
  /// Before the old scene's objects are destroyed by a scene load or by Shutdown.
  virtual void OnSceneUnloading() {}
  /// After the new scene's creation phase.
  virtual void OnSceneLoaded() {}
};

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  Scene& scene() { return *scene_; }

  /// Runs one frame of dt seconds (real time; game time is dt * timeScale, capped).
  void Step(float dt);
  /// Runs n frames of dt each.
  void StepFrames(int n, float dt = 1.0f / 60.0f);

  template <class T> T& System() {
    auto it = systems_.find(std::type_index(typeid(T)));
    if (it != systems_.end()) return static_cast<T&>(*it->second);
    auto sys = std::make_unique<T>();
    T& ref = *sys;
    AddSystemInternal(std::type_index(typeid(T)), std::move(sys));
    return ref;
  }
  template <class T> T* FindSystem() const {
    auto it = systems_.find(std::type_index(typeid(T)));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // ---- scenes ----
  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  bool HasScene(int buildIndex) const;
  int sceneCount() const { return static_cast<int>(builders_.size()); }
  /// Every registered build index, lowest first.
  std::vector<int> buildIndexes() const {
    std::vector<int> out;
    out.reserve(builders_.size());
    for (const auto& [index, entry] : builders_) out.push_back(index);
    std::sort(out.begin(), out.end());
    return out;
  }
  /// Loads at once (startup, tests). Unknown index: error, nothing changes. Returns success.
  bool LoadSceneNow(int buildIndex);
  /// Switches at the end of this frame.
  void RequestLoad(int buildIndex);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(int buildIndex);
  Event<int> sceneLoaded;
  /// At exit and when the window closes: systems' OnSceneUnloading (prefs flush there), then the scene goes.
  void Shutdown();

 private:
  void AddSystemInternal(std::type_index t, std::unique_ptr<EngineSystem> sys);
  template <class F> void ForSystems(F f) {
    for (EngineSystem* s : ordered_) f(*s);
  }
  void AdvanceAsync();
  void SwitchScene(int buildIndex);

  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };
  std::unique_ptr<Scene> scene_;
  std::unordered_map<std::type_index, EngineSystem*> systems_;
  std::vector<std::unique_ptr<EngineSystem>> owned_;
  std::vector<EngineSystem*> ordered_;
  std::unordered_map<int, SceneEntry> builders_;
  int pendingLoad_ = -1;
  std::shared_ptr<AsyncOperation> async_;
  double fixedAccumulator_ = 0;
  bool shutDown_ = false;
  Engine* previous_ = nullptr;
};

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return isDone_; }
  /// While false the load holds at 0.9 and the old scene keeps running.
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  int buildIndex_ = -1;
  float progress_ = 0;
  bool isDone_ = false;
};

/// The facade game code uses.
class SceneManager {
 public:
  static void LoadScene(int buildIndex) { Engine::Current().RequestLoad(buildIndex); }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) {
    return Engine::Current().RequestLoadAsync(buildIndex);
  }
  static int activeSceneBuildIndex() { return Engine::Current().scene().buildIndex(); }
  static const std::string& activeSceneName() { return Engine::Current().scene().name(); }
  static int sceneCountInBuildSettings() { return Engine::Current().sceneCount(); }
  static Event<int>& sceneLoaded() { return Engine::Current().sceneLoaded; }
};

// ---- free functions in the style game code is written in ----
inline Scene& CurrentScene() { return Engine::Current().scene(); }
inline SceneObject* Instantiate(const TemplateRef& t, Transform* parent = nullptr) {
  return CurrentScene().Instantiate(t, parent);
}
inline SceneObject* Instantiate(const TemplateRef& t, const Vector3& p, const Quaternion& r,
                                Transform* parent = nullptr) {
  return CurrentScene().Instantiate(t, p, r, parent);
}
inline void Destroy(SceneObject* o, float delay = 0.0f) { CurrentScene().Destroy(o, delay); }
inline void Destroy(SceneObject& o, float delay = 0.0f) { CurrentScene().Destroy(&o, delay); }
inline void Destroy(Component* c, float delay = 0.0f) { CurrentScene().Destroy(c, delay); }
inline void KeepAcrossLoads(SceneObject& o) { CurrentScene().KeepAcrossLoads(o); }
template <class T> T* FindObjectOfType(bool includeInactive = false) {
  return CurrentScene().FindObjectOfType<T>(includeInactive);
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return CurrentScene().FindObjectsOfType<T>(includeInactive);
}
inline SceneObject* FindWithTag(std::string_view tag) { return CurrentScene().FindWithTag(tag); }

}  // namespace dl
