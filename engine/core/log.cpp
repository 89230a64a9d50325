/*
 * Sends each line to stderr, to the capture buffer and to the listeners. Echo and capture have
 * their own switches, while listeners hear every line whatever those say. The count functions see
 * captured lines only.
 */
#include "engine/core/log.hpp"

#include <cstdio>

namespace fd {

void Log::write(LogLevel level, std::string_view text) {
  if (echo_ && (echo_info_ || level == LogLevel::Error)) {
    std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info] ",
                 static_cast<int>(text.size()), text.data());
  }
  LogLine line{level, std::string(text)};
  if (capture_) lines_.push_back(line);
  // Listeners may remove themselves; iterate a snapshot.
  auto snapshot = listeners_;
  // A listener removed during this loop still gets the current line; one added here starts with
  // the next.
  for (auto& [id, fn] : snapshot) fn(line);
}

int Log::count(LogLevel level) const {
  int n = 0;
  for (auto& l : lines_) n += l.level == level;
  return n;
}

int Log::count_containing(std::string_view needle) const {
  int n = 0;
  for (auto& l : lines_) n += l.text.find(needle) != std::string::npos;
  return n;
}

int Log::add_listener(Listener l) {
  listeners_.emplace_back(next_listener_, std::move(l));
  return next_listener_++;
}

void Log::remove_listener(int id) {
  std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}

}  // namespace fd
