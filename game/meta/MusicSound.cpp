/*
 * Applies two stored switches to the mixer and mirrors them in the toggles. On start each switch
 * is read, passed through its setter and then shown on its toggle. The setters write the store
 * even when no mixer is set.
 */
#include "game/meta/MusicSound.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Toggle.h"
#include "game/meta/PrefsKeys.h"

namespace dl {

void MusicSound::OnStart() {
  // Only an exact 1 counts as on: a stored 2 reads as off, and SetMusic then writes it back as 0.
  musicEnabled = Prefs::GetInt(PrefsKeys::Music, PrefsKeys::kSwitchMissing) == 1;
  SetMusic(musicEnabled);
  if (toggleMusic) toggleMusic->SetIsOnWithoutNotify(musicEnabled);
  soundEnabled = Prefs::GetInt(PrefsKeys::Sound, PrefsKeys::kSwitchMissing) == 1;
  SetSound(soundEnabled);
  if (toggleSound) toggleSound->SetIsOnWithoutNotify(soundEnabled);
}

void MusicSound::SetVolume(const char* parameter, bool on) {
  if (!mainMixer) {
    Log::Warning(std::string("MusicSound: mainMixer is not set; \"") + parameter + "\" unchanged");
    return;
  }
  mainMixer->SetFloat(parameter, on ? 0.0f : AudioMixer::kSilentDb);
}

void MusicSound::SetMusic(bool isEnabled) {
  SetVolume("MusicVolume", isEnabled);
  Prefs::SetInt(PrefsKeys::Music, isEnabled ? 1 : 0);
}

void MusicSound::SetSound(bool isEnabled) {
  SetVolume("SFXVolume", isEnabled);
  Prefs::SetInt(PrefsKeys::Sound, isEnabled ? 1 : 0);
  // Raised last, so listeners find the store already updated.
  uEnemySound.Invoke();
}

}  // namespace dl
