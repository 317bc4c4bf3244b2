/*
 * Turns each message into a LogLine, prints it to standard error while that output is on, then
 * hands it to the registered sinks in the order they were added. The sink list and the switch
 * share one process-wide state, built on first use, so logging also works from static
 * constructors. LogCapture joins the list on construction and leaves it on destruction.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace dl {

namespace {
struct LogState {
  std::vector<LogSink*> sinks;
  bool stderrEnabled = true;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

namespace Log {
void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  LogLine line{level, std::string(text)};
  if (s.stderrEnabled) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.text.c_str());
  // Snapshot: a sink may remove itself while writing.
  std::vector<LogSink*> sinks = s.sinks;
  // A sink removed during this loop still gets the current line, so it must outlive the call; one
  // added now starts with the next line.
  for (LogSink* sink : sinks) sink->Write(line);
}
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
void AddSink(LogSink* sink) {
  auto& v = State().sinks;
  // Adding a sink twice has no effect, so it gets each line once.
  if (std::find(v.begin(), v.end(), sink) == v.end()) v.push_back(sink);
}
void RemoveSink(LogSink* sink) {
  auto& v = State().sinks;
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}
void SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }
}  // namespace Log

LogCapture::LogCapture() { Log::AddSink(this); }
LogCapture::~LogCapture() { Log::RemoveSink(this); }
int LogCapture::Count(LogLevel level, std::string_view needle) const {
  int n = 0;
  for (const auto& l : lines)
    if (l.level == level && (needle.empty() || l.text.find(needle) != std::string::npos)) ++n;
  return n;
}
bool LogCapture::Contains(std::string_view needle) const {
  for (const auto& l : lines)
    if (l.text.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace dl
