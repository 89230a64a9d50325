#pragma once
// Application services: outside links, quit, the application's identity and the
// display settings a mobile game asks for.
#include <string>
#include <vector>

namespace fd {

class Trace;
class Log;

enum class Platform { Android, IPhonePlayer, LinuxPlayer };

class AppServices {
 public:
  AppServices(Trace& trace, Log& log) : trace_(trace), log_(log) {}

  // Opens `url` in the user's browser. Only http(s) addresses are opened; the address is
  // handed to xdg-open as one argument of a spawned process, never through a shell.
  // Headless (or with launching off) the URL is only recorded.
  void open_url(const std::string& url);
  const std::vector<std::string>& opened_urls() const { return urls_; }
  void set_launch_urls(bool on) { launch_ = on; }

  void quit();
  // The quit a signal asks for (SIGINT, SIGTERM). The frame that sees it still runs to its
  // end, so its record is written by end_signal_quit() once the loop is left: the trace's
  // last line is then the quit, with the signal's name.
  void quit_on_signal(const char* signal_name);
  void end_signal_quit();
  bool quit_requested() const { return quit_; }

  std::string application_identifier;  // the app sets its own
  Platform platform = Platform::Android;
  int target_frame_rate = -1;
  int sleep_timeout = -2;  // -1 never sleep, -2 system setting

 private:
  Trace& trace_;
  Log& log_;
  std::vector<std::string> urls_;
  bool launch_ = false;
  bool quit_ = false;
  const char* signal_quit_ = nullptr;  // a static name, set when a signal asked first
};

}  // namespace fd
