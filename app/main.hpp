#pragma once

namespace fd::app {
// The executable's entry: parses the command line and runs the game.
int run_main(int argc, char** argv);
}  // namespace fd::app
