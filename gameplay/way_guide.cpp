#include "gameplay/way_guide.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/visual.hpp"

namespace {

bool shown(const fd::Object* o) { return o && o->active_in_hierarchy() && !o->destroying(); }

glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }

std::string metres(float d) { return std::to_string(static_cast<int>(std::lround(d))) + " m"; }

}  // namespace

void WayGuide::start() {
  // The guide paths of every level: objects named wayto... with their points as children.
  for (fd::Object* o : engine().all_objects()) {
    if (o->name().rfind("wayto", 0) == 0 && o->child_count() > 0) guides_.emplace_back(o);
    if (o->compare_tag("Garbage")) garbage_.emplace_back(o);
    if (o->get_component<fd::Camera>()) cameras_.emplace_back(o);
  }
  was_shown_.assign(guides_.size(), false);
  // A round of the room to clean: a guide path with a point on a piece of garbage.
  first_piece_.assign(guides_.size(), std::string::npos);
  for (std::size_t i = 0; i < guides_.size(); ++i) {
    fd::Object* g = guides_[i].get();
    for (std::size_t k = 0; g && k < g->child_count() && first_piece_[i] == std::string::npos; ++k) {
      const fd::Object* p = g->child(k);
      for (const fd::ObjRef& r : garbage_)
        if (const fd::Object* piece = r.get();
            p && piece && glm::distance(piece->position(), p->position()) < 0.5f)
          first_piece_[i] = k;
    }
  }
  hide_all();
}

fd::Object* WayGuide::current_guide() {
  fd::Object* any = nullptr;
  for (std::size_t i = 0; i < guides_.size(); ++i) {
    fd::Object* g = guides_[i].get();
    const bool now = shown(g);
    if (now && !was_shown_[i]) current_ = guides_[i];  // the one shown last leads
    was_shown_[i] = now;
    if (now) any = g;
  }
  fd::Object* c = current_.get();
  if (shown(c)) return c;
  current_ = any ? fd::ObjRef(any) : fd::ObjRef();
  return any;
}

std::size_t WayGuide::round_start(const fd::Object* guide) const {
  for (std::size_t i = 0; i < guides_.size(); ++i)
    if (guides_[i].get() == guide) return first_piece_[i];
  return std::string::npos;
}

void WayGuide::hide_all() {
  state_ = State{};
  if (auto* m = marker.get()) m->object().set_active(false);
  if (auto* l = markerLabel.get()) l->object().set_active(false);  // the label's object (its plate)
  if (auto* h = offPathHint.get()) h->set_active(false);
  if (auto* c = compass.get()) c->set_active(false);
}

void WayGuide::late_update() {
  fd::Object* guide = current_guide();
  const bool on_foot = shown(footControls.get());
  const bool driving = !on_foot && shown(carControls.get()) && shown(car.get());
  fd::Object* who = driving ? car.get() : (on_foot ? walker.get() : nullptr);
  const bool panel_up =
      std::any_of(panels.begin(), panels.end(), [](const fd::ObjRef& p) { return shown(p.get()); });
  if (!shown(who) || panel_up) {
    hide_all();  // a cutscene: nobody to guide
    return;
  }
  const glm::vec3 from = who->position();

  // Where to: the end of the guide path, or back to it; else the nearest garbage.
  bool have = false, off_path = false;
  glm::vec3 target{0.0f};
  auto nearest_garbage = [&] {
    float best = 1e30f;
    for (const fd::ObjRef& r : garbage_) {
      fd::Object* g = r.get();
      if (!shown(g)) continue;
      const float d = glm::distance(g->position(), from);
      if (d < best) {
        best = d;
        target = g->position();
        have = true;
      }
    }
  };
  if (guide) {
    std::vector<glm::vec3> pts;
    for (std::size_t i = 0; i < guide->child_count(); ++i)
      if (fd::Object* p = guide->child(i); p && p->active_self()) pts.push_back(p->position());
    if (!pts.empty()) {
      have = true;
      target = pts.back();
      std::size_t near = 0;
      float best = 1e30f;
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const float d = glm::distance(flat(pts[i]), flat(from));
        if (d < best) {
          best = d;
          near = i;
        }
      }
      if (best > (driving ? car_off_path : foot_off_path)) {
        off_path = true;
        target = pts[near];
      } else if (std::size_t first = round_start(guide); first != std::string::npos && near >= first) {
        // In the room being cleaned: the nearest piece left; the path's end when none is.
        const glm::vec3 end = target;
        have = false;
        nearest_garbage();
        if (!have) target = end;
        have = true;
      }
    }
  } else {
    nearest_garbage();
  }
  if (!have) {
    hide_all();
    return;
  }

  state_.shown = true;
  state_.off_path = off_path;
  state_.driving = driving;
  state_.target = target;
  state_.distance = glm::distance(flat(target), flat(from));
  if (auto* h = offPathHint.get()) h->set_active(off_path);

  // The compass: the needle turns to the target as seen from the car's heading.
  if (fd::Object* c = compass.get()) {
    c->set_active(driving);
    if (driving) {
      const glm::vec3 f = who->forward();
      const float heading = std::atan2(f.x, f.z);
      const glm::vec2 d = flat(target) - flat(from);
      const float bearing = std::atan2(d.x, d.y);
      float rel = glm::degrees(bearing - heading);
      while (rel > 180.0f) rel -= 360.0f;
      while (rel < -180.0f) rel += 360.0f;
      if (auto* n = compassNeedle.get()) n->angle = rel;
      if (auto* t = compassLabel.get()) t->set_text(metres(state_.distance));
    }
  }

  // The marker: over the target when it is in view, else an arrow at the edge toward it.
  // The camera that draws: the shown one of highest depth (the scene's cameras, found once).
  fd::Camera* cam = nullptr;
  for (const fd::ObjRef& r : cameras_) {
    fd::Object* o = r.get();
    fd::Camera* c = shown(o) ? o->get_component<fd::Camera>() : nullptr;
    if (c && (!cam || c->depth > cam->depth)) cam = c;
  }
  fd::Image* m = marker.get();
  if (!cam || !m) return;
  const glm::vec2 screen = engine().ui().screen_size();
  const fd::Object& co = cam->object();
  const glm::quat q = co.rotation();
  const glm::vec3 fwd = q * glm::vec3(0, 0, 1), right = q * glm::vec3(1, 0, 0), up = q * glm::vec3(0, 1, 0);
  const glm::vec3 d = target + glm::vec3(0.0f, driving ? 2.5f : 1.8f, 0.0f) - co.position();
  const float z = glm::dot(d, fwd);
  const float th = std::tan(glm::radians(std::clamp(cam->fov, 1.0f, 179.0f)) * 0.5f);
  const float aspect = screen.x / std::max(screen.y, 1.0f);
  glm::vec2 ndc{glm::dot(d, right) / (std::max(std::abs(z), 0.01f) * th * aspect),
                glm::dot(d, up) / (std::max(std::abs(z), 0.01f) * th)};
  if (z < 0.0f) ndc = -ndc * 1e3f;  // behind the camera: far out, on the side it lies
  glm::vec2 p{(ndc.x + 1.0f) * 0.5f * screen.x, (1.0f - ndc.y) * 0.5f * screen.y};
  const float x0 = edge_margin, x1 = screen.x - edge_margin, y0 = top_margin, y1 = screen.y - edge_margin;
  const bool inside = z > 0.0f && p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
  float angle = 180.0f;  // pointing down at the spot
  if (!inside) {
    // From the screen's centre toward the target, stopped at the inset rectangle.
    const glm::vec2 c{screen.x * 0.5f, screen.y * 0.5f};
    glm::vec2 dir = p - c;
    if (glm::length(dir) < 1e-3f) dir = {0.0f, 1.0f};
    float t = 1e30f;
    if (dir.x > 0) t = std::min(t, (x1 - c.x) / dir.x);
    if (dir.x < 0) t = std::min(t, (x0 - c.x) / dir.x);
    if (dir.y > 0) t = std::min(t, (y1 - c.y) / dir.y);
    if (dir.y < 0) t = std::min(t, (y0 - c.y) / dir.y);
    p = c + dir * t;
    angle = glm::degrees(std::atan2(dir.x, -dir.y));
  } else {
    // Bobbing a little over the spot.
    p.y -= 40.0f + 8.0f * std::sin(static_cast<float>(time().real_time()) * 5.0f);
  }
  state_.on_screen = inside;
  state_.screen = p;
  state_.angle = angle;
  m->object().set_active(true);
  m->anchor_min = m->anchor_max = glm::vec2(0.0f);
  m->pivot = glm::vec2(0.5f);
  m->pos = p;
  m->angle = angle;
  if (fd::Text* l = markerLabel.get()) {
    l->object().set_active(true);
    // Beside the arrow, on the side of the screen's centre.
    const glm::vec2 c{screen.x * 0.5f, screen.y * 0.5f};
    glm::vec2 toward = c - p;
    const float len = glm::length(toward);
    toward = inside || len < 1e-3f ? glm::vec2(0.0f, -1.0f) : toward / len;
    // The label's object is placed by its first element (a plate behind the text).
    if (auto* el = l->object().get_component<fd::UiElement>()) {
      el->anchor_min = el->anchor_max = glm::vec2(0.0f);
      el->pivot = glm::vec2(0.5f);
      el->pos = p + toward * 80.0f;
    }
    l->set_text(metres(state_.distance));
  }
}

FD_REGISTER_COMPONENT(WayGuide)
