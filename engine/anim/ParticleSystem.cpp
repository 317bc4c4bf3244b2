/*
 * Simulates a cone emitter: each step ages and moves the live particles, removes the expired ones,
 * then turns elapsed time into new ones. Play and Stop only switch flags and counters, and the
 * late update does the stepping. Once nothing plays or lives, the component marks its late phase
 * idle, so whatever starts it again has to clear that mark first.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

namespace {
constexpr float kGravity = -9.81f;
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

ParticleSystem::ParticleSystem() : rng_(0x9A271C1Eu) {}

// Worked out on each use, because maxParticles is a public field that can change at any time.
int ParticleSystem::Capacity() const { return std::clamp(maxParticles, 0, kMaxParticlesLimit); }

void ParticleSystem::Play(bool withChildren) {
  if (!withChildren) {
    PlaySelf();
    return;
  }
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) p->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  if (!withChildren) {
    StopSelf(behavior);
    return;
  }
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) p->StopSelf(behavior);
}

void ParticleSystem::Clear(bool withChildren) {
  if (!withChildren) {
    particles_.clear();
    return;
  }
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) p->particles_.clear();
}

void ParticleSystem::PlaySelf() {
  // Comes before the early return, so the late phase is awake after every call, even when the
  // system was already playing.
  SetPhaseIdle(Scene::kLateUpdateHook, false);
  if (playing_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0.0f;
  emitDebt_ = 0.0f;
  ++playCount_;
}

// Particles left alive by StopEmitting still move and age, since Simulate handles them before it
// looks at playing_.
void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
  playing_ = false;
  emitting_ = false;
  emitDebt_ = 0.0f;
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  SetPhaseIdle(Scene::kLateUpdateHook, false);
  EmitNow(count);
}

void ParticleSystem::EmitNow(int count) {
  // Room goes negative when maxParticles is lowered under the live count: 10 allowed with 12 alive
  // gives -2, and nothing is added.
  const int room = Capacity() - static_cast<int>(particles_.size());
  count = std::min(count, room);
  if (count <= 0) return;
  const Transform& t = transform();
  const Vector3 origin = t.position();
  const Vector3 fwd = t.forward(), right = t.right(), up = t.up();
  // The tangent is the cone's radius at distance 1: 45 degrees gives 1. Stopping at 89 keeps it
  // finite, as it grows without bound towards 90.
  const float spread = std::tan(std::clamp(Finite(shapeAngle, 0.0f), 0.0f, 89.0f) * Mathf::Deg2Rad);
  const float speed = Finite(startSpeed, 0.0f);
  const float life = std::max(0.0f, Finite(startLifetime, 0.0f));
  for (int i = 0; i < count; ++i) {
    const Vector2 d = rng_.insideUnitCircle() * spread;
    Particle p;
    p.position = origin;
    // Normalizing after the sideways offset gives particles at the rim the same speed as those
    // along the axis.
    p.velocity = (fwd + right * d.x + up * d.y).normalized() * speed;
    p.size = Finite(startSize, 1.0f);
    p.color = startColor;
    p.lifetime = life;
    particles_.push_back(p);
  }
  emittedCount_ += count;
}

void ParticleSystem::Simulate(float seconds) {
  const float dt = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
  // Age and move what exists first, so particles born this step start at the emitter.
  const float g = kGravity * Finite(gravityModifier, 0.0f) * dt;
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes before position, so this step's gravity already counts in this step's move.
    p.velocity.y += g;
    p.position += p.velocity * dt;
  }
  // The slack keeps frame-time sums that land a hair short of the lifetime from living a frame longer.
  std::erase_if(particles_, [](const Particle& p) { return p.age + 1e-6f >= p.lifetime; });

  if (!playing_) return;
  const float length = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  if (emitting_) {
    // Emit only for the part of the step inside the duration.
    const float active = looping ? dt : std::max(0.0f, std::min(dt, length - time_));
    // Fractions of a particle carry over between steps. At 10 per second and 0.016 s steps each
    // adds 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
    emitDebt_ += std::max(0.0f, Finite(emissionRate, 0.0f)) * active;
    const float whole = std::floor(emitDebt_);
    if (whole >= 1.0f) {
      emitDebt_ -= whole;
      // Capped before the cast, so a huge rate cannot overflow int; the surplus is dropped, not
      // owed to later steps.
      EmitNow(static_cast<int>(std::min(whole, static_cast<float>(kMaxParticlesLimit))));
    }
  }
  time_ += dt;
  if (time_ >= length) {
    // The remainder carries into the next round: 5.25 with a duration of 5 goes on from 0.25.
    if (looping && length > 0.0f) time_ = std::fmod(time_, length);
    else if (looping) time_ = 0.0f;
    else emitting_ = false;
  }
  // A non-looping system counts as playing until its last particle has died.
  if (!looping && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
  // Starts this system alone; child systems go by their own playOnAwake.
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  // This also resets playing_, without which PlaySelf would return early at the next enable and
  // not restart the time.
  StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::OnLateUpdate() {
  Simulate(Time::deltaTime());
  // Nothing left to move or to make: the late phase leaves it out until it plays or emits again.
  if (!IsAlive()) SetPhaseIdle(Scene::kLateUpdateHook, true);
}

}  // namespace dl
