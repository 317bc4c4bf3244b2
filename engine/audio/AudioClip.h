// AudioClip: a named block of float samples (interleaved when there are several channels), shared by
// every source that plays it through AudioClipRef. Clips are immutable once made, so a source, the
// recorder and the window's mixer can hold the same clip without copying.
//
// AudioClips:: makes the short generated sounds content uses (tones, noise bursts, clicks, silence).
// Each generated sound has a few milliseconds of fade in and out so it starts and ends without a pop.
// Bad arguments (a non-positive or non-finite length, frequency or rate) are logged and give a clip of
// length 0, which plays and ends at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dl {

class AudioClip {
 public:
  /// Channel count below 1 becomes 1 and a rate below 1 becomes 44100 (both logged); a trailing partial
  /// frame is dropped; non-finite samples become 0.
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  /// Sample rate in Hz.
  int frequency() const { return frequency_; }
  /// Interleaved samples, samplesPerChannel() * channels() of them.
  const std::vector<float>& data() const { return samples_; }
  int samplesPerChannel() const { return static_cast<int>(samples_.size()) / channels_; }
  /// Seconds at pitch 1.
  float length() const { return static_cast<float>(samplesPerChannel()) / static_cast<float>(frequency_); }

 private:
  std::string name_;
  int channels_ = 1;
  int frequency_ = 44100;
  std::vector<float> samples_;
};

using AudioClipRef = std::shared_ptr<AudioClip>;

enum class Waveform { Sine, Square, Triangle, Saw };

namespace AudioClips {
inline constexpr int kDefaultRate = 22050;

/// A mono tone of frequencyHz for seconds at amplitude volume (0..1).
AudioClipRef Tone(std::string name, float frequencyHz, float seconds, float volume = 0.5f,
                  Waveform waveform = Waveform::Sine, int sampleRate = kDefaultRate);
/// A tone gliding from fromHz to toHz (sirens, whistles, engine starts).
AudioClipRef Sweep(std::string name, float fromHz, float toHz, float seconds, float volume = 0.5f,
                   Waveform waveform = Waveform::Sine, int sampleRate = kDefaultRate);
/// White noise; with decay the amplitude falls off exponentially (shots, hits, explosions).
AudioClipRef Noise(std::string name, float seconds, float volume = 0.5f, bool decay = true,
                   std::uint64_t seed = 1, int sampleRate = kDefaultRate);
/// A short, sharp click (dry fire, buttons, footsteps at a low pitch).
AudioClipRef Click(std::string name, float seconds = 0.03f, float volume = 0.8f, int sampleRate = kDefaultRate);
AudioClipRef Silence(std::string name, float seconds, int sampleRate = kDefaultRate);
}  // namespace AudioClips

}  // namespace dl
