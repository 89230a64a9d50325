#include "app/main.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/data_dir.hpp"
#include "app/dump_day.hpp"
#include "app/identity.hpp"
#include "app/options.hpp"
#include "app/session.hpp"
#include "app/validate.hpp"

namespace fd::app {

namespace {
int run_main_inner(int argc, char** argv);
}

// What the run printed must have reached standard output (the autoplay's summary, the
// validator's verdict): a full disk or a closed file there fails the run.
int run_main(int argc, char** argv) {
  int rc = run_main_inner(argc, argv);
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: standard output could not be written: %s\n", identity::name,
                 errno ? std::strerror(errno) : "a write failed");
    if (rc == 0) rc = 1;
  }
  return rc;
}

namespace {
int run_main_inner(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto opt = parse_options(args, error);
  if (!opt) {
    std::fprintf(stderr, "familyday: %s\n(try familyday --help)\n", error.c_str());
    return 2;
  }
  if (opt->help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  if (opt->version) {
    std::printf("%s %s\n", identity::name, identity::version);
    return 0;
  }
  DataDirs data = find_data_dirs(opt->scenes_dir, std::getenv(identity::scenes_env),
                                 executable_dir(argc > 0 ? argv[0] : nullptr), identity::name);
  if (data.scenes.empty()) {
    std::fprintf(stderr, "%s: no scene files found (looked for build.json in", identity::name);
    for (const auto& t : data.tried) std::fprintf(stderr, " %s", t.c_str());
    std::fprintf(stderr, "); give --scenes DIR or set %s\n", identity::scenes_env);
    return 2;
  }
  opt->scenes_dir = data.scenes;
  opt->assets_dir = data.assets;
  if (opt->validate) return run_validate(*opt);
  if (!opt->dump_day.empty()) return run_dump_day(*opt);
  return run_session(*opt);
}
}  // namespace

}  // namespace fd::app
