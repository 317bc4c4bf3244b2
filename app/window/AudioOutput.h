// AudioOutput: the SDL sound device. Opens the default output (48 kHz stereo float, or what the device
// offers) and feeds it from a VoiceMixer in SDL's callback. The engine stays single-threaded: once a frame
// Sync() copies the voices the engine reports into the mixer under SDL_LockAudioDevice; the callback only
// reads the mixer. No device (a headless machine, a container): one log line and the game goes on silent.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace dl::window {

class VoiceMixer;

class AudioOutput {
 public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  /// Opens the device; false (logged once) when there is none. Safe to call once.
  bool Open();
  /// Copies what the current engine sounds now into the mixer. Does nothing while closed.
  void Sync();
  void Close();
  bool isOpen() const { return device_ != 0; }

 private:
  static void Callback(void* self, unsigned char* stream, int len);
  unsigned device_ = 0;
  bool subsystem_ = false;
  std::unique_ptr<VoiceMixer> mixer_;
  std::vector<AudioVoice> voices_;
};

}  // namespace dl::window
