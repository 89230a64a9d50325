#include "app/dump_day.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "engine/core/registry.hpp"
#include "gameplay/day_table.hpp"

namespace fd::app {

namespace {

using nlohmann::json;

json text_or_null(const char* s) { return s ? json(s) : json(nullptr); }

json field_json(const gameplay::FieldRef& f) {
  if (!f) return nullptr;
  return {{"handler", gameplay::handler_name(f.owner)}, {"field", f.name}};
}

}  // namespace

json day_json() {
  json tasks = json::array();
  for (const gameplay::DayTask& t : gameplay::day_tasks()) {
    tasks.push_back({{"level", t.level},
                     {"tag", t.tag},
                     {"handler", gameplay::handler_name(t.by)},
                     {"way", field_json(t.way)},
                     {"by_car", t.by_car},
                     {"cutscene", field_json(t.cutscene)},
                     {"step", text_or_null(t.step)},
                     {"delay", t.step ? json(t.delay) : json(nullptr)},
                     {"text", text_or_null(t.text)},
                     {"step_text", text_or_null(t.step_text)},
                     {"completes", t.completes}});
  }
  json openings = json::array();
  for (const gameplay::LevelOpening& o : gameplay::level_openings()) {
    openings.push_back({{"level", o.level},
                        {"text", text_or_null(o.text)},
                        {"cutscene", field_json(o.cutscene)},
                        {"step", text_or_null(o.step)},
                        {"delay", o.step ? json(o.delay) : json(nullptr)}});
  }
  json classes = json::object();
  for (const ClassInfo* c : Registry::global().all()) {
    json fields = json::array(), methods = json::array();
    for (const FieldInfo& f : c->fields)
      fields.push_back({{"name", f.name}, {"reference", f.is_reference}, {"required", f.required}});
    for (const MethodInfo& m : c->methods) methods.push_back({{"name", m.name}, {"takes_int", m.takes_int}});
    classes[c->name] = {{"fields", fields}, {"methods", methods}};
  }
  return {{"tasks", tasks}, {"openings", openings}, {"tags", gameplay::day_tags()}, {"classes", classes}};
}

int run_dump_day(const Options& opt) {
  const std::string text = day_json().dump(1) + "\n";
  if (opt.dump_day == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::ofstream out(opt.dump_day, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "familyday --dump-day: cannot write %s\n", opt.dump_day.c_str());
    return 1;
  }
  return 0;
}

}  // namespace fd::app
