// The engine's log: info, warning and error lines in UTF-8, sent in order to every registered sink.
// The standard-error sink is on by default; tests and the headless runner add capturing sinks.
// Sinks are not owned; remove a sink before it dies (LogCapture does this itself).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dl {

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogLine& line) = 0;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
void AddSink(LogSink* sink);
void RemoveSink(LogSink* sink);
/// Standard error output on or off (tests with expected errors keep their output readable).
void SetStderrEnabled(bool enabled);
}  // namespace Log

/// Collects every line written while it lives.
class LogCapture : public LogSink {
 public:
  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  void Write(const LogLine& line) override { lines.push_back(line); }
  /// Number of lines at this level whose text contains needle.
  int Count(LogLevel level, std::string_view needle = {}) const;
  bool Contains(std::string_view needle) const;
  void Clear() { lines.clear(); }
  std::vector<LogLine> lines;
};

}  // namespace dl
