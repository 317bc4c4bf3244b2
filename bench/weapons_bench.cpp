// Cost of an explosion: the blast's first-frame work (the "Sound" lookup, the overlap, the kills, the
// second overlap and the pushes) among 500 colliders, 100 of them bodies carrying the death contract, all
// within its reach. The budget is well under a millisecond, so a chain of blasts never stalls a frame.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/player/Contracts.h"
#include "game/weapons/BarrelBoom.h"

namespace {

using namespace dl;

constexpr int kColliders = 500;
constexpr int kMortals = 100;

class Mortal : public Behaviour, public IDead {
 public:
  int deaths = 0;
  void Dead() override { ++deaths; }
};

struct BlastScene {
  Engine engine;
  BarrelBoom* boom = nullptr;
  int mortalsInReach = 0;

  BlastScene() {
    Log::SetStderrEnabled(false);
    Scene& s = engine.scene();
    SceneObject& sound = s.CreateObject("Sound");
    sound.SetTag("Sound");
    sound.AddComponent<AudioSource>();
    // An 8 x 8 x 8 lattice one apart around the blast (500 of its points): every fifth collider is a
    // mortal body; all lie within the blast's reach.
    for (int i = 0; i < kColliders; ++i) {
      SceneObject& o = s.CreateObject(i % 5 == 0 ? "Mortal" : "Prop");
      const Vector3 p{-3.5f + static_cast<float>(i % 8), -3.5f + static_cast<float>((i / 8) % 8),
                      -3.5f + static_cast<float>(i / 64)};
      o.transform().SetPosition(p);
      if (i % 5 == 0) {
        o.AddComponent<SphereCollider>(0.4f);
        o.AddComponent<Mortal>();
        o.AddComponent<Rigidbody>();
        if (p.magnitude() < BarrelBoom::radius) ++mortalsInReach;
      } else {
        o.AddComponent<BoxCollider>(Vector3{0.8f, 1.0f, 0.8f});
      }
    }
    // Never started by the engine: the benchmark runs its first-frame work itself.
    SceneObject& blast = s.CreateObject("Boom");
    boom = &blast.AddComponent<BarrelBoom>();
    blast.SetActive(false);
    engine.StepFrames(1, 1.0f / 60.0f);
  }
};

void BM_ExplosionAmong500Colliders(benchmark::State& state) {
  BlastScene scene;
  for (auto _ : state) scene.boom->OnStart();
  state.counters["mortals_in_reach"] = static_cast<double>(scene.mortalsInReach);
  state.counters["colliders"] = kColliders;
  static_assert(kMortals == kColliders / 5);
}
BENCHMARK(BM_ExplosionAmong500Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace
