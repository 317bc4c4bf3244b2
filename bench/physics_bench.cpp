// Cost of the physics layer: a step with 200 awake bodies over 2,000 static colliders, 1,000 ray casts a
// frame, and the transform sync on its own, next to Bullet's bare step on the same scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

using namespace dl;

constexpr float kDt = 0.02f;
constexpr int kStatic = 2000;
constexpr int kBodies = 200;
constexpr int kRays = 1000;

// 1,800 floor tiles (2 m apart) and 200 pillars under one root, with 200 bodies dropped on the middle.
struct BenchScene {
  Engine engine;
  SceneObject* root = nullptr;
  std::vector<Rigidbody*> bodies;
  PhysicsWorld* world = nullptr;
  int frame = 0;

  BenchScene() {
    Log::SetStderrEnabled(false);
    Scene& s = engine.scene();
    root = &s.CreateObject("World");
    int made = 0;
    for (int x = 0; x < 45 && made < kStatic - 200; ++x)
      for (int z = 0; z < 40 && made < kStatic - 200; ++z, ++made) {
        SceneObject& tile = s.CreateObject("Tile", &root->transform());
        tile.transform().SetPosition({x * 2.0f, -0.25f + 0.05f * static_cast<float>((x + z) % 3), z * 2.0f});
        tile.AddComponent<BoxCollider>(Vector3{1.95f, 0.5f, 1.95f});
      }
    for (int i = 0; i < 200; ++i) {
      SceneObject& pillar = s.CreateObject("Pillar", &root->transform());
      pillar.transform().SetPosition({static_cast<float>((i * 37) % 88) + 0.5f, 1.5f, static_cast<float>((i * 53) % 78) + 0.5f});
      pillar.AddComponent<CapsuleCollider>(0.3f, 3.0f);
    }
    for (int i = 0; i < kBodies; ++i) {
      SceneObject& o = s.CreateObject("Body", &root->transform());
      o.transform().SetPosition({30.0f + 1.5f * static_cast<float>(i % 20), 1.0f + 0.5f * static_cast<float>(i / 100),
                                 25.0f + 1.5f * static_cast<float>((i / 20) % 10)});
      if (i % 2) o.AddComponent<SphereCollider>(0.3f);
      else o.AddComponent<BoxCollider>(Vector3{0.5f, 0.5f, 0.5f});
      bodies.push_back(&o.AddComponent<Rigidbody>());
    }
    world = &engine.System<PhysicsWorld>();
    for (int i = 0; i < 100; ++i) Frame(true);  // settle, then keep them bouncing
  }

  /// Looks at a tenth of the bodies each frame and makes those at rest on the floor hop (0.45 m), so all
  /// stay awake, in contact most of the time and on the floor.
  void Kick() {
    for (int k = 0; k < kBodies / 10; ++k) {
      Rigidbody* rb = bodies[static_cast<size_t>((frame * (kBodies / 10) + k) % kBodies)];
      if (rb->position().y < 0.6f && std::fabs(rb->velocity().y) < 0.5f) rb->AddForce({0, 3, 0}, ForceMode::VelocityChange);
    }
    ++frame;
  }
  void Frame(bool full) {
    Kick();
    if (full) world->OnFixedStep(kDt);
    else world->StepSimulationOnly(kDt);
  }
  int Rays() {
    int hits = 0;
    const float shift = static_cast<float>(frame % 7) * 0.13f;
    for (int i = 0; i < kRays; ++i) {
      const Vector3 origin{static_cast<float>(i % 40) * 2.2f + shift, 20.0f, static_cast<float>(i / 40) * 3.1f + shift};
      hits += Physics::Raycast(origin, Vector3::down(), 40.0f) ? 1 : 0;
    }
    return hits;
  }
};

void BM_StepBulletOnly(benchmark::State& state) {
  BenchScene b;
  for (auto _ : state) b.Frame(false);
  state.counters["colliders"] = b.world->colliderCount();
}
BENCHMARK(BM_StepBulletOnly)->Unit(benchmark::kMicrosecond);

void BM_StepFull(benchmark::State& state) {
  BenchScene b;
  for (auto _ : state) b.Frame(true);
  state.counters["bodies"] = b.world->bodyCount();
  float top = 0;
  for (Rigidbody* rb : b.bodies) top = std::max(top, rb->position().y);
  state.counters["highest_body_y"] = top;  // a sanity check: they hop on the floor
}
BENCHMARK(BM_StepFull)->Unit(benchmark::kMicrosecond);

// The sync after a step moved every body: 200 bodies and their colliders pushed, 2,000 statics skipped.
void BM_SyncAfterBodiesMoved(benchmark::State& state) {
  BenchScene b;
  float d = 0;
  for (auto _ : state) {
    state.PauseTiming();
    d = -d + 0.001f;
    for (Rigidbody* rb : b.bodies) rb->transform().Translate({d, 0, 0}, Space::World);
    state.ResumeTiming();
    b.world->SyncTransforms();
  }
}
BENCHMARK(BM_SyncAfterBodiesMoved)->Unit(benchmark::kMicrosecond);

// Everything moves: the world root shifted (2,200 colliders and 200 bodies pushed).
void BM_SyncWorldShift(benchmark::State& state) {
  BenchScene b;
  float x = 0;
  for (auto _ : state) {
    state.PauseTiming();
    x = x == 0 ? 2500.0f : 0.0f;
    b.root->transform().SetPosition({x, 0, 0});
    state.ResumeTiming();
    b.world->SyncTransforms();
  }
}
BENCHMARK(BM_SyncWorldShift)->Unit(benchmark::kMicrosecond);

void BM_SyncNothingMoved(benchmark::State& state) {
  BenchScene b;
  b.world->SyncTransforms();
  for (auto _ : state) b.world->SyncTransforms();
}
BENCHMARK(BM_SyncNothingMoved)->Unit(benchmark::kNanosecond);

void BM_Raycasts1000(benchmark::State& state) {
  BenchScene b;
  int hits = 0;
  for (auto _ : state) benchmark::DoNotOptimize(hits = b.Rays());
  state.counters["hits"] = hits;
}
BENCHMARK(BM_Raycasts1000)->Unit(benchmark::kMicrosecond);

// The frame asked for: one full step plus 1,000 ray casts.
void BM_PhysicsFrame(benchmark::State& state) {
  BenchScene b;
  for (auto _ : state) {
    b.Frame(true);
    benchmark::DoNotOptimize(b.Rays());
  }
}
BENCHMARK(BM_PhysicsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
