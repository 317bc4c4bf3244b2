#include "content/Clips.h"

#include <cmath>
#include <cstdint>
#include <map>

#include "engine/core/Log.h"

namespace dl::content {

namespace {

constexpr int kRate = AudioClips::kDefaultRate;
constexpr float kTwoPi = 6.28318530718f;

// A small private noise source so making clips never moves the game's shared random sequence.
struct Noise {
  std::uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;  // [-1, 1)
  }
};

AudioClipRef MakeShot() {
  const int n = static_cast<int>(0.35f * kRate);
  std::vector<float> s(static_cast<size_t>(n));
  Noise noise{12345u};
  float low = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float attack = std::fmin(1.0f, t / 0.002f);
    low += 0.25f * (noise.Next() - low);  // a one-pole low-pass gives the crack some body
    const float crack = low * std::exp(-t * 18.0f);
    const float thump = std::sin(kTwoPi * (70.0f - 30.0f * t) * t) * std::exp(-t * 12.0f);
    const float tail = std::fmin(1.0f, (0.35f - t) / 0.01f);  // no click at the end
    s[static_cast<size_t>(i)] = 0.8f * attack * tail * (0.75f * crack + 0.5f * thump);
  }
  return std::make_shared<AudioClip>("Shot", 1, kRate, std::move(s));
}

AudioClipRef MakeEngineLoop() {
  // Four chuffs a second; each dies out before the next, so the loop point is silent on both sides.
  const int n = kRate;
  const int beat = n / 4;
  std::vector<float> s(static_cast<size_t>(n));
  Noise noise{777u};
  float low = 0.0f;
  for (int i = 0; i < n; ++i) {
    const int inBeat = i % beat;
    const float t = static_cast<float>(inBeat) / kRate;
    const float accent = (i / beat) % 2 == 0 ? 1.0f : 0.7f;
    low += 0.12f * (noise.Next() - low);
    float env = std::fmin(1.0f, t / 0.01f) * std::exp(-t * 14.0f);
    env *= std::fmin(1.0f, static_cast<float>(beat - inBeat) / (0.02f * kRate));
    // A hum whose whole number of cycles per second keeps the loop seamless.
    const float hum = 0.12f * std::sin(kTwoPi * 55.0f * static_cast<float>(i) / kRate);
    s[static_cast<size_t>(i)] = 0.9f * accent * env * low * 3.0f + hum;
  }
  return std::make_shared<AudioClip>("EngineLoop", 1, kRate, std::move(s));
}

AudioClipRef MakeMenuMusic() {
  // Eight seconds at 120 beats a minute: a plucked tune of half-beat notes over a bass on every beat, in a
  // minor pentatonic. Each note dies out before the next starts, so the loop point is seamless.
  const int n = 8 * kRate;
  const int step = kRate / 4;  // half a beat
  constexpr float kScale[] = {220.0f, 261.63f, 293.66f, 329.63f, 392.0f, 440.0f, 523.25f};
  constexpr int kTune[32] = {0, 2, 3, 4, 3, 2, 0, -1, 0, 2, 3, 5, 4, 3, 2, -1,
                             4, 5, 6, 5, 4, 3, 2, -1, 3, 2, 0, 2, 3, 2, 0, -1};
  constexpr float kBass[8] = {110.0f, 110.0f, 98.0f, 98.0f, 87.31f, 87.31f, 82.41f, 82.41f};
  std::vector<float> s(static_cast<size_t>(n), 0.0f);
  auto pluck = [&](int start, int length, float freq, float gain, float decay) {
    for (int i = 0; i < length && start + i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float attack = std::fmin(1.0f, t / 0.005f);
      const float release = std::fmin(1.0f, static_cast<float>(length - i) / (0.01f * kRate));
      const float phase = freq * t;
      // A soft triangle with a little of its octave.
      const float tri = 4.0f * std::fabs(phase - std::floor(phase + 0.5f)) - 1.0f;
      const float v = tri + 0.3f * std::sin(kTwoPi * 2.0f * phase);
      s[static_cast<size_t>(start + i)] += gain * attack * release * std::exp(-t * decay) * v;
    }
  };
  for (int k = 0; k < 32; ++k)
    if (kTune[k] >= 0) pluck(k * step, step, kScale[kTune[k]], 0.28f, 5.0f);
  for (int b = 0; b < 16; ++b) pluck(b * 2 * step, 2 * step, kBass[b / 2], 0.22f, 3.0f);
  return std::make_shared<AudioClip>("MenuMusic", 1, kRate, std::move(s));
}

AudioClipRef MakeTurretShot() {
  // A dry mechanical bark: a short noise burst with a metallic ring.
  const int n = static_cast<int>(0.22f * kRate);
  std::vector<float> s(static_cast<size_t>(n));
  Noise noise{4242u};
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float attack = std::fmin(1.0f, t / 0.001f);
    const float tail = std::fmin(1.0f, (0.22f - t) / 0.01f);
    const float burst = noise.Next() * std::exp(-t * 35.0f);
    const float ring = std::sin(kTwoPi * 1250.0f * t) * std::exp(-t * 22.0f);
    s[static_cast<size_t>(i)] = 0.8f * attack * tail * (0.7f * burst + 0.3f * ring);
  }
  return std::make_shared<AudioClip>("TurretShot", 1, kRate, std::move(s));
}

AudioClipRef MakeTurretReload() {
  // Two clacks of a belt going in, the second higher.
  const int n = static_cast<int>(0.4f * kRate);
  std::vector<float> s(static_cast<size_t>(n), 0.0f);
  Noise noise{99u};
  for (int k = 0; k < 2; ++k) {
    const int start = k * static_cast<int>(0.18f * kRate);
    const float freq = k == 0 ? 700.0f : 1100.0f;
    for (int i = 0; start + i < n && i < static_cast<int>(0.12f * kRate); ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float env = std::fmin(1.0f, t / 0.001f) * std::exp(-t * 45.0f);
      s[static_cast<size_t>(start + i)] += 0.7f * env * (0.6f * noise.Next() + 0.4f * std::sin(kTwoPi * freq * t));
    }
  }
  return std::make_shared<AudioClip>("TurretReload", 1, kRate, std::move(s));
}

AudioClipRef MakeDangerMusic() {
  // Four seconds: a low drone that swells twice a second, with a tritone stab on every second beat. Every
  // frequency makes whole cycles in the loop and each stab dies out before the next, so it loops seamlessly.
  const int n = 4 * kRate;
  std::vector<float> s(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float swell = 0.6f + 0.4f * std::sin(kTwoPi * 2.0f * t);
    const float drone = std::sin(kTwoPi * 55.0f * t) + 0.5f * std::sin(kTwoPi * 82.5f * t);
    s[static_cast<size_t>(i)] = 0.22f * swell * drone;
  }
  const int beat = kRate / 2;
  for (int b = 1; b < 8; b += 2) {
    for (int i = 0; i < beat; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float env = std::fmin(1.0f, t / 0.004f) * std::exp(-t * 9.0f) *
                        std::fmin(1.0f, static_cast<float>(beat - i) / (0.02f * kRate));
      const float stab = std::sin(kTwoPi * 220.0f * t) + std::sin(kTwoPi * 311.13f * t);
      s[static_cast<size_t>(b * beat + i)] += 0.18f * env * stab;
    }
  }
  return std::make_shared<AudioClip>("DangerMusic", 1, kRate, std::move(s));
}

// A voice: a saw-like tone gliding from f0 to f1 with a growl of noise, swelling in and dying out.
AudioClipRef MakeVoice(const char* name, float seconds, float f0, float f1, float growl, std::uint32_t seed) {
  const int n = static_cast<int>(seconds * kRate);
  std::vector<float> s(static_cast<size_t>(n));
  Noise noise{seed};
  float phase = 0.0f, low = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float u = t / seconds;
    const float f = f0 + (f1 - f0) * u;
    phase += f / kRate;
    phase -= std::floor(phase);
    const float saw = 2.0f * phase - 1.0f;
    const float vibrato = 1.0f + 0.15f * std::sin(kTwoPi * 7.0f * t);
    low += 0.3f * (noise.Next() - low);
    const float env = std::fmin(1.0f, t / 0.04f) * std::fmin(1.0f, (seconds - t) / 0.15f);
    s[static_cast<size_t>(i)] = 0.55f * env * ((1.0f - growl) * saw * vibrato * 0.6f + growl * low * 2.0f);
  }
  return std::make_shared<AudioClip>(name, 1, kRate, std::move(s));
}

// The gunmen's shot: a sharper, shorter crack than the player's.
AudioClipRef MakeGunmanShot() {
  const int n = static_cast<int>(0.25f * kRate);
  std::vector<float> s(static_cast<size_t>(n));
  Noise noise{4242u};
  float low = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    low += 0.45f * (noise.Next() - low);
    const float crack = low * std::exp(-t * 30.0f);
    const float thump = std::sin(kTwoPi * (110.0f - 60.0f * t) * t) * std::exp(-t * 20.0f);
    const float tail = std::fmin(1.0f, (0.25f - t) / 0.01f);
    s[static_cast<size_t>(i)] = 0.8f * tail * (0.8f * crack + 0.35f * thump);
  }
  return std::make_shared<AudioClip>("GunmanShot", 1, kRate, std::move(s));
}

// ---------------------------------------------------------------- the weapons' sounds
// A few voices shaped by parameters, so every gun and event gets a sound of its own name and character.

/// Samples of a voice: f(t) for t in [0, seconds), with a few milliseconds of fade at each end.
template <class F>
std::vector<float> Render(float seconds, F f) {
  const int n = static_cast<int>(seconds * kRate);
  std::vector<float> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float edge = std::fmin(1.0f, std::fmin(t / 0.002f, (seconds - t) / 0.01f));
    s[static_cast<size_t>(i)] = std::fmax(-1.0f, std::fmin(1.0f, edge * f(t)));
  }
  return s;
}

/// A gunshot: a low-passed noise crack over a falling thump.
struct ShotVoice {
  float seconds, crackDecay, body, thumpHz, thumpDecay, loudness;
  std::uint32_t seed;
};
AudioClipRef MakeShotVoice(const std::string& name, const ShotVoice& v) {
  Noise noise{v.seed};
  float low = 0.0f;
  return std::make_shared<AudioClip>(name, 1, kRate, Render(v.seconds, [&](float t) {
    low += v.body * (noise.Next() - low);
    const float crack = low * std::exp(-t * v.crackDecay);
    const float thump = std::sin(kTwoPi * (v.thumpHz - 0.4f * v.thumpHz * t) * t) * std::exp(-t * v.thumpDecay);
    return v.loudness * (0.8f * crack + 0.5f * thump);
  }));
}

/// A mechanical click or clack: a noise tick and a ringing tone, optionally a second tick later.
struct ClickVoice {
  float seconds, toneHz, ring, secondTick, loudness;
  std::uint32_t seed;
};
AudioClipRef MakeClickVoice(const std::string& name, const ClickVoice& v) {
  Noise noise{v.seed};
  return std::make_shared<AudioClip>(name, 1, kRate, Render(v.seconds, [&](float t) {
    float tick = noise.Next() * std::exp(-t * 400.0f);
    if (v.secondTick > 0 && t >= v.secondTick) tick += noise.Next() * std::exp(-(t - v.secondTick) * 300.0f);
    const float tone = std::sin(kTwoPi * v.toneHz * t) * std::exp(-t * v.ring);
    return v.loudness * (0.7f * tick + 0.5f * tone);
  }));
}

/// A blow landing: a low thud with some noise, or with a ring for steel.
struct HitVoice {
  float seconds, thudHz, ringHz, loudness;
  std::uint32_t seed;
};
AudioClipRef MakeHitVoice(const std::string& name, const HitVoice& v) {
  Noise noise{v.seed};
  float low = 0.0f;
  return std::make_shared<AudioClip>(name, 1, kRate, Render(v.seconds, [&](float t) {
    low += 0.3f * (noise.Next() - low);
    const float thud = std::sin(kTwoPi * v.thudHz * t) * std::exp(-t * 18.0f);
    const float ring = v.ringHz > 0 ? 0.4f * std::sin(kTwoPi * v.ringHz * t) * std::exp(-t * 9.0f) : 0.0f;
    return v.loudness * (0.6f * thud + 0.7f * low * std::exp(-t * 30.0f) + ring);
  }));
}

/// A swing through the air: noise swelling and fading while its colour rises.
AudioClipRef MakeWhoosh(const std::string& name, float seconds, float brightness, std::uint32_t seed) {
  Noise noise{seed};
  float low = 0.0f;
  return std::make_shared<AudioClip>(name, 1, kRate, Render(seconds, [&](float t) {
    const float x = t / seconds;
    low += (0.03f + brightness * x) * (noise.Next() - low);
    return 2.4f * std::sin(3.14159265f * x) * low;
  }));
}

/// A burning fuse: a steady hiss with crackles, three seconds long.
AudioClipRef MakeFuse(const std::string& name) {
  Noise noise{4242u};
  float high = 0.0f, last = 0.0f;
  return std::make_shared<AudioClip>(name, 1, kRate, Render(3.0f, [&](float t) {
    const float n = noise.Next();
    high = 0.6f * (high + n - last);  // a one-pole high-pass: the hiss
    last = n;
    const float crackle = (noise.Next() > 0.995f) ? 0.9f : 0.0f;
    return std::fmin(1.0f, t / 0.1f) * (0.35f * high + crackle * std::exp(-std::fmod(t, 0.05f) * 80.0f));
  }));
}

/// A blast: a sharp front, a heavy low-passed roar and a rumble dying out.
AudioClipRef MakeBlast(const std::string& name) {
  Noise noise{9001u};
  float low = 0.0f;
  return std::make_shared<AudioClip>(name, 1, kRate, Render(2.0f, [&](float t) {
    low += 0.05f * (noise.Next() - low);
    const float front = noise.Next() * std::exp(-t * 40.0f);
    const float roar = 4.0f * low * std::exp(-t * 2.2f);
    const float rumble = std::sin(kTwoPi * (40.0f - 10.0f * t) * t) * std::exp(-t * 1.5f);
    return 0.45f * front + 0.5f * roar + 0.35f * rumble;
  }));
}

using ClipFactory = AudioClipRef (*)(const std::string&);

struct WeaponClip {
  const char* name;
  ClipFactory make;
};

// Each gun: its shot, one round going in, the dry click, the reload's start and end, a body hit, a head hit.
const WeaponClip kWeaponClips[] = {
    {"RevolverShot", [](const std::string& n) { return MakeShotVoice(n, {0.4f, 16, 0.25f, 75, 12, 1.0f, 101u}); }},
    {"RevolverRound", [](const std::string& n) { return MakeClickVoice(n, {0.08f, 2400, 60, 0, 0.8f, 102u}); }},
    {"RevolverDry", [](const std::string& n) { return MakeClickVoice(n, {0.05f, 3200, 120, 0, 0.7f, 103u}); }},
    {"RevolverCylinder", [](const std::string& n) { return MakeClickVoice(n, {0.25f, 1800, 25, 0.12f, 0.8f, 104u}); }},
    {"RevolverHit", [](const std::string& n) { return MakeHitVoice(n, {0.2f, 140, 0, 0.9f, 105u}); }},
    {"RevolverHeadShot", [](const std::string& n) { return MakeHitVoice(n, {0.3f, 180, 1400, 0.9f, 106u}); }},
    {"RifleShot", [](const std::string& n) { return MakeShotVoice(n, {0.6f, 11, 0.35f, 55, 8, 1.0f, 201u}); }},
    {"RifleRound", [](const std::string& n) { return MakeClickVoice(n, {0.1f, 1500, 45, 0, 0.8f, 202u}); }},
    {"RifleDry", [](const std::string& n) { return MakeClickVoice(n, {0.05f, 2600, 120, 0, 0.7f, 203u}); }},
    {"RifleLever", [](const std::string& n) { return MakeClickVoice(n, {0.3f, 900, 20, 0.15f, 0.9f, 204u}); }},
    {"RifleHit", [](const std::string& n) { return MakeHitVoice(n, {0.25f, 120, 0, 0.9f, 205u}); }},
    {"RifleHeadShot", [](const std::string& n) { return MakeHitVoice(n, {0.35f, 160, 1700, 0.9f, 206u}); }},
    {"ShotgunShot", [](const std::string& n) { return MakeShotVoice(n, {0.7f, 8, 0.18f, 45, 6, 1.0f, 301u}); }},
    {"ShotgunShell", [](const std::string& n) { return MakeClickVoice(n, {0.12f, 700, 35, 0, 0.9f, 302u}); }},
    {"ShotgunDry", [](const std::string& n) { return MakeClickVoice(n, {0.06f, 2000, 110, 0, 0.7f, 303u}); }},
    {"ShotgunBreak", [](const std::string& n) { return MakeClickVoice(n, {0.35f, 600, 15, 0.2f, 0.9f, 304u}); }},
    {"ShotgunHit", [](const std::string& n) { return MakeHitVoice(n, {0.18f, 110, 0, 0.8f, 305u}); }},
    {"ShotgunHeadShot", [](const std::string& n) { return MakeHitVoice(n, {0.3f, 150, 1200, 0.9f, 306u}); }},
    {"OldPistolShot", [](const std::string& n) { return MakeShotVoice(n, {0.3f, 22, 0.45f, 110, 16, 0.9f, 401u}); }},
    {"OldPistolRound", [](const std::string& n) { return MakeClickVoice(n, {0.07f, 2000, 70, 0, 0.8f, 402u}); }},
    {"OldPistolDry", [](const std::string& n) { return MakeClickVoice(n, {0.05f, 2900, 130, 0, 0.7f, 403u}); }},
    {"OldPistolLatch", [](const std::string& n) { return MakeClickVoice(n, {0.2f, 1300, 30, 0.1f, 0.8f, 404u}); }},
    // The melee items: the swing and the blow.
    {"AxeSwing", [](const std::string& n) { return MakeWhoosh(n, 0.3f, 0.2f, 501u); }},
    {"AxeHit", [](const std::string& n) { return MakeHitVoice(n, {0.25f, 90, 0, 1.0f, 502u}); }},
    {"KatanaSwing", [](const std::string& n) { return MakeWhoosh(n, 0.25f, 0.5f, 503u); }},
    {"KatanaHit", [](const std::string& n) { return MakeHitVoice(n, {0.5f, 200, 2300, 0.9f, 504u}); }},
    {"TorchSwing", [](const std::string& n) { return MakeWhoosh(n, 0.35f, 0.1f, 505u); }},
    {"TorchHit", [](const std::string& n) { return MakeHitVoice(n, {0.2f, 70, 0, 0.9f, 506u}); }},
    // The dynamite.
    {"FuseBurn", [](const std::string& n) { return MakeFuse(n); }},
    {"Explosion", [](const std::string& n) { return MakeBlast(n); }},
};

}  // namespace

const std::vector<std::string>& ClipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all{"Click",       "Shot",         "EngineLoop",  "MenuMusic",   "DangerMusic",
                                 "ZombieDeath", "VampireDeath", "BankerDeath", "GunmanDeath", "GunmanShot",
                                 "TurretShot",  "TurretReload"};
    for (const WeaponClip& w : kWeaponClips) all.emplace_back(w.name);
    return all;
  }();
  return names;
}

AudioClipRef Clip(const std::string& name) {
  // Built once and shared by every engine in the process: clips never change after they are made.
  static std::map<std::string, AudioClipRef, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  AudioClipRef c;
  if (name == "Click") c = AudioClips::Click("Click", 0.03f, 0.8f);
  else if (name == "Shot") c = MakeShot();
  else if (name == "EngineLoop") c = MakeEngineLoop();
  else if (name == "MenuMusic") c = MakeMenuMusic();
  else if (name == "DangerMusic") c = MakeDangerMusic();
  // The death cries: a zombie's low groan, a vampire's falling shriek, the banker's rattle, a gunman's cry.
  else if (name == "ZombieDeath") c = MakeVoice("ZombieDeath", 1.1f, 120.0f, 70.0f, 0.45f, 11u);
  else if (name == "VampireDeath") c = MakeVoice("VampireDeath", 0.9f, 900.0f, 260.0f, 0.2f, 22u);
  else if (name == "BankerDeath") c = MakeVoice("BankerDeath", 1.0f, 150.0f, 90.0f, 0.7f, 33u);
  else if (name == "GunmanDeath") c = MakeVoice("GunmanDeath", 0.6f, 260.0f, 160.0f, 0.25f, 44u);
  else if (name == "GunmanShot") c = MakeGunmanShot();
  else if (name == "TurretShot") c = MakeTurretShot();
  else if (name == "TurretReload") c = MakeTurretReload();
  else {
    for (const WeaponClip& w : kWeaponClips)
      if (name == w.name) c = w.make(name);
  }
  if (!c) {
    Log::Warning("Clips: no sound named \"" + name + "\"");
    return nullptr;
  }
  cache.emplace(name, c);
  return c;
}

}  // namespace dl::content
