// ParticleSystem: a simple emitter simulated on game time in world space, headless as in the window.
// Particles leave the object's position in a cone around its forward (shapeAngle degrees) at startSpeed,
// fall with gravityModifier times the world's gravity, and die after startLifetime. The window draws
// particles() as coloured quads facing the camera, in their own colour, or with `lit` shaded by the
// scene's sun, ambient and lamps as a mesh is (smoke and dust take the night's darkness; flames, flashes
// and sparks give light and stay unlit); tests read the counters.
//
// States: Play() starts (or, while playing, leaves alone) emission at emissionRate per second for
// `duration` seconds, again and again when `looping`. Stop(StopEmitting) ends emission and lets the
// particles live out their lifetime; StopEmittingAndClear also removes them. isPlaying() is false from
// Stop() on, and also once a non-looping system has run its duration and its last particle has died.
// Emit(n) adds n particles at once whether the system plays or not. withChildren applies a call to the
// systems on child objects too (inactive ones included).
// The system steps in OnLateUpdate (after tweens moved its object), so only while enabled on an active
// object. Switching it off clears it; switching it on with playOnAwake plays it from the start.
// Randomness comes from the component's own generator with a fixed seed: runs replay exactly and the
// shared Random sequence is untouched.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/Component.h"

namespace dl {

enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float size = 1.0f;
  Color color;
  float age = 0.0f;
  float lifetime = 1.0f;
};

class ParticleSystem : public Behaviour {
 public:
  static constexpr int kMaxParticlesLimit = 100000;

  bool looping = true;
  float duration = 5.0f;
  bool playOnAwake = true;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor = Color::white();
  float emissionRate = 10.0f;  // particles per second while emitting
  int maxParticles = 1000;
  float gravityModifier = 0.0f;
  float shapeAngle = 25.0f;  // cone half-angle around forward, degrees
  bool lit = false;          // shaded by the scene's light (smoke) instead of glowing in its colour

  ParticleSystem();

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  /// Adds count particles now (capped by maxParticles).
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  /// Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Seconds into the current duration.
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Times Play() started the system, and particles ever emitted (for tests).
  int playCount() const { return playCount_; }
  int emittedCount() const { return emittedCount_; }

  /// Advances by seconds of game time (OnLateUpdate calls it with Time::deltaTime()).
  void Simulate(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  void PlaySelf();
  void StopSelf(ParticleSystemStopBehavior behavior);
  void EmitNow(int count);
  int Capacity() const;

  std::vector<Particle> particles_;
  Rng rng_;
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0.0f;
  float emitDebt_ = 0.0f;
  int playCount_ = 0;
  int emittedCount_ = 0;
};

}  // namespace dl
