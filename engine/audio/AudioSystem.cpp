/*
 * Drives the sources that have voices and tracks listeners, both in lists of Ref that are checked
 * for null before use. Sources join through Sounding and leave only in OnFrameBegin, so one that
 * stops and restarts within a frame is still listed once.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace dl {

AudioSystem::AudioSystem() : mixer_(AudioMixer::CreateDefault()) {}

AudioSystem& AudioSystem::Current() { return Engine::Current().System<AudioSystem>(); }

// Advances and compacts in one pass: w marks the next slot to keep, so survivors slide down in
// order while dead sources and those that have run out are dropped.
void AudioSystem::OnFrameBegin() {
  const double dt = Time::unscaledDeltaTime();
  size_t w = 0;
  for (size_t i = 0; i < sounding_.size(); ++i) {
    AudioSource* src = sounding_[i].get();
    if (!src) continue;
    src->AdvanceVoices(dt);
    if (!src->HasVoices()) {
      src->listed_ = false;
      continue;
    }
    // Skips moving an element onto itself.
    if (w != i) sounding_[w] = std::move(sounding_[i]);
    ++w;
  }
  sounding_.resize(w);
}

void AudioSystem::CollectVoices(std::vector<AudioVoice>& out) const {
  out.clear();
  for (const auto& s : sounding_)
    if (AudioSource* src = s.get()) src->AppendVoices(out);
}

AudioListener* AudioSystem::listener() const {
  for (const auto& l : listeners_)
    if (AudioListener* p = l.get(); p && p->isActiveAndEnabled()) return p;
  return nullptr;
}

void AudioSystem::Sounding(AudioSource& s) {
  if (s.listed_) return;
  s.listed_ = true;
  sounding_.emplace_back(&s);
}
void AudioSystem::Register(AudioListener& l) {
  for (const auto& r : listeners_)
    if (r.get() == &l) return;
  listeners_.emplace_back(&l);
}
void AudioSystem::Unregister(AudioListener& l) {
  // Also sweeps out references whose listener is already gone.
  std::erase_if(listeners_, [&l](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
}

}  // namespace dl
