/*
 * Plays the engine's voices through SDL, with the mixer shared by two threads. Open builds the
 * mixer, opens the device and unpauses it last; Sync then hands over a snapshot of voices and
 * listener pose, while SDL's audio thread pulls samples through Callback. Whatever replaces or
 * updates the mixer while the device is open holds the device lock, and Close stops the callback
 * before it frees the mixer.
 */
#include "app/window/AudioOutput.h"

#include <SDL2/SDL.h>

#include <string>

#include "app/window/QuietStderr.h"
#include "app/window/VoiceMixer.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl::window {

AudioOutput::AudioOutput() = default;
AudioOutput::~AudioOutput() { Close(); }

bool AudioOutput::Open() {
  if (device_) return true;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  // The mixer must exist before the callback can run (the device opens paused, but be safe).
  mixer_ = std::make_unique<VoiceMixer>(want.freq, want.channels);
  std::string failure;
  {
    QuietStderr quiet;  // the sound libraries print every failed probe themselves
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failure = std::string("no sound system (") + SDL_GetError() + ")";
    } else {
      subsystem_ = true;
      // SDL converts to the device's own channel layout; the rate we follow to skip a resampling pass.
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
      if (!device_) failure = std::string("no output device (") + SDL_GetError() + ")";
    }
  }
  if (!failure.empty()) {
    Log::Warning("Audio: " + failure + "; the game runs silent");
    // Close also undoes a half-done start: when the subsystem came up but no device opened,
    // subsystem_ is set and gets shut down here.
    Close();
    return false;
  }
  if (have.freq != want.freq) {
    SDL_LockAudioDevice(device_);
    mixer_ = std::make_unique<VoiceMixer>(have.freq, have.channels);
    SDL_UnlockAudioDevice(device_);
  }
  Log::Info("Audio: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + ", " +
            std::to_string(have.freq) + " Hz, " + std::to_string(mixer_->channels()) + " channels");
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Callback(void* self, unsigned char* stream, int len) {
  auto* out = static_cast<AudioOutput*>(self);
  VoiceMixer* m = out->mixer_.get();
  if (!m) {
    SDL_memset(stream, 0, static_cast<size_t>(len));
    return;
  }
  // A stereo buffer of 8192 bytes gives 8192 / 4 / 2 = 1024 frames.
  const int frames = len / static_cast<int>(sizeof(float)) / m->channels();
  m->Mix(reinterpret_cast<float*>(stream), frames);
}

void AudioOutput::Sync() {
  if (!device_) return;
  Engine* engine = Engine::TryCurrent();
  if (!engine) return;
  AudioSystem& audio = engine->System<AudioSystem>();
  // Voices and pose are gathered before the lock, so the audio thread is held up only while the
  // mixer takes them over.
  audio.CollectVoices(voices_);
  ListenerPose pose;
  if (AudioListener* l = audio.listener()) {
    pose.present = true;
    pose.position = l->transform().position();
    pose.right = l->transform().rotation() * Vector3::right();
  }
  SDL_LockAudioDevice(device_);
  mixer_->Update(voices_, pose);
  SDL_UnlockAudioDevice(device_);
}

void AudioOutput::Close() {
  if (device_) {
    // The device goes first, since a running callback still reads mixer_.
    SDL_CloseAudioDevice(device_);  // waits for the callback to finish
    device_ = 0;
  }
  mixer_.reset();
  voices_.clear();
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

}  // namespace dl::window
