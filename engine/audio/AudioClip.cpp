/*
 * Synthesises mono sample blocks and tidies whatever samples a clip is given. Each generator asks
 * FrameCount for a length, returns an Empty clip if that is negative, and otherwise moves a vector
 * of that many floats into a new AudioClip, whose constructor makes the last checks. Tone is a
 * Sweep with equal ends, so both run through the same loop. No state outlives a call, so equal
 * arguments give equal samples.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace dl {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), samples_(std::move(samples)) {
  // The messages read name_ because the name parameter has already been moved from.
  if (channels_ < 1) {
    Log::Warning("AudioClip '" + name_ + "': channel count " + std::to_string(channels) + " is invalid; using 1");
    channels_ = 1;
  }
  if (frequency_ < 1) {
    Log::Warning("AudioClip '" + name_ + "': sample rate " + std::to_string(frequency) +
                 " is invalid; using 44100");
    frequency_ = 44100;
  }
  // Must follow the channel fix above, since a count of 0 would divide by zero here. Seven samples
  // on two channels become 7 - 7 % 2 = 6, or three whole frames.
  samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
  bool bad = false;
  // One flag covers the whole block, so a clip full of NaN logs a single warning instead of one
  // per sample.
  for (float& s : samples_) {
    if (!std::isfinite(s)) {
      s = 0.0f;
      bad = true;
    }
  }
  if (bad) Log::Warning("AudioClip '" + name_ + "': non-finite samples were replaced by silence");
}

namespace AudioClips {
namespace {

constexpr float kMaxSeconds = 600.0f;
constexpr float kFadeSeconds = 0.004f;

// Frame count for a generated clip, or -1 after logging why the request is unusable.
int FrameCount(const std::string& name, float seconds, int sampleRate) {
  if (!std::isfinite(seconds) || seconds <= 0.0f || sampleRate < 1) {
    Log::Warning("AudioClips: '" + name + "' needs a positive length and sample rate; made an empty clip");
    return -1;
  }
  if (seconds > kMaxSeconds) {
    Log::Warning("AudioClips: '" + name + "' is longer than 600 s; cut to 600 s");
    seconds = kMaxSeconds;
  }
  // At least one frame comes back, so a valid but tiny request still yields a clip: 0.00001 s at
  // 22050 Hz is 0.22 frames, which rounds to 0 and is raised to 1.
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(seconds) * sampleRate)));
}

// Gain of frame i out of n: a linear ramp up from 0 and back down to 0, driven by the distance to
// the nearer end. At 22050 Hz the fade is 88 frames, so frame 0 gets 0, frame 44 gets 0.5 and
// frame 88 gets 1. Clips too short for both ramps never reach full level: with n = 89 the middle
// frame peaks at 0.5, and a one-frame clip is silent.
float Envelope(int i, int n, int sampleRate) {
  const int fade = std::max(1, static_cast<int>(kFadeSeconds * static_cast<float>(sampleRate)));
  const int edge = std::min(i, n - 1 - i);
  return edge >= fade ? 1.0f : static_cast<float>(edge) / static_cast<float>(fade);
}

float Wave(Waveform w, double phase) {  // phase in cycles
  const double f = phase - std::floor(phase);
  switch (w) {
    case Waveform::Sine: return static_cast<float>(std::sin(f * 2.0 * Mathf::PI));
    case Waveform::Square: return f < 0.5 ? 1.0f : -1.0f;
    // Rises from -1 at f = 0 to 1 at f = 0.5, then falls back: f = 0.75 gives 3 - 3 = 0.
    case Waveform::Triangle: return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
    case Waveform::Saw: return static_cast<float>(2.0 * f - 1.0);
  }
  return 0.0f;
}

// Replaces a bad rate before the constructor sees it, so a request FrameCount has already warned
// about doesn't log a second warning.
AudioClipRef Empty(std::string name, int sampleRate) {
  return std::make_shared<AudioClip>(std::move(name), 1, sampleRate < 1 ? kDefaultRate : sampleRate,
                                     std::vector<float>{});
}

float Volume(float v) { return std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f; }

}  // namespace

AudioClipRef Sweep(std::string name, float fromHz, float toHz, float seconds, float volume, Waveform waveform,
                   int sampleRate) {
  const int n = FrameCount(name, seconds, sampleRate);
  if (n < 0) return Empty(std::move(name), sampleRate);
  if (!std::isfinite(fromHz) || !std::isfinite(toHz) || fromHz <= 0.0f || toHz <= 0.0f) {
    Log::Warning("AudioClips: '" + name + "' needs positive frequencies; made an empty clip");
    return Empty(std::move(name), sampleRate);
  }
  const float amp = Volume(volume);
  std::vector<float> s(static_cast<size_t>(n));
  double phase = 0.0;
  for (int i = 0; i < n; ++i) {
    // Runs from 0 to 1 inclusive, so the last frame sits at toHz; the n > 1 test avoids dividing
    // by zero for a single frame.
    const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    const double hz = fromHz + (toHz - fromHz) * t;
    s[static_cast<size_t>(i)] = amp * Envelope(i, n, sampleRate) * Wave(waveform, phase);
    // Phase is summed frame by frame because the frequency changes; 441 Hz at 22050 adds 0.02
    // cycles. Multiplying the current frequency by elapsed time would overshoot the glide: a sweep
    // from 400 to 800 Hz would end at 1200 Hz.
    phase += hz / sampleRate;
  }
  return std::make_shared<AudioClip>(std::move(name), 1, sampleRate, std::move(s));
}

AudioClipRef Tone(std::string name, float frequencyHz, float seconds, float volume, Waveform waveform,
                  int sampleRate) {
  return Sweep(std::move(name), frequencyHz, frequencyHz, seconds, volume, waveform, sampleRate);
}

AudioClipRef Noise(std::string name, float seconds, float volume, bool decay, std::uint64_t seed, int sampleRate) {
  const int n = FrameCount(name, seconds, sampleRate);
  if (n < 0) return Empty(std::move(name), sampleRate);
  const float amp = Volume(volume);
  // The generator is local and seeded by the caller, so the same seed and arguments repeat the
  // same noise.
  Rng rng(seed);
  std::vector<float> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Falls to about 1% by the end.
    const float fall = decay ? std::exp(-4.6f * static_cast<float>(i) / static_cast<float>(n)) : 1.0f;
    s[static_cast<size_t>(i)] = amp * fall * Envelope(i, n, sampleRate) * rng.Range(-1.0f, 1.0f);
  }
  return std::make_shared<AudioClip>(std::move(name), 1, sampleRate, std::move(s));
}

AudioClipRef Click(std::string name, float seconds, float volume, int sampleRate) {
  const int n = FrameCount(name, seconds, sampleRate);
  if (n < 0) return Empty(std::move(name), sampleRate);
  const float amp = Volume(volume);
  std::vector<float> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // A decaying high tone: heard as a tick rather than a beep.
    const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
    // Stands in for Envelope here: the sine already starts at 0, and exp(-12) leaves under a
    // hundred-thousandth of the level at the end. The level halves about every 6% of the clip,
    // whatever its length.
    const float fall = std::exp(-12.0f * static_cast<float>(i) / static_cast<float>(n));
    s[static_cast<size_t>(i)] = amp * fall * std::sin(2.0f * Mathf::PI * 2200.0f * t);
  }
  return std::make_shared<AudioClip>(std::move(name), 1, sampleRate, std::move(s));
}

AudioClipRef Silence(std::string name, float seconds, int sampleRate) {
  const int n = FrameCount(name, seconds, sampleRate);
  if (n < 0) return Empty(std::move(name), sampleRate);
  // The sized vector is zero-filled, which is the silence itself.
  return std::make_shared<AudioClip>(std::move(name), 1, sampleRate, std::vector<float>(static_cast<size_t>(n)));
}

}  // namespace AudioClips
}  // namespace dl
