// AudioSource: plays clips from its object.
//
// Nothing plays unless the source is enabled and its object active: Play and PlayOneShot on a disabled
// source or an inactive object do nothing and record nothing. Disabling the source or switching its object
// off stops everything it plays; enabling it again with playOnAwake set plays `clip` from the start.
//
// Play() (re)starts `clip` from the beginning as the source's main voice; PlayOneShot adds an independent
// voice, so one-shots overlap each other and the main voice. Volume, pitch, mute and the mixer group are
// read live, so changing pitch also changes one-shots already playing.
//
// Time: voices advance by real (unscaled) frame time times pitch, as a sound card plays, so sounds keep
// going while the game is paused (time scale 0; the game silences effects through the mixer instead).
// They advance at the start of each frame, so a 1 s clip played in frame N is over (isPlaying() false)
// from frame N + 1 s on. A non-finite pitch counts as 1 and a negative one as 0 (the voice holds still).
// isPlaying() and time() describe the main voice only; one-shots are fire and forget.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

namespace dl {

struct AudioVoice;

class AudioSource : public Behaviour {
 public:
  AudioClipRef clip;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  float spatialBlend = 0.0f;  // 0 = 2D, 1 = fully 3D
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

  /// Starts `clip` from the beginning (restarting it if it plays). No clip: a warning, nothing plays.
  void Play();
  /// Ends the main voice and every one-shot.
  void Stop();
  /// Holds every voice where it is; UnPause continues them.
  void Pause();
  void UnPause();
  /// Plays clip once beside whatever plays, at volume * volumeScale. A null clip: a warning, nothing plays.
  void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);

  /// The main voice is playing (not paused, not finished).
  bool isPlaying() const { return playing_ && !paused_; }
  /// Seconds into the main voice's clip.
  float time() const { return static_cast<float>(main_.time); }
  /// Seeks the main voice (clamped to the clip).
  void SetTime(float seconds);
  /// One-shots still sounding.
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }
  /// volume, times the mixer group's gain, 0 when muted.
  float outputGain() const;

  void OnEnable() override;
  void OnDisable() override;

  // ---- engine side (AudioSystem) ----
  void AdvanceVoices(double seconds);
  void AppendVoices(std::vector<AudioVoice>& out) const;
  /// The main voice or a one-shot is under way (paused or not).
  bool HasVoices() const { return playing_ || !oneShots_.empty(); }

 private:
  struct Voice {
    std::uint64_t id = 0;
    AudioClipRef clip;
    double time = 0.0;
    float volumeScale = 1.0f;
  };
  float EffectivePitch() const;
  void StopAll();

  friend class AudioSystem;
  Voice main_;
  bool listed_ = false;  // on the audio system's list of sounding sources
  bool playing_ = false;
  bool paused_ = false;
  std::vector<Voice> oneShots_;
};

}  // namespace dl
