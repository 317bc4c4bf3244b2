#include "engine/camrig/CameraRig.h"

#include <algorithm>
#include <vector>

#include "engine/camrig/CameraBrain.h"
#include "engine/camrig/VirtualCamera.h"
#include "engine/scene/Engine.h"

#if __has_include("engine/input/Input.h")
#include "engine/input/Input.h"
#define DL_RIG_HAS_INPUT 1
#else
#define DL_RIG_HAS_INPUT 0
#endif

namespace dl {

namespace {

// The one provider (a documented static service; see CameraRig.h for when it is dropped).
CameraRig::AxisProvider& Provider() {
  static CameraRig::AxisProvider provider;
  return provider;
}

// The engine-wide side of the rig: the lists, the enable order and the once-a-frame brain pass.
class CameraRigSystem final : public EngineSystem {
 public:
  ~CameraRigSystem() override { CameraRig::ResetAxisProvider(); }
  // Before the RenderSystem (100), so visibility sees the cameras where the brains put them.
  int Order() const override { return 50; }
  void OnAfterLateUpdate() override {
    brainsScratch_.assign(brains_.begin(), brains_.end());
    for (const Ref<CameraBrain>& b : brainsScratch_)
      if (b && b->isActiveAndEnabled() && !b->IsPendingDestroy()) b->ManualUpdate();
    brainsScratch_.clear();
  }
  void OnSceneUnloading() override { CameraRig::ResetAxisProvider(); }

  VirtualCamera* Live() const {
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& ref : cameras_) {
      VirtualCamera* v = ref.get();
      if (!v || !v->isActiveAndEnabled() || v->IsPendingDestroy() || v->gameObject().IsPendingDestroy()) continue;
      if (!best || v->priority > best->priority ||
          (v->priority == best->priority && v->enableSerial() > best->enableSerial()))
        best = v;
    }
    return best;
  }

  template <class T>
  static void Add(std::vector<Ref<T>>& list, T& item) {
    for (auto& r : list)
      if (r.get() == &item) return;
    list.emplace_back(&item);
  }
  template <class T>
  static void Remove(std::vector<Ref<T>>& list, T& item) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<T>& r) { return !r || r.get() == &item; }),
               list.end());
  }

  std::vector<Ref<VirtualCamera>> cameras_;
  std::vector<Ref<CameraBrain>> brains_;
  std::vector<Ref<CameraBrain>> brainsScratch_;
  uint64_t nextSerial_ = 0;
};

CameraRigSystem* FindRig() {
  Engine* e = Engine::TryCurrent();
  return e ? e->FindSystem<CameraRigSystem>() : nullptr;
}
CameraRigSystem* Rig() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->System<CameraRigSystem>() : nullptr;
}

}  // namespace

void CameraRig::SetAxisProvider(AxisProvider provider) {
  Provider() = std::move(provider);
  // The system drops the provider with the scene and the engine it was set in.
  if (Provider()) Rig();
}

bool CameraRig::HasCustomAxisProvider() { return static_cast<bool>(Provider()); }

void CameraRig::ResetAxisProvider() { Provider() = nullptr; }

float CameraRig::DefaultAxis(const std::string& axisName) {
#if DL_RIG_HAS_INPUT
  return Input::GetAxis(axisName);
#else
  (void)axisName;
  return 0.0f;
#endif
}

float CameraRig::GetInputAxis(const std::string& axisName) {
  // Copy first: a provider may replace itself while it runs.
  if (AxisProvider p = Provider()) return p(axisName);
  return DefaultAxis(axisName);
}

VirtualCamera* CameraRig::LiveCamera() {
  CameraRigSystem* rig = FindRig();
  return rig ? rig->Live() : nullptr;
}

void CameraRig::Register(VirtualCamera& v) {
  if (CameraRigSystem* rig = Rig()) CameraRigSystem::Add(rig->cameras_, v);
}
void CameraRig::Unregister(VirtualCamera& v) {
  if (CameraRigSystem* rig = FindRig()) CameraRigSystem::Remove(rig->cameras_, v);
}
void CameraRig::NoteEnabled(VirtualCamera& v) {
  if (CameraRigSystem* rig = Rig()) v.enableSerial_ = ++rig->nextSerial_;
}
void CameraRig::Register(CameraBrain& b) {
  if (CameraRigSystem* rig = Rig()) CameraRigSystem::Add(rig->brains_, b);
}
void CameraRig::Unregister(CameraBrain& b) {
  if (CameraRigSystem* rig = FindRig()) CameraRigSystem::Remove(rig->brains_, b);
}

}  // namespace dl
