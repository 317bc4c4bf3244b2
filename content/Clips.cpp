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

}  // namespace

const std::vector<std::string>& ClipNames() {
  static const std::vector<std::string> names{"Click",        "Shot",        "EngineLoop",  "MenuMusic",
                                              "ZombieDeath",  "VampireDeath", "BankerDeath", "GunmanDeath",
                                              "GunmanShot"};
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
  // The death cries: a zombie's low groan, a vampire's falling shriek, the banker's rattle, a gunman's cry.
  else if (name == "ZombieDeath") c = MakeVoice("ZombieDeath", 1.1f, 120.0f, 70.0f, 0.45f, 11u);
  else if (name == "VampireDeath") c = MakeVoice("VampireDeath", 0.9f, 900.0f, 260.0f, 0.2f, 22u);
  else if (name == "BankerDeath") c = MakeVoice("BankerDeath", 1.0f, 150.0f, 90.0f, 0.7f, 33u);
  else if (name == "GunmanDeath") c = MakeVoice("GunmanDeath", 0.6f, 260.0f, 160.0f, 0.25f, 44u);
  else if (name == "GunmanShot") c = MakeGunmanShot();
  else {
    Log::Warning("Clips: no sound named \"" + name + "\"");
    return nullptr;
  }
  cache.emplace(name, c);
  return c;
}

}  // namespace dl::content
