/*
 * Turns named decibel parameters into linear gains for groups. A group stores only its parameter's
 * name and looks it up through its mixer on each gain() call, so SetFloat takes effect at the next
 * read without touching the group. Parameters and groups are found by linear search, and a name is
 * kept unique within each list.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include "engine/core/Log.h"

namespace dl {

// Falls back to unity gain in three cases: no parameter named, the mixer gone, or the name not
// exposed. A group can therefore be added before its parameter is.
float AudioMixerGroup::gain() const {
  if (volumeParameter_.empty()) return 1.0f;
  auto mixer = mixer_.lock();
  if (!mixer) return 1.0f;
  // Looked up without GetFloat's warning: this runs for every voice every frame.
  const AudioMixer::Param* p = mixer->Find(volumeParameter_);
  return p ? AudioMixer::DbToGain(p->value) : 1.0f;
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
  // The constructor is private, so make_shared can't reach it.
  return std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
}

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault() {
  auto m = Create("Mixer");
  m->ExposeParameter("MusicVolume", 0.0f);
  m->ExposeParameter("SFXVolume", 0.0f);
  m->AddGroup("Music", "MusicVolume");
  m->AddGroup("SFX", "SFXVolume");
  return m;
}

// The result points into params_, so it must not be kept across ExposeParameter, whose push_back
// can move the elements.
const AudioMixer::Param* AudioMixer::Find(std::string_view name) const {
  for (const Param& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}
AudioMixer::Param* AudioMixer::Find(std::string_view name) {
  for (Param& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

void AudioMixer::ExposeParameter(std::string name, float defaultDb) {
  if (!std::isfinite(defaultDb)) defaultDb = 0.0f;
  for (Param& p : params_) {
    if (p.name == name) {
      // Only the default changes; the current value stays until ClearFloat or SetFloat.
      p.defaultValue = defaultDb;
      return;
    }
  }
  params_.push_back(Param{std::move(name), defaultDb, defaultDb});
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
  Param* p = Find(name);
  if (!p) {
    Log::Warning("AudioMixer '" + name_ + "': no exposed parameter named '" + std::string(name) + "'");
    return false;
  }
  if (!std::isfinite(db)) {
    Log::Warning("AudioMixer '" + name_ + "': '" + std::string(name) + "' refused a non-finite value");
    return false;
  }
  p->value = db;
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  const Param* p = Find(name);
  if (!p) {
    Log::Warning("AudioMixer '" + name_ + "': no exposed parameter named '" + std::string(name) + "'");
    return false;
  }
  value = p->value;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  Param* p = Find(name);
  if (!p) return false;
  p->value = p->defaultValue;
  return true;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, std::string volumeParameter) {
  for (auto& g : groups_)
    if (g->name() == name) return g;
  auto g = std::make_shared<AudioMixerGroup>(std::move(name), std::move(volumeParameter));
  // Weak because the mixer already owns its groups, and a strong link back would keep both alive
  // forever. It needs the mixer to be held by a shared_ptr, which Create ensures.
  g->mixer_ = weak_from_this();
  groups_.push_back(g);
  return g;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
  for (auto& g : groups_)
    if (g->name() == name) return g;
  Log::Warning("AudioMixer '" + name_ + "': no group named '" + std::string(name) + "'");
  return nullptr;
}

float AudioMixer::DbToGain(float db) {
  // Written as a negated comparison so that NaN also ends up as silence. Above the floor, -20 dB
  // gives 0.1 and 20 dB gives 10.
  if (!(db > kSilentDb)) return 0.0f;
  return std::pow(10.0f, db / 20.0f);
}

}  // namespace dl
