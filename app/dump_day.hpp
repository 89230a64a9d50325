#pragma once
// familyday --dump-day FILE: the day as the game knows it, for the scene tools
// (tools/gen_scenes.py): the task table, the level openings, the tags a scene may use and
// every component class with its fields and methods.
#include <nlohmann/json.hpp>

#include "app/options.hpp"

namespace fd::app {

nlohmann::json day_json();

// Writes day_json() to opt.dump_day ("-": standard output); 0 on success.
int run_dump_day(const Options& opt);

}  // namespace fd::app
