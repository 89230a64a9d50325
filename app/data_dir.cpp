/*
 * Finds the scenes and assets folders: the flag wins over the environment value, and that over a
 * search near the executable. The search accepts a scenes folder only if it holds build.json,
 * while a given folder is taken unchecked. If the search fails, tried lists the places looked at.
 */
#include "app/data_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fd::app {

namespace fs = std::filesystem;

namespace {
bool holds_build(const fs::path& dir) {
  // The error_code overload does not throw on a file system error, so an unreadable folder counts
  // as having no build.
  std::error_code ec;
  return fs::is_regular_file(dir / "build.json", ec);
}
std::string beside(const std::string& scenes) {
  fs::path p = fs::path(scenes).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();  // "dir/scenes/" -> "dir/scenes"
  return (p.parent_path() / "assets").string();
}
}  // namespace

DataDirs find_data_dirs(const std::string& flag, const char* env_value, const std::string& exe_dir,
                        const std::string& game_name) {
  DataDirs d;
  auto given = [&](const std::string& dir) {
    d.scenes = dir;
    d.assets = beside(dir);
    return d;
  };
  if (!flag.empty()) return given(flag);
  if (env_value && *env_value) return given(env_value);
  if (!exe_dir.empty()) {
    const fs::path exe(exe_dir);
    // With exe_dir "/opt/bin" and game_name "g" this tries "/opt/bin/scenes", then
    // "/opt/share/g/scenes".
    for (const fs::path& root : {exe, exe / ".." / "share" / game_name}) {
      fs::path scenes = (root / "scenes").lexically_normal();
      d.tried.push_back(scenes.string());
      if (holds_build(scenes)) {
        d.scenes = scenes.string();
        d.assets = (root / "assets").lexically_normal().string();
        return d;
      }
    }
  }
  return d;
}

std::string executable_dir(const char* argv0, const char* self_link) {
  std::error_code ec;
  fs::path self = fs::read_symlink(self_link, ec);
  if (ec || self.empty()) {
    if (!argv0 || !*argv0) return ".";
    fs::path a(argv0);
    if (!a.has_parent_path()) {  // started through PATH: the first folder that has it
      const char* path = std::getenv("PATH");
      std::string_view rest = path ? path : "";
      while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        // For the last entry colon is npos, and substr then takes all that remains.
        const fs::path dir(std::string(rest.substr(0, colon)));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (!dir.empty() && fs::is_regular_file(dir / a, ec)) return fs::absolute(dir, ec).string();
      }
      return ".";
    }
    // A relative argv0 is resolved against the current directory, so call this before the program
    // changes it.
    self = fs::absolute(a, ec);
    if (ec) return ".";
  }
  return self.parent_path().string();
}

}  // namespace fd::app
