/*
 * Runs one restartable main voice and a list of one-shots, all sharing the source's pause flag,
 * pitch and gain. Play and PlayOneShot take an id, announce the source through Sounding and record
 * the play; from then on the audio system calls AdvanceVoices each frame until no voice is left.
 * AppendVoices reports the current state without changing it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

namespace {
constexpr double kEndSlack = 1e-6;  // frame-time sums land a hair short of a clip's end
}

float AudioSource::EffectivePitch() const {
  if (!std::isfinite(pitch)) return 1.0f;
  return std::max(0.0f, pitch);
}

float AudioSource::outputGain() const {
  if (mute) return 0.0f;
  float g = std::isfinite(volume) ? Mathf::Clamp01(volume) : 0.0f;
  if (outputAudioMixerGroup) g *= outputAudioMixerGroup->gain();
  return g;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  if (!clip) {
    Log::Warning("AudioSource on '" + gameObject().Path() + "': Play() with no clip; nothing played");
    return;
  }
  // A fresh id on each start makes a restart a new sound to whoever follows voices by id.
  main_.id = AudioSystem::Current().NextVoiceId();
  main_.clip = clip;
  main_.time = 0.0;
  main_.volumeScale = 1.0f;
  playing_ = true;
  // The pause flag is shared, so starting the main voice also releases any one-shots that were
  // held.
  paused_ = false;
  AudioSystem::Current().Sounding(*this);
  AudioSystem::Current().recorder().Record(
      AudioPlay{gameObject().Path(), clip->name(), Time::time(), false, volume, pitch});
}

void AudioSource::PlayOneShot(const AudioClipRef& shot, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  if (!shot) {
    Log::Warning("AudioSource on '" + gameObject().Path() + "': PlayOneShot() with no clip; nothing played");
    return;
  }
  if (!std::isfinite(volumeScale)) volumeScale = 0.0f;
  Voice v;
  v.id = AudioSystem::Current().NextVoiceId();
  v.clip = shot;
  v.volumeScale = std::max(0.0f, volumeScale);
  // The pause flag is left alone here: a one-shot added to a paused source is recorded now but
  // holds at 0 until UnPause or Play.
  oneShots_.push_back(std::move(v));
  AudioSystem::Current().Sounding(*this);
  AudioSystem::Current().recorder().Record(
      AudioPlay{gameObject().Path(), shot->name(), Time::time(), true, volume * volumeScale, pitch});
}

void AudioSource::StopAll() {
  playing_ = false;
  paused_ = false;
  // Resetting the voice also drops its reference to the clip.
  main_ = Voice{};
  oneShots_.clear();
}

void AudioSource::Stop() { StopAll(); }

void AudioSource::Pause() {
  // With nothing under way the flag stays clear; otherwise the next one-shot would start out held.
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::SetTime(float seconds) {
  // A finished or stopped main voice has no clip, so seeking then does nothing.
  if (!main_.clip || !std::isfinite(seconds)) return;
  main_.time = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(main_.clip->length()));
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

// Its voices end here; the audio system lets it go at the next frame.
void AudioSource::OnDisable() { StopAll(); }

void AudioSource::AdvanceVoices(double seconds) {
  if (paused_) return;
  const double step = seconds * EffectivePitch();
  if (playing_) {
    main_.time += step;
    // Uses the clip captured by Play, so assigning a different `clip` midway doesn't alter the
    // voice under way.
    const double len = main_.clip ? main_.clip->length() : 0.0;
    if (main_.time + kEndSlack >= len) {
      if (loop && len > 0.0) {
        // Keeps the overshoot so loops don't drift: in a 1 s clip, 0.98 + 0.05 = 1.03 wraps to
        // 0.03. The len > 0 test keeps a zero length out of fmod and lets an empty clip end even
        // when looping.
        main_.time = std::fmod(main_.time, len);
      } else {
        playing_ = false;
        main_ = Voice{};
      }
    }
  }
  for (Voice& v : oneShots_) v.time += step;
  // The clip can be dereferenced unchecked because PlayOneShot refuses null ones.
  std::erase_if(oneShots_, [](const Voice& v) { return v.time + kEndSlack >= v.clip->length(); });
}

void AudioSource::AppendVoices(std::vector<AudioVoice>& out) const {
  // A paused source reports no voices, yet HasVoices() stays true, so it keeps its place on the
  // system's list.
  if (paused_ || (!playing_ && oneShots_.empty())) return;
  const float gain = outputGain();
  const float p = EffectivePitch();
  const Vector3 where = transform().position();
  if (playing_) {
    out.push_back(AudioVoice{main_.id, main_.clip, static_cast<float>(main_.time), gain, p, loop, spatialBlend,
                             where});
  }
  for (const Voice& v : oneShots_) {
    out.push_back(AudioVoice{v.id, v.clip, static_cast<float>(v.time), gain * v.volumeScale, p, false,
                             spatialBlend, where});
  }
}

}  // namespace dl
