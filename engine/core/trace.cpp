#include "engine/core/trace.hpp"

#include <cerrno>
#include <cstring>

namespace fd {

Trace::~Trace() { close(); }

bool Trace::open(const std::string& path, std::string* error) {
  close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    if (error) *error = "cannot write trace file " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void Trace::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void Trace::emit(std::string_view ev, nlohmann::json fields) {
  if (!enabled()) return;
  nlohmann::json line = nlohmann::json::object();
  if (stamp) stamp(line);
  line["ev"] = ev;
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  if (file_) {
    std::string s = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    s.push_back('\n');
    std::fwrite(s.data(), 1, s.size(), file_);
    if (flush_) std::fflush(file_);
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
