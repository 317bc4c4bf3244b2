// AudioSystem: the engine-wide side of audio. It owns the engine's mixer and play recorder (both survive
// scene loads), keeps the sources that are sounding and the enabled listeners, advances every voice at the
// start of each frame by the real frame time, and hands the window's mixer what is sounding right now.
//
// The window calls CollectVoices once per output block: each voice carries a stable id (the same sound
// keeps its id from start to end), the clip, the position in it, the final gain (source volume, mixer
// group gain, mute) and the pitch, so the mixer can keep its own sample cursor per id and resync to
// `time` when it drifts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/core/Math.h"
#include "engine/scene/Engine.h"

namespace dl {

class AudioSource;
class AudioListener;

struct AudioVoice {
  std::uint64_t id = 0;
  AudioClipRef clip;
  float time = 0.0f;    // seconds into the clip
  float volume = 1.0f;  // final linear gain
  float pitch = 1.0f;
  bool loop = false;
  float spatialBlend = 0.0f;
  Vector3 position;  // the source's world position
};

class AudioSystem : public EngineSystem {
 public:
  AudioSystem();
  /// The current engine's audio system (made on first use).
  static AudioSystem& Current();

  const std::shared_ptr<AudioMixer>& mixer() const { return mixer_; }
  AudioRecorder& recorder() { return recorder_; }
  /// Clears out and fills it with the voices sounding now (no allocation once out has grown).
  void CollectVoices(std::vector<AudioVoice>& out) const;
  /// The first enabled listener on an active object, or null.
  AudioListener* listener() const;

  void OnFrameBegin() override;

  // ---- engine side ----
  /// s has started a voice: it is advanced (and its voices collected) until it has none left. Only
  /// sources that sound are kept, so a frame costs what plays, not every source the scene holds.
  void Sounding(AudioSource& s);
  /// Sources the last frame advanced (those with a voice under way).
  int soundingCount() const { return static_cast<int>(sounding_.size()); }
  void Register(AudioListener& l);
  void Unregister(AudioListener& l);
  std::uint64_t NextVoiceId() { return ++lastVoiceId_; }

 private:
  std::shared_ptr<AudioMixer> mixer_;
  AudioRecorder recorder_;
  std::vector<Ref<AudioSource>> sounding_;  // sources with a voice, in the order they started one
  std::vector<Ref<AudioListener>> listeners_;
  std::uint64_t lastVoiceId_ = 0;
};

}  // namespace dl
