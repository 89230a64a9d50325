/*
 * Builds one JSON object per event and passes it to the open file, the in-memory list and the
 * listeners, whichever are in use. Opening closes the earlier file and clears its error; after
 * that the first write failure sticks, so the final close can still report it.
 */
#include "engine/core/trace.hpp"

#include <cerrno>
#include <cstring>

namespace fd {

Trace::~Trace() { close(); }

bool Trace::open(const std::string& path, std::string* error) {
  close();
  write_error_.clear();
  path_ = path;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    if (error) *error = "cannot write trace file " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void Trace::write_failed(int err) {
  // Keeps the first cause only. An errno of 0 is reported as EIO, because an empty text means
  // success.
  if (write_error_.empty()) write_error_ = std::strerror(err ? err : EIO);
}

bool Trace::close() {
  if (file_) {
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) write_failed(errno);
    errno = 0;
    if (std::fclose(file_) != 0) write_failed(errno);
  }
  file_ = nullptr;
  return write_error_.empty();
}

void Trace::emit(std::string_view ev, nlohmann::json fields) {
  if (!enabled()) return;
  nlohmann::json line = nlohmann::json::object();
  if (stamp) stamp(line);
  line["ev"] = ev;
  // Fields go in last, so one named like a stamped key or "ev" replaces it.
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  if (file_ && write_error_.empty()) {  // after a failed write the file is not written again
    // Invalid UTF-8 is replaced here instead of throwing.
    std::string s = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    s.push_back('\n');
    errno = 0;
    if (std::fwrite(s.data(), 1, s.size(), file_) != s.size())
      write_failed(errno);
    else if (flush_ && std::fflush(file_) != 0)
      write_failed(errno);
  }
  if (capture_) events_.push_back(line);
  auto listeners = listeners_;  // a listener may remove itself
  for (auto& [id, l] : listeners) l(line);
}

std::vector<nlohmann::json> Trace::events_of(std::string_view ev) const {
  std::vector<nlohmann::json> out;
  for (auto& e : events_)
    if (e.value("ev", "") == ev) out.push_back(e);
  return out;
}

}  // namespace fd
