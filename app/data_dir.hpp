#pragma once
// Where the game's data is. The scene files are found, in this order:
//   1. --scenes DIR
//   2. the environment variable named by identity::scenes_env (FAMILYDAY_SCENES)
//   3. <folder of the executable>/scenes (the build folder links it to the source tree's,
//      a browser build packs it there)
//   4. <folder of the executable>/../share/<name>/scenes (an installed game: bin/ and share/)
// The first two are taken as given (a wrong folder is then reported by the loader, naming
// it); the last two only when they hold a build.json. The assets sit beside the scenes.
#include <string>
#include <vector>

namespace fd::app {

struct DataDirs {
  std::string scenes;  // empty when nothing was found
  std::string assets;
  std::vector<std::string> tried;  // the folders looked at, for the error message
};

// `env_value` may be null (unset); `exe_dir` may be empty (unknown).
DataDirs find_data_dirs(const std::string& flag, const char* env_value, const std::string& exe_dir,
                        const std::string& game_name);

// The folder of the running executable: /proc/self/exe where there is one, else argv[0]
// made absolute (looked up in PATH when it names no folder); "." when nothing tells.
// `self_link` is where the system shows the running executable (for tests).
std::string executable_dir(const char* argv0, const char* self_link = "/proc/self/exe");

}  // namespace fd::app
