// AudioRecorder: every play that took effect, in order, for tests and the headless runner's dump.
// One per engine (AudioSystem owns it); it is not cleared by scene loads. A play is recorded when it
// starts: Play() and PlayOneShot() on an enabled source of an active object with a clip. Plays refused
// for any reason (disabled source, inactive object, no clip) are not recorded. Muted sources and silent
// mixer groups still record: the play happened, it was just not heard.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

struct AudioPlay {
  std::string source;    // the source object's Path() at the time of the play
  std::string clip;      // the clip's name
  float time = 0.0f;     // game time (Time::time()) of the play
  bool oneShot = false;  // PlayOneShot rather than Play
  float volume = 1.0f;   // the source's volume, times the one-shot's volume scale
  float pitch = 1.0f;    // the source's pitch at the time of the play
};

class AudioRecorder {
 public:
  /// Beyond this many entries further plays are dropped (with one warning) so endless runs stay bounded.
  static constexpr std::size_t kMaxEntries = 100000;

  /// The current engine's recorder.
  static AudioRecorder& Current();

  void Record(AudioPlay play);
  const std::vector<AudioPlay>& entries() const { return entries_; }
  /// Plays of the clip with that name.
  int Count(std::string_view clip) const;
  void Clear();

 private:
  std::vector<AudioPlay> entries_;
  bool overflowWarned_ = false;
};

}  // namespace dl
