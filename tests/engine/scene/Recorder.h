// A behaviour that writes each handler call as "name:Handler" into a shared trace.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace dl::test {

using Trace = std::vector<std::string>;

// The on... hooks let a test act from inside a handler without a class of its own.
class Recorder : public Behaviour {
 public:
  // The trace is borrowed, not owned, and must outlive each handler call of the recorder.
  Recorder(Trace* trace, std::string label) : trace_(trace), label_(std::move(label)) {}
  // The note comes before the hook, so whatever the hook sets off appears after this entry.
  void OnCreate() override { Note("Create"); if (onCreate) onCreate(); }
  void OnEnable() override { Note("Enable"); }
  void OnStart() override { Note("Start"); if (onStart) onStart(); }
  void OnFixedUpdate() override { if (recordFixed) Note("Fixed"); }
  // onUpdate runs even when recordUpdate is off; the flag only keeps per-frame lines out of the
  // trace.
  void OnUpdate() override { if (recordUpdate) Note("Update"); if (onUpdate) onUpdate(); }
  void OnLateUpdate() override { if (recordLate) Note("Late"); }
  void OnDisable() override { Note("Disable"); }
  void OnDestroy() override { Note("Destroy"); if (onDestroy) onDestroy(); }

  bool recordUpdate = false;
  bool recordFixed = false;
  bool recordLate = false;
  std::function<void()> onCreate, onStart, onUpdate, onDestroy;
  int created = 0;

 private:
  void Note(const char* what) { trace_->push_back(label_ + ":" + what); }
  Trace* trace_;
  std::string label_;
};

// Gives the first match, or -1 when absent, so check for presence before comparing two positions.
inline int IndexOf(const Trace& t, const std::string& s) {
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == s) return static_cast<int>(i);
  return -1;
}

}  // namespace dl::test
