#include "app/autopilot.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/colliders.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/visual.hpp"
#include "engine/ui/ui.hpp"

namespace fd::app {

namespace {

bool has_component_named(const Object& o, std::initializer_list<const char*> names) {
  for (auto& c : o.components())
    for (const char* n : names)
      if (c->type_name() == n) return true;
  return false;
}

bool is_guide_name(const std::string& n) { return n.rfind("way", 0) == 0; }

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

}  // namespace

// Whether a body at `from` moving along `motion` has gone by point i of the way: it is beyond
// the line through the point that halves the turn there (square across the way on a
// straight) and moves away from the point. A car turns in a circle wider than the reach at
// speed, so after a corner it can go by the next point without coming near it, and would
// circle that point for ever. Heading for the point, it has not gone by it.
bool passed_point(const std::vector<glm::vec3>& pts, std::size_t i, const glm::vec3& from,
                  const glm::vec3& motion) {
  if (i + 1 >= pts.size()) return false;  // the last point is where the way ends: reach it
  if (glm::dot(flat(motion), flat(pts[i]) - flat(from)) >= 0.0f) return false;
  const glm::vec2 at = flat(pts[i]);
  glm::vec2 out = flat(pts[i + 1]) - at;
  glm::vec2 in = i > 0 ? at - flat(pts[i - 1]) : out;
  const float lo = glm::length(out), li = glm::length(in);
  if (lo < 1e-4f) return true;  // the next point stands on this one
  out /= lo;
  in = li < 1e-4f ? out : in / li;
  const glm::vec2 across = in + out;
  // A way that turns back on itself there has no side to be past: the point must be reached.
  if (glm::length(across) < 1e-3f) return false;
  return glm::dot(flat(from) - at, across) > 0.0f;
}

Autopilot::Autopilot(Engine& e, Config cfg) : engine_(e), cfg_(cfg) {
  if (cfg_.only_level >= 0) {
    first_level_ = cfg_.only_level;
    levels_wanted_ = 1;
  }
  hook_ = engine_.add_frame_hook([this] { step(); });
  trace_listener_ = engine_.trace().add_listener([this](const nlohmann::json& ev) { on_trace(ev); });
}

Autopilot::~Autopilot() {
  engine_.remove_frame_hook(hook_);
  engine_.trace().remove_listener(trace_listener_);
}

void Autopilot::on_trace(const nlohmann::json& ev) {
  const std::string kind = ev.value("ev", "");
  if (finished_) return;  // what the next level shows after the run ended is not ours
  if (kind == "instruction") {
    std::string text = ev.value("text", "");
    instructions_.push_back(text);
    progress();
    if (cfg_.print)
      std::fprintf(cfg_.out, "[level %d] %8.2fs  %s\n", engine_.store().get_int("Levels"),
                   engine_.time().time(), text.c_str());
  } else if (kind == "complete") {
    const int level = ev.value("level", -1);
    progress();
    if (cfg_.print)
      std::fprintf(cfg_.out, "[level %d] %8.2fs  level complete\n", level, engine_.time().time());
    // The day goes on to the next level: a level completed again means it did not advance.
    if (!levels_completed_.insert(level).second) {
      fail("the day did not advance: level " + std::to_string(level) + " was completed again");
      return;
    }
    levels_done_ = static_cast<int>(levels_completed_.size());
    if (cfg_.linger_seconds > 0.0)
      next_button_look_ = std::max(next_button_look_, engine_.time().real_time() + cfg_.linger_seconds);
  } else if (kind == "notice") {
    if (cfg_.print) std::fprintf(cfg_.out, "[notice]  %s\n", ev.value("text", "").c_str());
  } else if (kind == "shown") {
    std::string name = ev.value("object", "");
    if (is_guide_name(name)) {
      guide_cache_.reset();
      std::erase(shown_guides_, name);
      shown_guides_.push_back(name);
      progress();
    }
  } else if (kind == "scene") {
    if (day_started_ && levels_done_ >= levels_wanted_ && !finished_) {
      // The last wanted level went on with `next`: the run is done.
      finished_ = true;
      release_controls();
      engine_.app().quit();
    }
    scene_ = ev.value("name", "");
    scene_since_ = engine_.time().real_time();
    next_press_ = scene_since_ + 0.8;
    shown_guides_.clear();
    guide_name_.clear();
    scan_needed_ = true;
    complete_shown_ = false;
    progress();
  }
}

void Autopilot::fail(const std::string& why) {
  if (finished_) return;
  finished_ = true;
  reason_ = why.empty() ? "stopped" : why;
  release_controls();
  engine_.app().quit();
}

void Autopilot::release_controls() {
  Input& in = engine_.input();
  for (const char* a : {"move_x", "move_y", "throttle", "steer"}) in.set_axis(a, 0.0f);
  in.set_button("brake", false);
  in.set_button("handbrake", false);
}

bool Autopilot::press_handler(const std::string& method, int arg, bool with_arg) {
  if (engine_.time().real_time() < next_press_ || engine_.time().real_time() < next_button_look_)
    return false;
  for (Button* b : engine_.ui().shown_buttons()) {
    if (!b->interactable) continue;
    for (auto& bind : b->onClick) {
      if (bind.method != method) continue;
      if (with_arg && (!bind.has_arg || bind.arg != arg)) continue;
      next_press_ = engine_.time().real_time() + 0.5;  // a person needs a moment between presses
      engine_.ui().press(*b);
      progress();
      return true;
    }
  }
  return false;
}

void Autopilot::step() {
  if (finished_) return;
  if (engine_.time().time() - last_progress_ > cfg_.stuck_seconds) {
    fail("no progress for " + std::to_string(static_cast<int>(cfg_.stuck_seconds)) +
         " s of game time in scene '" + scene_ + "'" +
         (instructions_.empty() ? "" : " after \"" + instructions_.back() + "\""));
    return;
  }
  if (scan_needed_) scan_scene();
  if (scene_ == "Main Menu")
    on_menu();
  else if (scene_ == "Level Selection")
    on_level_selection();
  else if (scene_ == "GamePlay")
    on_gameplay();
}

void Autopilot::scan_scene() {
  scan_needed_ = false;
  guides_.clear();
  walker_.reset();
  car_.reset();
  rcc_canvas_.reset();
  player_canvas_.reset();
  for (Object* o : engine_.all_objects()) {
    if (is_guide_name(o->name())) guides_.emplace_back(o);
    if (!walker_ && has_component_named(*o, {"CharacterController"})) walker_ = o;
    if (!car_ && has_component_named(*o, {"VehicleController"})) car_ = o;
    if (o->name() == "RccCanvas") rcc_canvas_ = o;
    if (o->name() == "PlayerCanvas") player_canvas_ = o;
  }
}

Object* Autopilot::shown(const ObjRef& r) const {
  Object* o = r.get();
  return o && o->active_in_hierarchy() && !o->destroying() ? o : nullptr;
}

void Autopilot::on_menu() {
  if (levels_done_ >= levels_wanted_ && day_started_) {
    finished_ = true;  // back at the main menu after the last level: the day is done
    release_controls();
    engine_.app().quit();
    return;
  }
  if (press_handler("Accept")) return;      // the privacy notice
  if (press_handler("MotherMode")) return;  // the mode selection, once it is open
  press_handler("Play");
}

void Autopilot::on_level_selection() {
  day_started_ = true;
  press_handler("LevelsSlect", first_level_, true);
}

Object* Autopilot::walker() const { return shown(walker_); }

Object* Autopilot::car() const { return shown(car_); }

Object* Autopilot::current_guide() const {
  // The guide path shown last; else any guide path in sight (a level's first one is shown
  // with its level's group, not by itself). A glance every few frames is enough.
  uint64_t frame = engine_.time().frame();
  if (Object* cached = shown(guide_cache_); cached && frame < guide_frame_ + 6) return cached;
  guide_frame_ = frame;
  Object* any = nullptr;
  Object* best = nullptr;
  std::size_t best_rank = 0;
  for (auto& g : guides_) {
    Object* o = shown(g);
    if (!o) continue;
    if (!any) any = o;
    for (std::size_t i = 0; i < shown_guides_.size(); ++i)
      if (shown_guides_[i] == o->name() && (!best || i + 1 > best_rank)) {
        best = o;
        best_rank = i + 1;
      }
  }
  guide_cache_ = best ? best : any;
  return best ? best : any;
}

glm::vec3 Autopilot::next_point(Object& guide, const glm::vec3& from, float reach, const glm::vec3& motion,
                                bool past) {
  std::vector<glm::vec3> pts;
  for (std::size_t i = 0; i < guide.child_count(); ++i)
    if (Object* c = guide.child(i); c && c->active_self()) pts.push_back(c->position());
  if (pts.empty()) pts.push_back(guide.position());
  if (guide.name() != guide_name_) {
    guide_name_ = guide.name();
    // Join the way at the nearest point, not behind it.
    guide_index_ = 0;
    float best = 1e30f;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      float d = glm::distance(flat(pts[i]), flat(from));
      if (d < best) {
        best = d;
        guide_index_ = i;
      }
    }
  }
  while (guide_index_ + 1 < pts.size() && (glm::distance(flat(pts[guide_index_]), flat(from)) < reach ||
                                           (past && passed_point(pts, guide_index_, from, motion))))
    ++guide_index_;
  return pts[std::min(guide_index_, pts.size() - 1)];
}

void Autopilot::on_gameplay() {
  day_started_ = true;
  // The level-complete panel: go on. A person glances at the buttons a few times a second.
  if (engine_.time().real_time() >= next_button_look_) {
    if (press_handler("next")) {
      release_controls();
      return;
    }
    next_button_look_ = engine_.time().real_time() + 0.25;
  }
  Object* guide = current_guide();
  Object* the_car = car();
  Object* rcc = shown(rcc_canvas_);
  Object* on_foot = shown(player_canvas_);
  bool driving = the_car && rcc;
  if (driving) {
    auto* rb = the_car->get_component<Rigidbody>();
    if (rb && rb->is_kinematic()) driving = false;
  }
  if (!guide) {
    // Nothing to follow: the garbage of the room to clean, if any is in sight.
    Object* w = walker();
    if (on_foot && w) {
      Object* best = nullptr;
      float bd = 1e30f;
      for (Object* g : engine_.find_all_with_tag("Garbage")) {
        float d = glm::distance(g->position(), w->position());
        if (d < bd) {
          bd = d;
          best = g;
        }
      }
      if (best) {
        walk_towards(*w, best->position());
        return;
      }
    }
    release_controls();
    return;
  }
  if (driving) {
    auto* rb = the_car->get_component<Rigidbody>();
    glm::vec3 p = next_point(*guide, the_car->position(), 4.0f, rb ? rb->velocity() : glm::vec3(0.0f), true);
    bool last = guide_index_ + 1 >= guide->child_count();
    // A driver slows down before a sharp corner: the turn at the point ahead, when close.
    corner_ahead_ = false;
    if (!last) {
      Object* a = guide->child(guide_index_);
      Object* b = guide->child(guide_index_ + 1);
      if (a && b) {
        const glm::vec2 in = flat(a->position()) - flat(the_car->position());
        const glm::vec2 out = flat(b->position()) - flat(a->position());
        const float li = glm::length(in), lo = glm::length(out);
        if (li > 1e-3f && lo > 1e-3f && li < 16.0f) corner_ahead_ = glm::dot(in / li, out / lo) < 0.7f;
      }
    }
    engine_.input().set_axis("move_x", 0);
    engine_.input().set_axis("move_y", 0);
    drive_towards(*the_car, p, last);
  } else if (on_foot) {
    Object* w = walker();
    if (!w) return;
    glm::vec3 p = next_point(*guide, w->position(), 0.6f, glm::vec3(0.0f), false);
    engine_.input().set_axis("throttle", 0);
    engine_.input().set_axis("steer", 0);
    walk_towards(*w, p);
  } else {
    release_controls();  // a cutscene plays
  }
}

void Autopilot::walk_towards(Object& who, const glm::vec3& target) {
  glm::vec2 d = flat(target) - flat(who.position());
  float len = glm::length(d);
  double now = engine_.time().time();
  // Getting unstuck: if the walker has not moved for a second while it should, sidestep.
  if (glm::distance(flat(who.position()), flat(last_pos_)) > 0.02f || len < 0.2f) {
    still_since_ = now;
    last_pos_ = who.position();
  } else if (now - still_since_ > 1.0 && unstick_until_ < now) {
    unstick_until_ = now + 0.6;
    unstick_dir_ = -unstick_dir_;
  }
  glm::vec2 dir = len > 1e-4f ? d / len : glm::vec2(0.0f);
  if (unstick_until_ > now) dir = glm::vec2(-dir.y, dir.x) * unstick_dir_;
  float speed = len < 0.2f ? 0.0f : 1.0f;
  // The stick moves the walker along the world's axes: x to the right, y forward (+Z).
  engine_.input().set_axis("move_x", dir.x * speed);
  engine_.input().set_axis("move_y", dir.y * speed);
}

void Autopilot::drive_towards(Object& car, const glm::vec3& target, bool last) {
  glm::vec3 local = glm::inverse(car.rotation()) * (target - car.position());
  float angle = std::atan2(local.x, local.z);
  float dist = glm::length(glm::vec2(local.x, local.z));
  float speed = 0.0f;
  if (auto* rb = car.get_component<Rigidbody>()) speed = glm::length(rb->velocity());
  double now = engine_.time().time();
  if (speed > 0.5f || dist < 1.0f) {
    still_since_ = now;
  } else if (now - still_since_ > 1.5 && unstick_until_ < now) {
    unstick_until_ = now + 1.2;
  }
  Input& in = engine_.input();
  if (unstick_until_ > now) {
    in.set_axis("throttle", -1.0f);
    in.set_axis("steer", angle > 0 ? -1.0f : 1.0f);
    in.set_button("brake", false);
    return;
  }
  float want = last ? std::clamp(dist * 0.8f, 2.0f, 10.0f) : (std::abs(angle) > 0.6f ? 6.0f : 12.0f);
  if (corner_ahead_) want = std::min(want, 5.0f);
  in.set_axis("steer", std::clamp(angle / 0.6f, -1.0f, 1.0f));
  in.set_axis("throttle", speed < want ? 1.0f : 0.0f);
  in.set_button("brake", speed > want + 2.0f);
}

void Autopilot::print_summary(double wall) const {
  std::fprintf(cfg_.out,
               "autoplay %s: %d of %d levels done, game time %.1f s, wall time %.2f s, coins %d%s%s\n",
               succeeded() ? "done" : "FAILED", levels_done_, levels_wanted_, engine_.time().time(), wall,
               engine_.store().get_int("coins"), reason_.empty() ? "" : ", reason: ", reason_.c_str());
}

}  // namespace fd::app
