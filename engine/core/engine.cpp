/*
 * Runs the object and component lifecycle behind generational slot tables, and drives one frame of
 * the game at a time. Objects and components are handed out as index-plus-generation ids, so a
 * reference held after destruction resolves to null instead of to a newcomer in the same slot.
 * Creation goes through attach, wake and on_enable, then waits in to_start_ until run_starts;
 * destruction is marked first and carried out in flush_destroyed, which also purges the update
 * lists. Game callbacks pass through guarded, so a std::exception ends one callback and not the
 * frame. Loops that call game code therefore iterate over moved-out lists, ids or indices, since a
 * callback may create, hide or destroy things.
 */
#include "engine/core/engine.hpp"
#include "engine/core/read_file.hpp"

#include <algorithm>
#include <fstream>

#include "engine/audio/audio.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui.hpp"

namespace fd {

// ---- references -------------------------------------------------------------

Object* resolve_object(const Engine* e, ObjectId id) { return e ? e->object(id) : nullptr; }
Component* resolve_component(const Engine* e, ComponentId id) { return e ? e->component(id) : nullptr; }

ObjRef::ObjRef(Object* o) { set(o); }

void ObjRef::set(Object* o) {
  if (o) {
    engine_ = &o->engine();
    id_ = o->id();
  } else {
    // Only the id is cleared; engine_ keeps its last value. The cleared id alone makes the
    // reference resolve to null, because the lookups refuse an empty id before touching a slot.
    id_ = {};
  }
}

void CompRefBase::set_base(Component* c) {
  if (c) {
    engine_ = &c->engine();
    id_ = c->id();
  } else {
    id_ = {};
  }
}

// ---- component shorthands ------------------------------------------------------

std::string_view Component::type_name() const {
  return class_ ? std::string_view(class_->name) : "Component";
}
// engine_ is filled in by Engine::attach after the class factory has built the component, so these
// shorthands must not be used from a component's constructor; awake is the first callback where
// they work.
Time& Component::time() const { return engine_->time(); }
Store& Component::store() const { return engine_->store(); }
Log& Component::log() const { return engine_->log(); }
SceneManager& Component::scenes() const { return engine_->scenes(); }
Trace& Component::trace() const { return engine_->trace(); }
AppServices& Component::app() const { return engine_->app(); }
Input& Component::input() const { return engine_->input(); }
AudioSystem& Component::audio() const { return engine_->audio(); }

void Component::log_error(std::string_view what) const {
  // Read before the line is built; it is "" outside a callback, in which case the " in ..." suffix
  // is dropped.
  const char* callback = engine_->current_callback();
  std::string line = std::string(type_name()) + " on '" + object().name() + "': " + std::string(what);
  if (*callback) line += std::string(" in ") + callback;
  engine_->log().error(line);
}

bool Component::save_int(std::string_view key, int value) {
  Store& s = engine_->store();
  // The `store` trace event is emitted only after a successful write, so a trace holds no value
  // that failed to be stored.
  if (!s.set_int(key, value)) {
    const std::string why = s.last_error();
    log_error("could not store " + std::string(key) + " = " + std::to_string(value) +
              (why.empty() ? "" : ": " + why));
    return false;
  }
  engine_->trace().emit("store", {{"key", key}, {"value", value}});
  return true;
}

int Component::save_add(std::string_view key, int delta) {
  Store& s = engine_->store();
  // The new total comes from the store's own add step, not from a separate read and write here,
  // and that returned total is what gets traced and handed back.
  if (auto v = s.add_int(key, delta)) {
    engine_->trace().emit("store", {{"key", key}, {"value", *v}});
    return *v;
  }
  const std::string why = s.last_error();
  log_error("could not add " + std::to_string(delta) + " to " + std::string(key) +
            (why.empty() ? "" : ": " + why));
  // After a failed add the caller still gets a usable number: the value the run's view of the
  // store now reports for the key.
  return s.get_int(key);
}

// ---- engine -------------------------------------------------------------------

Engine::Engine(EngineConfig cfg)
    : cfg_(std::move(cfg)), clock_(std::make_unique<FixedClock>(cfg_.fixed_step)), app_(trace_, log_) {
  // Comes first so that store_ is never null once the body proceeds: store() and run_store()
  // dereference it unchecked. Null here selects the memory store until a caller sets another.
  set_store(nullptr);
  log_.set_echo(cfg_.echo_log);
  log_.set_echo_info(cfg_.echo_info);
  log_.set_capture(cfg_.capture_log);
  trace_.set_capture(cfg_.capture_trace);
  // Stamps events with the frame number, game time and real time, both rounded to four decimals:
  // one step of 1/60 s, 0.016666..., is written as 0.0167.
  trace_.stamp = [this](Json& j) {
    j["frame"] = time_.frame();
    j["t"] = std::round(time_.time() * 1e4) / 1e4;
    j["rt"] = std::round(time_.real_time() * 1e4) / 1e4;
  };
  time_.on_scale_changed = [this](float s) { trace_.emit("timescale", {{"value", s}}); };
  // Mirrors log lines into the trace as `log` events. The lambdas set up here capture this, which
  // is sound because Engine can be neither copied nor moved.
  log_.add_listener([this](const LogLine& l) {
    if (trace_.enabled())
      trace_.emit("log", {{"level", l.level == LogLevel::Error ? "error" : "info"}, {"text", l.text}});
  });
  scenes_ = std::make_unique<SceneManager>(*this);
  physics_ = std::make_unique<PhysicsSystem>(*this);
  audio_ = std::make_unique<AudioSystem>();
  ui_ = std::make_unique<UiSystem>(*this);
  objects_.emplace_back();  // slot 0 is never used: index 0 with gen 0 is "none"
  comps_.emplace_back();
  if (cfg_.load_tags && !cfg_.scenes_dir.empty()) {
    // Either file may be absent (any tag goes; no build list); any other failure is told.
    const std::string tags = cfg_.scenes_dir + "/tags.json";
    std::string text;
    ReadFailure why;
    if (read_regular_file(tags, text, why)) {
      try {
        set_tags(Json::parse(text).get<std::vector<std::string>>());
      } catch (const std::exception& ex) { log_.error(tags + ": " + ex.what()); }
    } else if (!why.missing()) {
      log_.error(tags + ": " + why.message);
    }
    std::string err;
    if (!scenes_->load_build_file(cfg_.scenes_dir + "/build.json", &err, true)) log_.error(err);
  }
}

// Clearing persistent_ first makes destroy_scene_objects_now pick up every root. It runs in the
// destructor body, while the services are still members in good order, so on_disable and
// on_destroy can use them.
Engine::~Engine() {
  // Everything goes, persistent objects too, with their destroy callbacks (instances clear).
  for (auto& s : objects_)
    if (s.obj) s.obj->persistent_ = false;
  destroy_scene_objects_now();
}

void Engine::set_store(std::unique_ptr<Store> s) {
  // The given store is always wrapped in a RunStore, and the callback below is set on the new
  // wrapper each time, so replacing the store keeps the warning about unsaved progress.
  store_ = std::make_unique<RunStore>(s ? std::move(s) : make_memory_store());
  store_->on_first_unsaved = [this](const std::string& why) {
    // The store's reason ends with what the system said ("database or disk is full").
    const std::size_t cut = why.rfind(": ");
    // The log gets the full reason and the player only its tail: "write: step: disk is full" is
    // cut at the last ": " to "disk is full". A reason without ": " is shown whole.
    const std::string cause = cut == std::string::npos ? why : why.substr(cut + 2);
    log_.error("progress cannot be saved" + (why.empty() ? std::string() : ": " + why) +
               "; it is kept until the game closes");
    notice("Your progress cannot be saved" + (cause.empty() ? std::string() : " (" + cause + ")") +
           ". Play on: it is kept until the game closes.");
  };
}

void Engine::notice(const std::string& text, double seconds) {
  // The notice is built on first use and reused afterwards. If its object has been destroyed, the
  // reference resolves to null and a new one is built.
  Object* root = notice_.get();
  if (!root) {
    root = &create_object("Notice");
    root->add_component<Canvas>().sort_order = 1000;
    Object& bar = create_object("NoticeBar", root);
    auto& img = bar.add_component<Image>();
    img.anchor_min = img.anchor_max = {0.5f, 1.0f};
    img.pivot = {0.5f, 1.0f};
    img.pos = {0.0f, -24.0f};
    img.size = {1000.0f, 64.0f};
    img.color = {0.1f, 0.1f, 0.1f, 0.85f};
    img.raycast_target = false;  // the controls under it still take clicks
    Object& label = create_object("NoticeText", &bar);
    auto& t = label.add_component<Text>();
    t.anchor_min = {0.0f, 0.0f};
    t.anchor_max = {1.0f, 1.0f};
    t.size = {-24.0f, 0.0f};
    t.font_size = 24.0f;
    t.color = {1.0f, 1.0f, 1.0f, 1.0f};
    t.raycast_target = false;
    // Without this the next scene switch would destroy the notice along with the old scene's
    // objects.
    dont_destroy_on_load(*root);
    notice_ = root;
  }
  // The text is set by walking down from the root, so a fresh notice and a reused one take the
  // same path.
  if (Object* label = root->find_child("NoticeBar")) {
    if (Object* t = label->find_child("NoticeText"))
      if (auto* text_c = t->get_component<Text>()) text_c->text = text;
  }
  root->set_active(true);
  // The deadline is in real time, so changing the game's time scale does not stretch the message.
  // Engine::frame hides the object once the deadline has passed.
  notice_until_ = time_.real_time() + seconds;
  trace_.emit("notice", {{"text", text}});
}

void Engine::set_tags(std::vector<std::string> tags) {
  tags_ = std::move(tags);
  // Built from tags_, not from the parameter, which has been moved from by now.
  tag_set_ = {tags_.begin(), tags_.end()};
}

bool Engine::tag_known(std::string_view tag) const {
  // An empty tag set means no restriction, so without a loaded tag list every tag is accepted. The
  // empty tag and "Untagged" are accepted even when a list exists.
  return tag.empty() || tag == "Untagged" || tag_set_.empty() || tag_set_.count(std::string(tag));
}

Object& Engine::create_object(std::string name, Object* parent) {
  uint32_t index;
  // Freed slots are reused last-in first-out before the table grows. The slot's generation was
  // already raised when its former object died, so the new id differs from the old one.
  if (!free_objects_.empty()) {
    index = free_objects_.back();
    free_objects_.pop_back();
  } else {
    index = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back();
  }
  ObjSlot& slot = objects_[index];
  slot.obj = std::make_unique<Object>(*this, ObjectId{index, slot.gen}, std::move(name));
  Object& o = *slot.obj;
  o.scene_serial_ = scene_serial_;
  ++live_objects_;
  order_.push_back(o.id());
  if (parent) o.set_parent(parent, false);
  return o;
}

Object* Engine::object(ObjectId id) const {
  if (!id || id.index >= objects_.size()) return nullptr;
  const ObjSlot& s = objects_[id.index];
  // If slot 5 held generation 1 and its object was destroyed, the slot moves to generation 2: an
  // old id {5, 1} now gives null, while {5, 2} finds the new occupant.
  return s.gen == id.gen ? s.obj.get() : nullptr;
}

Component* Engine::component(ComponentId id) const {
  if (!id || id.index >= comps_.size()) return nullptr;
  const CompSlot& s = comps_[id.index];
  return s.gen == id.gen ? s.comp : nullptr;
}

// Linear scan in creation order, so the oldest match wins when names repeat. Objects marked for
// destruction are skipped at once, although their ids still resolve until the flush.
Object* Engine::find_object(std::string_view name) const {
  for (auto id : order_)
    if (Object* o = object(id); o && !o->destroying_ && o->hier_active_ && o->name() == name) return o;
  return nullptr;
}

Object* Engine::find_any(std::string_view name) const {
  for (auto id : order_)
    if (Object* o = object(id); o && !o->destroying_ && o->name() == name) return o;
  return nullptr;
}

Object* Engine::find_with_tag(std::string_view tag) const {
  for (auto id : order_)
    if (Object* o = object(id); o && !o->destroying_ && o->hier_active_ && o->tag() == tag) return o;
  return nullptr;
}

std::vector<Object*> Engine::find_all_with_tag(std::string_view tag) const {
  std::vector<Object*> out;
  for (auto id : order_)
    if (Object* o = object(id); o && !o->destroying_ && o->hier_active_ && o->tag() == tag) out.push_back(o);
  return out;
}

std::vector<Object*> Engine::roots() const {
  std::vector<Object*> out;
  for (auto id : order_)
    if (Object* o = object(id); o && !o->parent_) out.push_back(o);
  return out;
}

std::vector<Object*> Engine::all_objects() const {
  std::vector<Object*> out;
  for (auto id : order_)
    if (Object* o = object(id)) out.push_back(o);
  return out;
}

// Marks the topmost ancestor, because destroy_scene_objects_now tests persistence on roots only.
// The whole tree around the object therefore survives, not just the object itself.
void Engine::dont_destroy_on_load(Object& o) {
  Object* root = &o;
  while (root->parent()) root = root->parent();
  root->set_persistent(true);
}

void Engine::begin_batch() { ++batch_depth_; }

void Engine::end_batch() {
  // Batches nest: with two open, the first end lowers the depth to 1 and returns, and only the
  // outermost end runs the callbacks. From then on the depth is 0, so components added by those
  // callbacks wake immediately.
  if (--batch_depth_ > 0) return;
  // Creation callbacks of the whole batch first, then enable callbacks.
  auto batch = std::move(batch_);
  batch_.clear();
  for (Component* c : batch) wake(*c);
  for (Component* c : batch) {
    if (component(c->id()) != c || c->destroying_) continue;
    // enabled_called_ is checked because an awake that shows its object may already have triggered
    // on_enable through refresh_hierarchy.
    if (c->object().hier_active_ && !c->enabled_called_) {
      c->enabled_called_ = true;
      guarded(*c, "on_enable", [&] { c->on_enable(); });
    }
  }
}

// Outside a batch, awake and on_enable run before this returns; inside one they wait for
// end_batch. Awake runs even on a hidden object, while on_enable needs it to be shown.
Component& Engine::add_component(Object& o, const ClassInfo& cls) {
  auto c = cls.create();
  Component& ref = *c;
  attach(o, std::move(c), cls);
  if (batch_depth_ > 0) {
    batch_.push_back(&ref);
  } else {
    wake(ref);
    if (o.hier_active_ && !ref.enabled_called_ && component(ref.id()) == &ref) {
      ref.enabled_called_ = true;
      guarded(ref, "on_enable", [&] { ref.on_enable(); });
    }
  }
  return ref;
}

void Engine::attach(Object& o, std::unique_ptr<Component> c, const ClassInfo& cls) {
  uint32_t index;
  if (!free_comps_.empty()) {
    index = free_comps_.back();
    free_comps_.pop_back();
  } else {
    index = static_cast<uint32_t>(comps_.size());
    comps_.emplace_back();
  }
  // Identity is filled in before any callback can run, and the slot holds only a plain pointer:
  // ownership moves to the object's component list on the last line. The class's has_update and
  // has_late_update flags decide whether the frame passes visit the component at all.
  CompSlot& slot = comps_[index];
  c->object_ = &o;
  c->engine_ = this;
  c->class_ = &cls;
  c->id_ = ComponentId{index, slot.gen};
  slot.comp = c.get();
  for (auto& f : cls.fields) f.bind_names(*c);
  if (cls.has_update) updatables_.push_back(c.get());
  if (cls.has_late_update) late_updatables_.push_back(c.get());
  to_start_.push_back(c->id_);
  starts_dirty_ = true;
  o.components_.push_back(std::move(c));
}

void Engine::wake(Component& c) {
  if (c.awoken_ || component(c.id()) != &c) return;
  // Set before the call, so a nested wake cannot run awake twice, and a component whose awake
  // threw is not awoken again.
  c.awoken_ = true;
  guarded(c, "awake", [&] { c.awake(); });
}

void Engine::report_missing(const Component& c, const std::string& field, const char* callback) {
  log_.error(std::string(c.type_name()) + " on '" + c.object().name() + "': missing reference '" + field +
             "' in " + callback);
}

void Engine::report_exception(const Component& c, const std::string& what, const char* callback) {
  log_.error(std::string(c.type_name()) + " on '" + c.object().name() + "': " + what + " in " + callback);
}

// Returns whether the method exists, not whether it succeeded: an exception inside it is logged by
// guarded and the result is still true.
bool Engine::call_method(Component& c, std::string_view method, int arg, const char* callback) {
  const MethodInfo* m = c.class_info().find_method(method);
  if (!m) {
    log_.error(std::string(c.type_name()) + " has no method '" + std::string(method) + "' (" + callback +
               ")");
    return false;
  }
  guarded(c, callback, [&] { m->call(c, arg); });
  return true;
}

// Only marks; memory stays valid until the flush, so callers may keep using their pointers for the
// rest of the frame. The whole subtree is marked, yet just the top id is queued. Destroying a
// child afterwards returns early, while a child queued before its parent is simply gone when the
// parent's turn comes.
void Engine::destroy(Object& o) {
  if (o.destroying_) return;
  std::vector<Object*> sub;
  collect_subtree(o, sub);
  for (Object* s : sub) {
    s->destroying_ = true;
    for (auto& c : s->components_) c->destroying_ = true;
  }
  to_destroy_.push_back(o.id());
}

void Engine::collect_subtree(Object& o, std::vector<Object*>& out) const {
  // Depth-first, parents before children, with a stack of its own (no recursion: a
  // hierarchy may be deeper than the call stack).
  std::vector<Object*> stack{&o};
  while (!stack.empty()) {
    Object* at = stack.back();
    stack.pop_back();
    out.push_back(at);
    // Pushed in reverse so that children pop in their listed order: for A with children B and C,
    // the output is A, B's subtree, then C's subtree.
    for (std::size_t i = at->children_.size(); i-- > 0;)
      if (Object* c = object(at->children_[i])) stack.push_back(c);
  }
}

// Works in three passes: callbacks, then component slots, then the objects themselves. Merging
// them would let a callback meet siblings or children that are already freed.
void Engine::destroy_now(Object& root) {
  std::vector<Object*> sub;
  collect_subtree(root, sub);
  // Callbacks first, children after parents, while everything still resolves.
  for (Object* o : sub) {
    o->destroying_ = true;
    for (auto& c : o->components_) {
      c->destroying_ = true;
      // on_disable goes only to components that were enabled and are still shown; one already
      // hidden got it when it was hidden. on_destroy needs just a completed wake.
      if (c->enabled_called_ && o->hier_active_) guarded(*c, "on_disable", [&] { c->on_disable(); });
      if (c->awoken_) guarded(*c, "on_destroy", [&] { c->on_destroy(); });
    }
  }
  // Only the root is unlinked from its parent, since links inside the subtree vanish with it.
  if (Object* p = root.parent()) std::erase(p->children_, root.id());
  for (Object* o : sub) {
    for (auto& c : o->components_) {
      CompSlot& cs = comps_[c->id_.index];
      cs.comp = nullptr;
      // The update lists may still hold this pointer after the memory is freed. It is kept purely
      // as a key for flush_destroyed, which compares addresses without reading through them.
      dead_.insert(c.get());
      // Raising the generation invalidates outstanding ids. On wraparound 0 is skipped, because
      // generation 0 belongs to the empty id.
      if (++cs.gen == 0) cs.gen = 1;
      free_comps_.push_back(c->id_.index);
    }
    any_destroyed_ = true;
  }
  for (Object* o : sub) {
    ObjSlot& s = objects_[o->id_.index];
    // Copied out first, because o dangles after the reset, which also frees the components the
    // object owns.
    uint32_t idx = o->id_.index;
    s.obj.reset();
    if (++s.gen == 0) s.gen = 1;
    free_objects_.push_back(idx);
    --live_objects_;
  }
}

void Engine::flush_destroyed() {
  // The list is moved out so that on_destroy may call destroy: such new requests land in
  // to_destroy_ and wait for the next flush.
  auto list = std::move(to_destroy_);
  to_destroy_.clear();
  for (auto id : list)
    if (Object* o = object(id)) destroy_now(*o);
  // The list sweeps cost a full pass each, so they run once per flush and only if something was
  // really destroyed.
  if (any_destroyed_) {
    any_destroyed_ = false;
    std::erase_if(updatables_, [this](Component* c) { return dead_.count(c) != 0; });
    std::erase_if(late_updatables_, [this](Component* c) { return dead_.count(c) != 0; });
    dead_.clear();
    std::erase_if(order_, [this](ObjectId id) { return object(id) == nullptr; });
  }
}

void Engine::destroy_scene_objects_now() {
  // Ids are gathered before anything is destroyed, since callbacks may create objects and so grow
  // order_. An object created that way is not in this list.
  std::vector<ObjectId> roots_to_go;
  for (auto id : order_)
    if (Object* o = object(id); o && !o->parent_ && !o->persistent_) roots_to_go.push_back(id);
  for (auto id : roots_to_go)
    if (Object* o = object(id)) destroy_now(*o);
  // Drops requests already satisfied above; the flush then handles the remaining ones and removes
  // dead pointers from the update lists, which must happen before the next update pass.
  std::erase_if(to_destroy_, [this](ObjectId id) { return object(id) == nullptr; });
  flush_destroyed();
}

void Engine::on_active_changed(Object& o, bool was) {
  bool parent_active = o.parent() ? o.parent()->hier_active_ : true;
  (void)was;
  refresh_hierarchy(o, parent_active);
}

void Engine::refresh_hierarchy(Object& root, bool root_parent_active) {
  // Depth-first with a stack of its own; each object's children are taken after its own
  // callbacks ran.
  std::vector<std::pair<ObjectId, bool>> stack{{root.id(), root_parent_active}};
  while (!stack.empty()) {
    auto [id, parent_active] = stack.back();
    stack.pop_back();
    Object* op = object(id);
    if (!op) continue;
    Object& o = *op;
    bool now = parent_active && o.active_;
    bool before = o.hier_active_;
    // Stored before the callbacks, so they already see the new state. An object counts as shown
    // only if it and all its ancestors are active: under a shown parent, a child switched off
    // itself stays hidden and gets no callback.
    o.hier_active_ = now;
    if (now != before) {
      // Components on this object may be waiting in to_start_, and run_starts does not look at
      // them again unless this is set.
      if (now) starts_dirty_ = true;
      // Indexed, with the size read anew each turn, because a callback may add components and
      // reallocate the vector.
      for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (!c->awoken_ || c->destroying_) continue;
        if (now) {
          c->enabled_called_ = true;
          guarded(*c, "on_enable", [&] { c->on_enable(); });
        } else if (c->enabled_called_) {
          guarded(*c, "on_disable", [&] { c->on_disable(); });
        }
      }
    }
    for (std::size_t i = o.children_.size(); i-- > 0;) stack.emplace_back(o.children_[i], now);
  }
}

void Engine::run_starts() {
  // Hidden components wait here; look again only when something was added or shown.
  if (to_start_.empty() || !starts_dirty_) return;
  // Cleared before the loop, so that a start callback that adds or shows something sets it again
  // for the next frame.
  starts_dirty_ = false;
  auto list = std::move(to_start_);
  to_start_.clear();
  std::vector<ComponentId> keep;
  for (auto id : list) {
    Component* c = component(id);
    if (!c || c->destroying_ || c->started_) continue;
    // Not awake yet or hidden: the id goes back to the waiting list and start runs on a later
    // frame.
    if (!c->awoken_ || !c->object().hier_active_) {
      keep.push_back(id);
      continue;
    }
    c->started_ = true;
    guarded(*c, "start", [&] { c->start(); });
  }
  // Components added while starting were appended to to_start_; keep both.
  keep.insert(keep.end(), to_start_.begin(), to_start_.end());
  to_start_ = std::move(keep);
}

void Engine::run_updates() {
  std::size_t n = updatables_.size();  // components added this pass wait for the next frame
  for (std::size_t i = 0; i < n; ++i) {
    // Raw pointers are fine here: destroy only marks, and dead entries leave the list in
    // flush_destroyed. A component that has not started is passed over, so update never precedes
    // start.
    Component* c = updatables_[i];
    if (c->destroying_ || !c->started_ || !c->object_->hier_active_) continue;
    guarded(*c, "update", [&] { c->update(); });
  }
}

void Engine::run_late_updates() {
  std::size_t n = late_updatables_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = late_updatables_[i];
    if (c->destroying_ || !c->started_ || !c->object_->hier_active_) continue;
    guarded(*c, "late_update", [&] { c->late_update(); });
  }
}

// The frame, top to bottom.
void Engine::frame() {
  double real_dt = clock_->next_frame_seconds();
  // Time moves before everything else, so hooks, callbacks and due calls in this frame share the
  // same clock reading.
  time_.advance(real_dt);
  run_frame_hooks();  //    platform callbacks (ads SDKs)
  scenes_->tick_async(real_dt);
  scenes_->apply_pending();                 // 1. pending scene switch
  run_starts();                             // 2. start of new behaviours
  physics_->step(time_.delta_time());       // 3. physics and trigger enter/leave
  run_updates();                            // 4. per-frame updates
  scheduler_.run_due(*this, time_.time());  // 5. timed calls that are due
  routines_.step(*this);                    // 6. routine steps
  run_late_updates();                       // 7. after-update callbacks
  if (on_draw) on_draw();                   // 8. drawing (windowed)
  flush_destroyed();                        // 9. destroyed objects go away
  // Runs after the flush, so a scene load asked for during this frame does not wait for the next
  // one, and objects already marked are gone by then.
  scenes_->apply_pending();                 //    a synchronous load asked this frame
  if (Object* n = notice_.get(); n && n->active_self() && time_.real_time() >= notice_until_)
    n->set_active(false);
  input_.end_frame();
}

int Engine::add_frame_hook(std::function<void()> fn) {
  frame_hooks_.emplace_back(next_hook_, std::move(fn));
  return next_hook_++;
}

void Engine::remove_frame_hook(int id) {
  std::erase_if(frame_hooks_, [id](auto& h) { return h.first == id; });
}

void Engine::run_frame_hooks() {
  if (frame_hooks_.empty()) return;
  // The copy also means that a hook removed by an earlier hook still runs this time, and one added
  // now first runs next frame.
  auto hooks = frame_hooks_;  // a hook may add or remove hooks
  for (auto& [id, fn] : hooks) {
    try {
      fn();
    } catch (const std::exception& ex) { log_.error(std::string("frame hook failed: ") + ex.what()); }
  }
}

void Engine::run_frames(int n) {
  for (int i = 0; i < n && !app_.quit_requested(); ++i) frame();
}

bool Engine::run_until(const std::function<bool()>& pred, int max_frames) {
  // The predicate is tested before each frame and once after the last, so with max_frames 0 it is
  // still checked once and no frame runs.
  for (int i = 0; i < max_frames; ++i) {
    if (pred()) return true;
    frame();
  }
  return pred();
}

void Engine::run_seconds(double real_seconds) {
  // The small tolerance absorbs rounding in summed steps: sixty steps of 1/60 s may add up to just
  // under 1.0, which would otherwise cost a sixty-first frame.
  double end = time_.real_time() + real_seconds - 1e-9;
  while (time_.real_time() < end && !app_.quit_requested()) frame();
}

// ---- behaviours -----------------------------------------------------------------

void Behaviour::invoke(std::string_view method, float delay) {
  const MethodInfo* m = class_info().find_method(method);
  if (!m) {
    log_error("no method '" + std::string(method) + "' to call by name");
    return;
  }
  // The scheduler stores the method as its position in the class's method list. cancel_invoke and
  // is_invoking compute the same index, which is how they match a pending call.
  auto index = static_cast<uint32_t>(m - class_info().methods.data());
  // Delays are float as written; the sum is taken in double like the engine's clock.
  engine().scheduler().schedule(engine().time().time() + static_cast<double>(delay), id(), index);
}

void Behaviour::cancel_invoke(std::string_view method) {
  if (const MethodInfo* m = class_info().find_method(method))
    engine().scheduler().cancel(id(), static_cast<uint32_t>(m - class_info().methods.data()));
}

void Behaviour::cancel_all_invokes() { engine().scheduler().cancel_all(id()); }

bool Behaviour::is_invoking(std::string_view method) const {
  const MethodInfo* m = class_info().find_method(method);
  return m && engine().scheduler().pending(id(), static_cast<uint32_t>(m - class_info().methods.data()));
}

void Behaviour::start_routine(Routine&& r) { engine().routines().start(engine(), id(), std::move(r)); }

void Behaviour::stop_all_routines() { engine().routines().stop_all(id()); }

}  // namespace fd
