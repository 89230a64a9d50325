#pragma once
// The trace: one JSON object a line for what a tester wants to see. Each line carries
// the frame, the game time `t`, the real time `rt` and the event kind `ev`.
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fd {

class Trace {
 public:
  ~Trace();
  // Writes to `path` (truncated). Returns false with a reason when it cannot be opened.
  bool open(const std::string& path, std::string* error);
  // Closes the file; false when a line written since open() never reached it (a full disk).
  bool close();
  // The first write to the file that failed, with its cause ("" while all went well).
  const std::string& write_error() const { return write_error_; }
  const std::string& path() const { return path_; }
  // Keeps events in memory too (tests).
  void set_capture(bool keep) { capture_ = keep; }
  // Flush the file after every line (a reader follows it while the game runs).
  void set_flush_each_line(bool on) { flush_ = on; }
  bool enabled() const { return file_ != nullptr || capture_ || !listeners_.empty(); }
  void emit(std::string_view ev, nlohmann::json fields = nlohmann::json::object());
  const std::vector<nlohmann::json>& events() const { return events_; }
  std::vector<nlohmann::json> events_of(std::string_view ev) const;
  void clear() { events_.clear(); }
  // Returns an id for remove_listener; a listener that may go away first must remove itself.
  int add_listener(std::function<void(const nlohmann::json&)> l) {
    listeners_.emplace_back(next_listener_, std::move(l));
    return next_listener_++;
  }
  void remove_listener(int id) {
    std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
  }

  // Set by the engine: where frame and times come from.
  std::function<void(nlohmann::json&)> stamp;

 private:
  void write_failed(int err);
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string write_error_;
  bool capture_ = false;
  bool flush_ = false;
  std::vector<nlohmann::json> events_;
  std::vector<std::pair<int, std::function<void(const nlohmann::json&)>>> listeners_;
  int next_listener_ = 1;
};

}  // namespace fd
