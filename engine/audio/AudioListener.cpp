/*
 * Puts the listener on the audio system's list while enabled and takes it off when disabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace dl {

void AudioListener::OnEnable() { AudioSystem::Current().Register(*this); }
void AudioListener::OnDisable() {
  if (Engine* e = Engine::TryCurrent())
    if (auto* sys = e->FindSystem<AudioSystem>()) sys->Unregister(*this);
}

}  // namespace dl
