#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"

namespace dl {

AudioSystem::AudioSystem() : mixer_(AudioMixer::CreateDefault()) {}

AudioSystem& AudioSystem::Current() { return Engine::Current().System<AudioSystem>(); }

void AudioSystem::OnFrameBegin() {
  const double dt = Time::unscaledDeltaTime();
  bool dead = false;
  for (auto& s : sources_) {
    if (AudioSource* src = s.get()) src->AdvanceVoices(dt);
    else dead = true;
  }
  if (dead) std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
}

void AudioSystem::CollectVoices(std::vector<AudioVoice>& out) const {
  out.clear();
  for (const auto& s : sources_)
    if (AudioSource* src = s.get()) src->AppendVoices(out);
}

AudioListener* AudioSystem::listener() const {
  for (const auto& l : listeners_)
    if (AudioListener* p = l.get(); p && p->isActiveAndEnabled()) return p;
  return nullptr;
}

void AudioSystem::Register(AudioSource& s) {
  for (const auto& r : sources_)
    if (r.get() == &s) return;
  sources_.emplace_back(&s);
}
void AudioSystem::Unregister(AudioSource& s) {
  std::erase_if(sources_, [&s](const Ref<AudioSource>& r) { return !r || r.get() == &s; });
}
void AudioSystem::Register(AudioListener& l) {
  for (const auto& r : listeners_)
    if (r.get() == &l) return;
  listeners_.emplace_back(&l);
}
void AudioSystem::Unregister(AudioListener& l) {
  std::erase_if(listeners_, [&l](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
}

}  // namespace dl
