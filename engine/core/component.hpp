#pragma once
// Components live on objects. Behaviours are components with game callbacks; the
// engine calls them in the frame order of engine.hpp. Every callback runs inside a
// guard: a MissingReference thrown from it is logged and ends only that callback.
#include <string>
#include <string_view>

#include "engine/core/ids.hpp"
#include "engine/core/ref.hpp"

namespace fd {

class Engine;
class Object;
class Collider;
struct ClassInfo;
class Routine;
class Time;
class Store;
class Log;
class SceneManager;
class Trace;
class AppServices;
class Input;
class AudioSystem;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  Engine& engine() const { return *engine_; }
  ComponentId id() const { return id_; }
  const ClassInfo& class_info() const { return *class_; }
  std::string_view type_name() const;

  // Shorthands for the engine's services.
  Time& time() const;
  Store& store() const;
  Log& log() const;
  SceneManager& scenes() const;
  Trace& trace() const;
  AppServices& app() const;
  Input& input() const;
  AudioSystem& audio() const;

  // Logs an error line naming this component and the callback that runs:
  // "<Class> on '<object>': <what> in <callback>".
  void log_error(std::string_view what) const;

  // Writes an integer setting and traces the write (`store` {key, value}). A write that could
  // not be made durable is logged with this component's name, and the game goes on.
  bool save_int(std::string_view key, int value);
  // Adds to an integer setting in one store step (see Store::add_int) and traces the new
  // value like save_int; returns it as this run sees it, also when it could not be saved.
  int save_add(std::string_view key, int delta);

  // Whether the engine has marked this component (or its object) for destruction.
  bool destroying() const { return destroying_; }

  // Lifecycle, called by the engine. Defaults do nothing.
  virtual void awake() {}        // once, when the scene (or the object) is created
  virtual void start() {}        // once, before the first update while shown
  virtual void update() {}       // every frame while shown
  virtual void late_update() {}  // every frame while shown, after timed calls and routines
  virtual void on_enable() {}    // each time the object becomes shown in the hierarchy
  virtual void on_disable() {}   // each time it stops being shown
  virtual void on_destroy() {}   // once, at the end of the frame it was destroyed in
  virtual void on_trigger_enter(Collider& other) {}
  virtual void on_trigger_exit(Collider& other) {}

 private:
  friend class Engine;
  Object* object_ = nullptr;
  Engine* engine_ = nullptr;
  const ClassInfo* class_ = nullptr;
  ComponentId id_{};
  bool awoken_ = false;
  bool started_ = false;
  bool enabled_called_ = false;
  bool destroying_ = false;
};

// The base of the game's behaviours: timed calls by name and routines.
class Behaviour : public Component {
 public:
  // Calls the registered method `method` after `delay` seconds of game time. It runs even
  // while this object is hidden; it is dropped when this behaviour is destroyed.
  void invoke(std::string_view method, float delay);
  void cancel_invoke(std::string_view method);
  void cancel_all_invokes();
  bool is_invoking(std::string_view method) const;
  // Starts a routine owned by this behaviour; it ends when the behaviour is destroyed.
  void start_routine(Routine&& r);
  void stop_all_routines();
};

}  // namespace fd
