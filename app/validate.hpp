#pragma once
// familyday --validate: loads every scene of the build the way the game does (the file
// checks, then a build in a fresh engine) and checks what the game itself needs from its
// scenes: every reference a behaviour uses is set; every task tag sits in its level's
// group; each level's chain is well formed (the guide path shown before a spot ends at that
// spot; cutscenes exist, start hidden, have their own camera and fit their step's delay);
// every bound button handler exists.
#include <string>
#include <vector>

#include "app/options.hpp"

namespace fd::app {

struct SceneProblem {
  std::string scene;   // scene name, or a file for file-level problems
  std::string object;  // object id (or JSON path for file errors)
  std::string field;   // component.field, or what was checked
  std::string message;
  std::string str() const;
};

// Checks every scene of scenes_dir/build.json, and the character models its people name (in
// assets_dir; empty: beside the scenes). Empty when all is well.
std::vector<SceneProblem> validate_scenes(const std::string& scenes_dir, const std::string& assets_dir = "");

// Prints each problem on stderr and a summary on stdout; 0 when there is none.
int run_validate(const Options& opt);

}  // namespace fd::app
