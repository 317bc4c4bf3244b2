/*
 * Appends plays to a capped list and counts them by clip name with a full scan; once the cap is
 * reached the earliest entries stay and newer ones are lost.
 */
#include "engine/audio/AudioRecorder.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace dl {

AudioRecorder& AudioRecorder::Current() { return AudioSystem::Current().recorder(); }

void AudioRecorder::Record(AudioPlay play) {
  if (entries_.size() >= kMaxEntries) {
    if (!overflowWarned_) {
      Log::Warning("AudioRecorder: more than 100000 plays; later plays are not recorded");
      overflowWarned_ = true;
    }
    return;
  }
  entries_.push_back(std::move(play));
}

int AudioRecorder::Count(std::string_view clip) const {
  int n = 0;
  for (const AudioPlay& p : entries_)
    if (p.clip == clip) ++n;
  return n;
}

void AudioRecorder::Clear() {
  entries_.clear();
  // Re-arms the warning, so filling the list again is reported again.
  overflowWarned_ = false;
}

}  // namespace dl
