// VoiceMixer: turns the engine's list of sounding voices into interleaved float samples for the sound card.
//  - Update() runs on the main thread once a frame (under the audio device lock) with what
//    AudioSystem::CollectVoices reported. Each voice keeps its own sample cursor by id; the cursor is moved
//    to the engine's time only when the two drift apart by more than kResyncSeconds (a seek, a stall), so
//    ordinary frames never click. A voice missing from the list has stopped and is dropped.
//  - Mix() runs on the audio thread: it only reads clips (immutable, held by shared_ptr) and its own
//    cursors, never the engine. Gains ramp across one block so volume changes do not click.
//  - Pitch scales the playback rate; clips at any rate are resampled linearly to the output rate.
//  - Spatial voices (spatialBlend > 0) fade with distance from the listener (1 / distance past 1 m) and
//    pan by the direction; with no listener they play as 2D sounds.
//  - A finished one-shot stays silent until the engine drops it (the engine runs a frame behind the card).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Math.h"

namespace dl::window {

struct ListenerPose {
  bool present = false;
  Vector3 position;
  Vector3 right{1, 0, 0};
};

class VoiceMixer {
 public:
  static constexpr double kResyncSeconds = 0.25;

  /// outputRate in Hz (a rate below 1 becomes 48000); channels is 1 or 2 (anything else becomes 2).
  VoiceMixer(int outputRate, int channels);

  /// The engine's voices now. No allocation once the internal lists have grown to the voice count.
  void Update(const std::vector<AudioVoice>& voices, const ListenerPose& listener);
  /// Writes frames frames (frames * channels floats) into out, overwriting it.
  void Mix(float* out, int frames);

  int outputRate() const { return rate_; }
  int channels() const { return channels_; }
  /// Voices being mixed (finished one-shots included until the engine drops them).
  int voiceCount() const { return static_cast<int>(voices_.size()); }
  /// Seconds into the clip of the voice with that id, or -1 when there is none.
  double CursorSeconds(std::uint64_t id) const;

 private:
  struct Voice {
    std::uint64_t id = 0;
    AudioClipRef clip;
    double cursor = 0;  // in clip frames
    float pitch = 1;
    bool loop = false;
    bool finished = false;
    float left = 0, right = 0;              // target gains
    float curLeft = 0, curRight = 0;        // gains at the end of the last block
    bool fresh = true;                      // first block: start at the target, no ramp
  };
  static void Gains(const AudioVoice& v, const ListenerPose& l, float& left, float& right);

  int rate_;
  int channels_;
  std::vector<Voice> voices_;
  std::vector<Voice> scratch_;
};

}  // namespace dl::window
