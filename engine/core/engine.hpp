#pragma once
// The engine: owns the objects and every service, and runs the frame.
//
// Frame order (Engine::frame), one thread:
//   1. pending scene switch        5. timed calls that are due
//   2. start of new behaviours     6. routine steps
//   3. physics step, triggers      7. after-update callbacks
//   4. per-frame updates           8. drawing (windowed), 9. destroyed objects go away
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/app/app_services.hpp"
#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/routine_runner.hpp"
#include "engine/core/scheduler.hpp"
#include "engine/core/time.hpp"
#include "engine/core/trace.hpp"
#include "engine/input/input.hpp"
#include "engine/store/run_store.hpp"
#include "engine/store/store.hpp"

namespace fd {

class SceneManager;
class PhysicsSystem;
class AudioSystem;
class UiSystem;

struct EngineConfig {
  // The folder of build.json, tags.json, the scene files and prefabs/; the app finds it
  // (app/data_dir.hpp). Empty: no scene files, only scenes added in code.
  std::string scenes_dir;
  std::string assets_dir;          // models and clips, beside the scenes: characters/<id>.glb, props/<id>.glb
  double fixed_step = 1.0 / 60.0;  // headless real seconds per frame
  bool echo_log = true;            // log lines to stderr
  bool echo_info = true;           // ... info lines too, not only errors
  bool capture_log = false;        // keep log lines in memory
  bool capture_trace = false;      // keep trace events in memory
  bool load_tags = true;           // read scenes/tags.json
  std::size_t max_scene_objects = 200000;  // a scene with more, prefabs expanded, is refused
};

class Engine {
 public:
  explicit Engine(EngineConfig cfg = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& config() const { return cfg_; }

  // ---- objects ----
  Object& create_object(std::string name, Object* parent = nullptr);
  // Marks the object and its children for destruction at the end of the frame.
  void destroy(Object& o);
  void destroy(Object* o) {
    if (o) destroy(*o);
  }
  Object* object(ObjectId id) const;
  Component* component(ComponentId id) const;
  // The first shown object with that name / tag (scene order).
  Object* find_object(std::string_view name) const;
  Object* find_with_tag(std::string_view tag) const;
  std::vector<Object*> find_all_with_tag(std::string_view tag) const;
  // Any object (shown or not) by name; for tools and tests.
  Object* find_any(std::string_view name) const;
  std::vector<Object*> roots() const;
  std::vector<Object*> all_objects() const;
  std::size_t object_count() const { return live_objects_; }
  void dont_destroy_on_load(Object& o);

  // Attaches a new component of a registered class (awake runs at once when the
  // object is live; start runs before its first update).
  Component& add_component(Object& o, const ClassInfo& cls);

  // ---- tags ----
  void set_tags(std::vector<std::string> tags);
  bool tag_known(std::string_view tag) const;
  const std::vector<std::string>& tags() const { return tags_; }

  // ---- frame ----
  void frame();
  void run_frames(int n);
  // Runs frames until pred() or max_frames; returns whether pred became true.
  bool run_until(const std::function<bool()>& pred, int max_frames);
  void run_seconds(double real_seconds);
  std::function<void()> on_draw;  // step 8, windowed only
  void set_clock(std::unique_ptr<Clock> c) { clock_ = std::move(c); }

  // ---- extra services (kits add theirs: the ads stand-ins, the vehicle input) ----
  template <class T>
  T* find_service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& add_service(std::unique_ptr<T> s) {
    T& ref = *s;
    services_[std::type_index(typeid(T))] = std::shared_ptr<void>(std::move(s));
    return ref;
  }
  // Runs every frame right after the clock advanced, before the scene switch (SDK
  // callbacks are delivered here, on the main thread).
  int add_frame_hook(std::function<void()> fn);
  void remove_frame_hook(int id);

  // ---- services ----
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Log& log() { return log_; }
  Trace& trace() { return trace_; }
  Store& store() { return *store_; }
  // The store as this run sees it: what could not be saved is kept here for the run.
  RunStore& run_store() { return *store_; }
  // Puts `s` under the run's view of the store (a memory store when null).
  void set_store(std::unique_ptr<Store> s);
  // Shows a one-line message over every screen for `seconds` of real time, and traces it
  // (`notice` {text}). A later notice replaces it.
  void notice(const std::string& text, double seconds = 10.0);
  SceneManager& scenes() { return *scenes_; }
  PhysicsSystem& physics() { return *physics_; }
  AudioSystem& audio() { return *audio_; }
  UiSystem& ui() { return *ui_; }
  AppServices& app() { return app_; }
  Input& input() { return input_; }
  Scheduler& scheduler() { return scheduler_; }
  RoutineRunner& routines() { return routines_; }
  Registry& registry() { return Registry::global(); }

  // Runs one callback of `c`, guarded: a missing reference or other exception is logged
  // with the behaviour, field and callback, and ends only this callback.
  // While it runs, current_callback() names it (for Component::log_error).
  template <class F>
  void guarded(Component& c, const char* callback, F&& f) {
    CallbackScope scope(*this, callback);
    try {
      f();
    } catch (const MissingReference& m) {
      report_missing(c, m.field(), callback);
    } catch (const std::exception& ex) { report_exception(c, ex.what(), callback); }
  }
  // The callback that runs now, by the name guarded() was given ("update", "brushend", a
  // button's method, "routine"); "" outside every callback.
  const char* current_callback() const { return callback_; }
  void report_missing(const Component& c, const std::string& field, const char* callback);
  void report_exception(const Component& c, const std::string& what, const char* callback);
  // Calls a registered method by name now (button bindings, tests).
  bool call_method(Component& c, std::string_view method, int arg, const char* callback);

  // Internal, for the scene manager and the loader.
  void begin_batch();  // objects made until end_batch get awake/enable together
  void end_batch();
  void destroy_scene_objects_now();  // every non-persistent object, at once
  void on_active_changed(Object& o, bool was_active_in_hierarchy);
  void set_scene_serial(uint32_t s) { scene_serial_ = s; }
  uint32_t scene_serial() const { return scene_serial_; }
  void set_object_scene_id(Object& o, std::string id) { o.scene_id_ = std::move(id); }
  bool active_in_hierarchy_cached(const Object& o) const { return o.hier_active_; }

 private:
  friend class Object;
  struct CallbackScope {
    CallbackScope(Engine& e, const char* callback) : e_(e), before_(e.callback_) { e.callback_ = callback; }
    ~CallbackScope() { e_.callback_ = before_; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
    Engine& e_;
    const char* before_;
  };
  const char* callback_ = "";
  struct ObjSlot {
    uint32_t gen = 1;
    std::unique_ptr<Object> obj;
  };
  struct CompSlot {
    uint32_t gen = 1;
    Component* comp = nullptr;
  };
  void attach(Object& o, std::unique_ptr<Component> c, const ClassInfo& cls);
  void wake(Component& c);
  void run_frame_hooks();
  void run_starts();
  void run_updates();
  void run_late_updates();
  void flush_destroyed();
  void destroy_now(Object& o);
  void collect_subtree(Object& o, std::vector<Object*>& out) const;
  void refresh_hierarchy(Object& o, bool parent_active);

  EngineConfig cfg_;
  Log log_;
  Trace trace_;
  Time time_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<RunStore> store_;
  ObjRef notice_;
  double notice_until_ = 0.0;
  AppServices app_;
  Input input_;
  Scheduler scheduler_;
  RoutineRunner routines_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<UiSystem> ui_;

  std::vector<ObjSlot> objects_;
  std::vector<uint32_t> free_objects_;
  std::vector<ObjectId> order_;  // creation order, for finds and roots
  std::size_t live_objects_ = 0;
  std::vector<CompSlot> comps_;
  std::vector<uint32_t> free_comps_;
  std::vector<Component*> updatables_;
  std::vector<Component*> late_updatables_;
  std::vector<ComponentId> to_start_;
  std::vector<ObjectId> to_destroy_;
  std::vector<Component*> batch_;
  int batch_depth_ = 0;
  bool any_destroyed_ = false;
  bool starts_dirty_ = false;
  std::unordered_set<Component*> dead_;
  uint32_t scene_serial_ = 0;
  std::vector<std::string> tags_;
  std::unordered_set<std::string> tag_set_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::pair<int, std::function<void()>>> frame_hooks_;
  int next_hook_ = 1;
};

// Shorthand used by game code: the object's engine.
inline Engine& engine_of(const Object& o) { return o.engine(); }

template <class T>
T& Object::add_component() {
  const ClassInfo* cls = class_info_of(typeid(T));
  if (!cls) {
    register_class<T>(typeid(T).name());  // a class made only in code (tests)
    cls = class_info_of(typeid(T));
  }
  return static_cast<T&>(engine_->add_component(*this, *cls));
}

}  // namespace fd
