#pragma once
// The day in one table: a row per task spot (its level, tag, the controller that plays it,
// the guide path that leads to it, the cutscene it opens, the timed step that ends it with
// its delay, the instructions written at the spot and by the step), and a row per level
// opening. The controllers read their steps, delays and texts from here; `familyday
// --validate` walks it to check the scenes; `familyday --dump-day` hands it to the scene
// tools. The tests keep their own copy of these facts on purpose.
//
// To add a task: a row here, its branch in the controller that plays it, and its spot,
// guide path and cutscene in the level's file under scenes/levels/.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fd {
class ObjRef;
}
class playerhandler;
class carplayerhandler;

namespace gameplay {

// The behaviour that plays a spot, by the component's name in the scene files.
enum class Handler { Foot, Car, Clean };
const char* handler_name(Handler h);  // "playerhandler", "carplayerhandler", "clean"

// A guide path or cutscene: an object reference field of one of the two task controllers.
struct FieldRef {
  Handler owner = Handler::Foot;
  const char* name = nullptr;  // nullptr: none
  fd::ObjRef playerhandler::*foot = nullptr;
  fd::ObjRef carplayerhandler::*car = nullptr;

  explicit operator bool() const { return name != nullptr; }
  // The reference on its controller; nullptr when there is none or the controller is missing.
  const fd::ObjRef* on(const playerhandler* p, const carplayerhandler* c) const;
  std::string label() const;  // "playerhandler.waytobrush"
};

struct DayTask {
  int level = -1;             // -1: on the roads in every level
  const char* tag = nullptr;  // the spot's tag
  Handler by = Handler::Foot;
  FieldRef way;                     // shown while the player heads for the spot
  bool by_car = false;              // reached driving (the path may end a few metres short)
  FieldRef cutscene;                // the cutscene the spot opens
  const char* step = nullptr;       // the method the spot calls by name, on the same controller
  float delay = 0.0f;               // seconds of game time until the step
  const char* text = nullptr;       // the instruction written at the spot
  const char* step_text = nullptr;  // the instruction written by the step
  bool completes = false;           // the level ends here (at the spot, or at its step)
};

// What a level does as it opens, besides placing the player and showing its group.
struct LevelOpening {
  int level = 0;
  const char* text = nullptr;  // the first instruction
  FieldRef cutscene;           // a cutscene the level opens with
  const char* step = nullptr;  // and the step that ends it
  float delay = 0.0f;
};

// Every task, level by level in the order they are played (the roads' coin and checkpoint
// first, level -1).
std::span<const DayTask> day_tasks();
std::span<const LevelOpening> level_openings();  // one per level, in level order

// The row of a tag played by `by`, or of a step; nullptr when there is none.
const DayTask* find_task(Handler by, std::string_view tag);
const DayTask* find_step(std::string_view step);
const LevelOpening* find_opening(int level);
const LevelOpening* find_opening_step(std::string_view step);

// The tags a scene may use: "Player", the tags played on foot, "Garbage", the driving ones.
std::vector<std::string> day_tags();

}  // namespace gameplay
