/*
 * Plays a set of voices by letting Update() decide what sounds and Mix() move through the samples.
 * Update() matches the engine's voices to last frame's by id and clip, carries their cursors over
 * and sets target gains; Mix() adds each voice into the block, ramps to those gains and stores the
 * new cursor. Both change voices_ without locking here, so the caller must keep them from
 * overlapping.
 */
#include "app/window/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace dl::window {

VoiceMixer::VoiceMixer(int outputRate, int channels)
    : rate_(outputRate >= 1 ? outputRate : 48000), channels_(channels == 1 ? 1 : 2) {}

void VoiceMixer::Gains(const AudioVoice& v, const ListenerPose& l, float& left, float& right) {
  float g = std::isfinite(v.volume) ? std::max(0.0f, v.volume) : 0.0f;
  float blend = std::isfinite(v.spatialBlend) ? Mathf::Clamp01(v.spatialBlend) : 0.0f;
  float pan = 0.0f;
  if (l.present && blend > 0.0f && v.position.IsFinite()) {
    Vector3 d = v.position - l.position;
    float dist = d.magnitude();
    float atten = dist > 1.0f ? 1.0f / dist : 1.0f;
    // Blends between full volume and the distance fade: at 4 m with blend 0.5 the factor is 1 +
    // (0.25 - 1) * 0.5 = 0.625.
    g *= 1.0f + (atten - 1.0f) * blend;
    if (dist > 1e-4f) pan = blend * Mathf::Clamp(Vector3::Dot(d / dist, l.right), -1.0f, 1.0f);
  }
  // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1, and the centre leaves
  // both full.
  left = g * std::min(1.0f, 1.0f - pan);
  right = g * std::min(1.0f, 1.0f + pan);
}

void VoiceMixer::Update(const std::vector<AudioVoice>& voices, const ListenerPose& listener) {
  scratch_.clear();
  for (const AudioVoice& v : voices) {
    // Keeps empty clips out of voices_, so Mix() and CursorSeconds() can use the clip unchecked.
    if (!v.clip || v.clip->samplesPerChannel() <= 0) continue;
    const double frames = v.clip->samplesPerChannel();
    const double rate = v.clip->frequency();
    double engineFrame = std::isfinite(v.time) ? std::max(0.0, static_cast<double>(v.time)) * rate : 0.0;
    if (v.loop) engineFrame = std::fmod(engineFrame, frames);

    auto old = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& o) { return o.id == v.id; });
    Voice n;
    if (old != voices_.end() && old->clip == v.clip) {
      n = std::move(*old);
      double drift = std::fabs(n.cursor - engineFrame);
      // Measures the short way round the loop: in 1000 frames, cursor 990 against engine 10 is 20
      // apart, not 980.
      if (v.loop) drift = std::min(drift, frames - drift);
      if (n.finished) {
        // Silent until dropped, unless the engine seeked well back into the clip.
        if (engineFrame + kResyncSeconds * rate < frames) {
          n.finished = false;
          n.cursor = engineFrame;
        }
      } else if (drift > kResyncSeconds * rate) {
        n.cursor = engineFrame;
      }
    } else {
      n.id = v.id;
      n.clip = v.clip;
      n.cursor = engineFrame;
      n.fresh = true;
      n.finished = !v.loop && engineFrame >= frames;
    }
    n.pitch = std::isfinite(v.pitch) ? std::max(0.0f, v.pitch) : 1.0f;
    n.loop = v.loop;
    Gains(v, listener, n.left, n.right);
    // Stays true until Mix() has run, so repeated updates before the first block still start
    // without a ramp.
    if (n.fresh) {
      n.curLeft = n.left;
      n.curRight = n.right;
    }
    scratch_.push_back(std::move(n));
  }
  // Voices not carried over are released here, on the main thread.
  voices_.swap(scratch_);
  scratch_.clear();
}

void VoiceMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * channels_, 0.0f);
  const float invFrames = 1.0f / static_cast<float>(frames);
  for (Voice& v : voices_) {
    v.fresh = false;
    if (v.finished) continue;
    const AudioClip& clip = *v.clip;
    const std::vector<float>& data = clip.data();
    const int ch = clip.channels();
    const double total = clip.samplesPerChannel();
    // Clip frames per output frame: a 44100 Hz clip at pitch 2 into 48000 Hz steps 1.8375.
    const double step = static_cast<double>(clip.frequency()) * v.pitch / rate_;
    const float l0 = v.curLeft, r0 = v.curRight;
    const float dl = (v.left - l0) * invFrames, dr = (v.right - r0) * invFrames;
    double c = v.cursor;
    for (int i = 0; i < frames; ++i) {
      if (c >= total) {
        if (!v.loop) {
          v.finished = true;
          break;
        }
        c = std::fmod(c, total);
      }
      const auto i0 = static_cast<size_t>(c);
      size_t i1 = i0 + 1;
      // The last frame blends into the first when looping and otherwise into itself, never past
      // the end of the data.
      if (i1 >= static_cast<size_t>(total)) i1 = v.loop ? 0 : i0;
      const float t = static_cast<float>(c - static_cast<double>(i0));
      float sl = data[i0 * ch] + (data[i1 * ch] - data[i0 * ch]) * t;
      float sr = sl;
      if (ch >= 2) sr = data[i0 * ch + 1] + (data[i1 * ch + 1] - data[i0 * ch + 1]) * t;
      // i + 1 makes the last frame of the block land on the target gain.
      const float gl = l0 + dl * static_cast<float>(i + 1), gr = r0 + dr * static_cast<float>(i + 1);
      if (channels_ == 2) {
        out[2 * i] += sl * gl;
        out[2 * i + 1] += sr * gr;
      } else {
        // Averaged, so a centred voice keeps its level in mono.
        out[i] += 0.5f * (sl * gl + sr * gr);
      }
      c += step;
    }
    v.cursor = c;
    v.curLeft = v.left;
    v.curRight = v.right;
  }
  for (int i = 0; i < frames * channels_; ++i) out[i] = Mathf::Clamp(out[i], -1.0f, 1.0f);
}

double VoiceMixer::CursorSeconds(std::uint64_t id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return v.cursor / v.clip->frequency();
  return -1.0;
}

}  // namespace dl::window
