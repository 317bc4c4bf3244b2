// MusicSound: the music and sound-effect options as two toggles. Each switches its exposed mixer parameter
// between 0 dB (on) and -80 dB (off) and stores the choice ("Music", "Sound": 1 on, anything else off,
// missing on). Both are applied and written on the first frame; the toggles show the stored values without
// firing. uEnemySound is raised after every sound change, for scene listeners.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"

namespace dl {

class AudioMixer;
class Toggle;

class MusicSound : public Behaviour {
 public:
  std::shared_ptr<AudioMixer> mainMixer;
  Ref<Toggle> toggleMusic;
  Ref<Toggle> toggleSound;
  Event<> uEnemySound;
  bool musicEnabled = true;
  bool soundEnabled = true;

  void SetMusic(bool isEnabled);
  void SetSound(bool isEnabled);

  void OnStart() override;

 private:
  void SetVolume(const char* parameter, bool on);
};

}  // namespace dl
