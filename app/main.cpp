#include "app/main.hpp"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "app/session.hpp"
#include "app/validate.hpp"

namespace fd::app {

int run_main(int argc, char** argv) {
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
    std::puts("familyday 0.1.0");
    return 0;
  }
  if (opt->validate) return run_validate(*opt);
  return run_session(*opt);
}

}  // namespace fd::app
