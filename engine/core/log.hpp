#pragma once
// The engine's log: info and error lines, to stderr, and to whoever listens
// (the trace, tests that capture lines).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fd {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Listener = std::function<void(const LogLine&)>;

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  void set_echo(bool to_stderr) { echo_ = to_stderr; }
  bool echo() const { return echo_; }
  // Info lines on stderr too (a quiet run shows its errors only).
  void set_echo_info(bool on) { echo_info_ = on; }
  // Keeps every line in memory (tests read them back).
  void set_capture(bool keep) { capture_ = keep; }
  const std::vector<LogLine>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  int count(LogLevel level) const;
  // Number of captured lines that contain `needle` (any level).
  int count_containing(std::string_view needle) const;
  int add_listener(Listener l);
  void remove_listener(int id);

 private:
  bool echo_ = true;
  bool echo_info_ = true;
  bool capture_ = false;
  std::vector<LogLine> lines_;
  std::vector<std::pair<int, Listener>> listeners_;
  int next_listener_ = 1;
};

}  // namespace fd
