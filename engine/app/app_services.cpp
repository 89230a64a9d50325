#include "engine/app/app_services.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include "engine/core/log.hpp"
#include "engine/core/trace.hpp"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace fd {

void AppServices::open_url(const std::string& url) {
  urls_.push_back(url);
  trace_.emit("url", {{"url", url}});
  bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web) {
    log_.error("refusing to open a non-web address: " + url);
    return;
  }
  if (!launch_) {
    log_.info("open url: " + url);
    return;
  }
#ifdef __EMSCRIPTEN__
  // A new tab, never this page: the address is passed as data, not as code.
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
#else
  // argv, not a command line: the address cannot become part of a command.
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    log_.error("could not start xdg-open for " + url);
    return;
  }
  // Reap it without blocking the frame: xdg-open returns quickly.
  int status = 0;
  waitpid(pid, &status, WNOHANG);
#endif
}

void AppServices::quit() {
  if (!quit_) trace_.emit("quit");
  quit_ = true;
}

void AppServices::quit_on_signal(const char* signal_name) {
  if (!quit_) signal_quit_ = signal_name;
  quit_ = true;
}

void AppServices::end_signal_quit() {
  if (signal_quit_) trace_.emit("quit", {{"signal", signal_quit_}});
  signal_quit_ = nullptr;
}

}  // namespace fd
