#include "render/scene_view.hpp"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/anim/character_model.hpp"
#include "engine/anim/prop_model.hpp"
#include "engine/assets/asset_library.hpp"
#include "engine/core/engine.hpp"
#include "engine/scene/lowered_walls.hpp"
#include "engine/scene/visual.hpp"
#include "engine/ui/ui.hpp"
#include "kits/input/on_screen_controls.hpp"
#include "render/daylight.hpp"

namespace fd::render {
namespace {

constexpr float kRefW = 1280.0f;
constexpr float kRefH = 720.0f;
// A room's lamp lit by day gives this share of its light at night.
constexpr float kDayLamp = 0.55f;

Primitive to_primitive(fd::Primitive p) {
  switch (p) {
    case fd::Primitive::Box: return Primitive::Box;
    case fd::Primitive::Sphere: return Primitive::Sphere;
    case fd::Primitive::Capsule: return Primitive::Capsule;
    case fd::Primitive::Cylinder: return Primitive::Cylinder;
    case fd::Primitive::Plane: return Primitive::Plane;
    case fd::Primitive::Cone: return Primitive::Cone;
    case fd::Primitive::Arrow: return Primitive::Arrow;
  }
  return Primitive::Box;
}

bool shown(const Object& o) { return o.active_in_hierarchy() && !o.destroying(); }

// The engine's placement rule (UiElement): span the anchors of the parent, grow by size, put
// the pivot at pos from the anchors' centre. In reference pixels.
Rect place(const UiElement& el, const Rect& parent) {
  const float ax0 = parent.x + parent.w * el.anchor_min.x, ay0 = parent.y + parent.h * el.anchor_min.y;
  const float ax1 = parent.x + parent.w * el.anchor_max.x, ay1 = parent.y + parent.h * el.anchor_max.y;
  const float w = (ax1 - ax0) + el.size.x, h = (ay1 - ay0) + el.size.y;
  const float cx = (ax0 + ax1) * 0.5f + el.pos.x, cy = (ay0 + ay1) * 0.5f + el.pos.y;
  return {cx - w * el.pivot.x, cy - h * el.pivot.y, w, h};
}

glm::vec4 tint(const glm::vec4& c, float k, float alpha = 1.0f) {
  return {c.r * k, c.g * k, c.b * k, c.a * alpha};
}

// A toggle is a check box at the left of its rectangle: white with a dark edge when off,
// filled green with a white tick when on, so either state reads at a glance; darker under
// the pointer and pressed, greyed out when it takes no presses.
Rect toggle_square(const Rect& px) {
  const float side = std::min(px.w, px.h);
  return {px.x, px.y + (px.h - side) * 0.5f, side, side};
}

UiRect toggle_box(const Toggle& t, const Rect& px, float scale, bool hovered, bool pressed) {
  const Rect box = toggle_square(px);
  glm::vec4 face = t.isOn ? glm::vec4(0.16f, 0.6f, 0.3f, 1.0f) : glm::vec4(1.0f);
  const glm::vec4 edge = t.isOn ? glm::vec4(0.08f, 0.38f, 0.18f, 1.0f) : glm::vec4(0.24f, 0.25f, 0.36f, 1.0f);
  if (!t.interactable) {
    face = tint(face, 0.78f, 0.5f);
  } else if (pressed) {
    face = tint(face, 0.78f);
  } else if (hovered) {
    face = tint(face, 0.9f);
  }
  UiRect r{box, face, edge, std::max(2.0f, 3.0f * scale)};
  r.corner_radius = box.w * 0.18f;
  return r;
}

UiText toggle_tick(const Rect& px, float scale) {
  UiText tick;
  tick.text = "\u2713";
  tick.box = toggle_square(px);
  tick.scale = scale;
  tick.font_px = tick.box.w / std::max(scale, 0.01f) * 0.7f;
  tick.colour = {1, 1, 1, 1};
  tick.bold = true;
  tick.wrap = false;
  return tick;
}

HAlign to_align(TextAlign a) {
  switch (a) {
    case TextAlign::Left: return HAlign::Left;
    case TextAlign::Right: return HAlign::Right;
    case TextAlign::Center: break;
  }
  return HAlign::Center;
}

// The look an image's sprite names. An arrow points the way its on-screen control pushes
// (steering left or right, throttle up or down); up otherwise.
UiShape shape_of(const Object& o, const Image& img) {
  if (img.sprite == "round") return UiShape::Round;
  if (img.sprite != "arrow") return UiShape::Rect;
  if (const auto* hold = o.get_component<kits::HoldButton>()) {
    const bool negative = hold->value < 0.0f;
    if (hold->axis == "steer" || hold->axis == "move_x")
      return negative ? UiShape::ArrowLeft : UiShape::ArrowRight;
    if (!hold->axis.empty()) return negative ? UiShape::ArrowDown : UiShape::ArrowUp;
  }
  return UiShape::ArrowUp;
}

}  // namespace

void SceneView::build(Engine& engine, int fb_w, int fb_h, const PointerState& pointer, DrawList& out) {
  out = DrawList{};
  placed_.clear();
  const float w = static_cast<float>(std::max(fb_w, 1)), h = static_cast<float>(std::max(fb_h, 1));
  scale_ = std::min(w / kRefW, h / kRefH);
  ref_size_ = {w / scale_, h / scale_};
  engine.ui().set_screen_size(ref_size_);  // game code places screen-space markers by it

  // Camera: the shown one of highest depth; without one the sky and the UI still draw.
  fd::Camera* cam = active_camera(engine);
  const bool way_marks = !cam || cam->way_marks;
  if (cam) {
    const Object& o = cam->object();
    out.camera.position = o.position();
    out.camera.rotation = o.rotation();
    out.camera.fov_deg = cam->fov;
    out.camera.near_clip = cam->near_clip;
    out.camera.far_clip = cam->far_clip;
    out.camera.cut_above = cam->cut_above();
  }
  find_lowered(engine, cam);
  out.camera.plus_z_forward = true;

  bool have_light = false;
  std::vector<LampMeshes> lamps;
  for (Object* o : engine.all_objects()) {
    if (!shown(*o)) continue;
    if (!have_light) {
      if (const fd::Light* l = o->get_component<fd::Light>()) {
        have_light = true;
        out.light = light_of(*l, o->forward());
      }
    }
    const Lamp* lamp = o->get_component<Lamp>();
    const std::size_t first_mesh = out.meshes.size();
    for (const auto& c : o->components()) {
      if (auto* cm = dynamic_cast<CharacterModel*>(c.get())) {
        if (cm->drawn()) add_character(*cm, out);
        continue;
      }
      if (auto* pm = dynamic_cast<PropModel*>(c.get())) {
        add_prop(*pm, out);
        continue;
      }
      const auto* mr = dynamic_cast<const MeshRenderer*>(c.get());
      if (!mr || mr->color.a <= 0.0f || (mr->way_mark && !way_marks)) continue;
      MeshItem m;
      m.kind = to_primitive(mr->mesh);
      m.model = mr->placement();
      m.colour = mr->color;
      m.casts_shadow = mr->cast_shadows;
      // The guide paths glow: their arrows keep their colour in the shade of a house too.
      m.lit = mr->mesh != fd::Primitive::Arrow;
      m.decal = mr->decal;
      if (!lowered_.empty() && m.kind == Primitive::Box) {
        if (const auto it = lowered_.find(o->id().index);
            it != lowered_.end() && it->second->wall == o->id()) {
          add_lowered(m, *it->second, out);
          continue;
        }
      }
      out.meshes.push_back(m);
    }
    if (lamp) lamps.push_back({lamp, first_mesh, out.meshes.size()});
  }

  add_time_of_day(engine, cam, lamps, out);

  const Rect root{0.0f, 0.0f, ref_size_.x, ref_size_.y};
  for (Canvas* canvas : engine.ui().canvases()) {
    if (!shown(canvas->object())) continue;
    add_ui(canvas->object(), root, root, pointer, true, out);
  }
}

void SceneView::find_lowered(Engine& engine, const fd::Camera* cam) {
  lowered_.clear();
  lowered_boxes_.clear();
  if (!cam) return;
  toward_ = cam->lowered_walls.toward;
  for (const LoweredWall& w : cam->lowered_walls.walls) {
    lowered_[w.wall.index] = &w;
    // Its boxes, for what hangs on them.
    const Object* o = engine.object(w.wall);
    if (!o) continue;
    for (const auto& c : o->components()) {
      const auto* mr = dynamic_cast<const MeshRenderer*>(c.get());
      WallBox box;
      if (mr && mr->mesh == fd::Primitive::Box && wall_box(mr->placement(), box))
        lowered_boxes_.push_back({box, &w});
    }
  }
}

bool SceneView::hung_on_lowered(const glm::mat4& place, const glm::vec3& lo, const glm::vec3& hi) const {
  if (lowered_boxes_.empty()) return false;
  // The prop's bounds in the world, level (a turned prop's are the box around its corners).
  glm::vec3 wlo(std::numeric_limits<float>::max()), whi(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const glm::vec3 p(place * glm::vec4(c, 1.0f));
    wlo = glm::min(wlo, p);
    whi = glm::max(whi, p);
  }
  for (const auto& [box, wall] : lowered_boxes_)
    if (hangs_on(box, wlo, whi) && hung_hidden(box, toward_, *wall, wlo, whi)) return true;
  return false;
}

void SceneView::add_lowered(const MeshItem& m, const LoweredWall& w, DrawList& out) {
  std::array<glm::mat4, 2> parts;
  std::array<bool, 2> low{};
  const int n = lower_box(m.model, toward_, w.depth, w.top, parts, low);
  // The room keeps its light: the whole wall still casts its shadow, unseen.
  if (m.casts_shadow && (n != 1 || low[0])) {
    MeshItem shadow = m;
    shadow.drawn = false;
    out.meshes.push_back(shadow);
  }
  for (int i = 0; i < n; ++i) {
    MeshItem part = m;
    part.model = parts[i];
    if (m.casts_shadow && (n != 1 || low[0])) part.casts_shadow = false;
    out.meshes.push_back(part);
  }
}

void SceneView::add_time_of_day(Engine& engine, const fd::Camera* cam, const std::vector<LampMeshes>& lamps,
                                DrawList& out) {
  const TimeOfDay* tod = shown_time_of_day(engine);
  if (!tod) return;
  out.light = daylight(tod->time);
  // By day the lamps of the room the camera is in are lit too: a room
  // under a roof or a floor gets no sun, and a lit room reads as one.
  const std::vector<glm::vec3> inside = lamp_witnesses(cam);
  for (const LampMeshes& lm : lamps) {
    const Lamp* lamp = lm.lamp;
    if (!lamp_lit(*lamp, out.light.lamps_on, inside)) continue;
    const Object& o = lamp->object();
    // The lamp's own shapes (a shade) glow in its light.
    const glm::vec3 glow = glm::mix(glm::vec3(lamp->color), glm::vec3(1.0f), 0.35f);
    for (std::size_t i = lm.first; i < lm.end; ++i) {
      out.meshes[i].lit = false;
      out.meshes[i].colour = glm::vec4(glm::vec3(out.meshes[i].colour) * glow, out.meshes[i].colour.a);
    }
    const glm::vec3 at = glm::vec3(o.world_matrix() * glm::vec4(lamp->offset, 1.0f));
    // By day a room's lamp adds to the daylight: at its full night strength a room the sun
    // also reaches (the on-foot cut-away opens it to the sky) would be washed out.
    const float strength = out.light.lamps_on ? 1.0f : kDayLamp;
    if (lamp->range > 0.0f && lamp->intensity > 0.0f)
      out.lamps.push_back({at, glm::vec3(lamp->color) * (lamp->intensity * strength), lamp->range});
    if (lamp->bulb > 0.0f) {
      // The bulb glows in the lamp's colour, brighter than anything the light falls on.
      MeshItem bulb;
      bulb.kind = Primitive::Sphere;
      bulb.model = glm::translate(glm::mat4(1.0f), at) * glm::scale(glm::mat4(1.0f), glm::vec3(lamp->bulb));
      bulb.colour = glm::vec4(glm::mix(glm::vec3(lamp->color), glm::vec3(1.0f), 0.6f), 1.0f);
      bulb.casts_shadow = false;
      bulb.lit = false;
      out.meshes.push_back(bulb);
    }
  }
}

void SceneView::add_character(CharacterModel& cm, DrawList& out) {
  const Object& o = cm.object();
  const glm::mat4 place = o.world_matrix();
  std::shared_ptr<const assets::Model> m = cm.resolved();
  if (!m || !m->has_meshes) {
    // Missing model (logged when it was looked for): a body and a head where it stands.
    MeshItem body;
    body.kind = Primitive::Capsule;
    body.model = place * glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.8f, 0)) *
                 glm::scale(glm::mat4(1.0f), glm::vec3(0.45f, 0.55f, 0.35f));
    body.colour = {0.6f, 0.6f, 0.65f, 1.0f};
    body.casts_shadow = cm.cast_shadows;
    out.meshes.push_back(body);
    MeshItem head = body;
    head.kind = Primitive::Sphere;
    head.model = place * glm::translate(glm::mat4(1.0f), glm::vec3(0, 1.55f, 0)) *
                 glm::scale(glm::mat4(1.0f), glm::vec3(0.32f));
    head.colour = {0.93f, 0.78f, 0.64f, 1.0f};
    out.meshes.push_back(head);
    return;
  }
  SkinnedItem item;
  item.model = m;
  item.casts_shadow = cm.cast_shadows;
  const std::string outfit = "outfit:" + cm.shown_outfit(*m);
  for (std::size_t i = 0; i < m->parts.size(); ++i) {
    const std::string& n = m->parts[i].name;
    if (n.rfind("outfit:", 0) != 0 || n == outfit) item.parts.push_back(static_cast<int>(i));
  }
  cm.pose(*m, pose_, fading_);
  const assets::Clip* now = m->find_clip(cm.current().clip);
  assets::skin_matrices(m->skeleton, pose_, place, item.bones);
  item.clip = now ? now->name : std::string();
  // A sphere round the model that holds it standing, sitting or lying.
  const float h = std::max(m->bounds_max.y - m->bounds_min.y, 0.5f);
  const glm::vec3 s = o.lossy_scale();
  const float k = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  item.centre = glm::vec3(place * glm::vec4(0.0f, m->bounds_min.y + 0.5f * h, 0.0f, 1.0f));
  item.radius = h * k;
  out.skinned.push_back(std::move(item));
}

void SceneView::add_prop(PropModel& pm, DrawList& out) {
  const glm::mat4 place = pm.placement();
  std::shared_ptr<const assets::Model> m = pm.resolved();
  if (!m || !m->has_meshes) {
    // Missing model (logged when it was looked for): a small box where it stands.
    MeshItem box;
    box.kind = Primitive::Box;
    box.model = place * glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.15f, 0)) *
                glm::scale(glm::mat4(1.0f), glm::vec3(0.3f));
    box.colour = {0.8f, 0.3f, 0.8f, 1.0f};
    box.casts_shadow = pm.cast_shadows;
    out.meshes.push_back(box);
    return;
  }
  // A mirror or a picture on a wall the camera lowers goes down with it.
  if (!pm.held() && hung_on_lowered(place, m->bounds_min, m->bounds_max)) return;
  SkinnedItem item;
  item.model = m;
  item.casts_shadow = pm.cast_shadows;
  item.prop = true;
  for (std::size_t i = 0; i < m->parts.size(); ++i) item.parts.push_back(static_cast<int>(i));
  // A prop has no skeleton: every part follows the static slot, the object's placement.
  assets::skin_matrices(m->skeleton, pose_, place, item.bones);
  const glm::vec3 lo = m->bounds_min, hi = m->bounds_max;
  // The largest scale along the placement's axes (held props take the hand's too).
  const float k = std::max(
      {glm::length(glm::vec3(place[0])), glm::length(glm::vec3(place[1])), glm::length(glm::vec3(place[2]))});
  item.centre = glm::vec3(place * glm::vec4(0.5f * (lo + hi), 1.0f));
  item.radius = std::max(0.5f * glm::length(hi - lo) * k, 0.05f);
  out.skinned.push_back(std::move(item));
}

void SceneView::add_ui(const Object& o, const Rect& parent_ref, const Rect& root_ref,
                       const PointerState& pointer, bool is_canvas_root, DrawList& out) {
  if (!o.active_self() || o.destroying()) return;
  if (!is_canvas_root && o.get_component<Canvas>()) return;  // drawn in its own turn
  const UiElement* el = o.get_component<UiElement>();
  const Rect ref = el ? place(*el, parent_ref) : parent_ref;
  const float s = scale_;
  const Rect px{ref.x * s, ref.y * s, ref.w * s, ref.h * s};
  const bool hovered = pointer.position.x >= 0.0f && pointer.position.x >= px.x &&
                       pointer.position.y >= px.y && pointer.position.x < px.x + px.w &&
                       pointer.position.y < px.y + px.h;

  // Normal, hover, pressed and greyed-out looks of a button's colour.
  auto button_look = [&](const Button& b, glm::vec4 colour) {
    if (!b.interactable) return tint(colour, 0.78f, 0.5f);
    if (hovered && pointer.down) return tint(colour, 0.78f);
    if (hovered) return tint(colour, 0.92f);
    return colour;
  };
  const Button* button = o.get_component<Button>();
  const bool button_has_image = button && o.get_component<Image>();
  // A toggle draws its own box: an image beside it on the object (what catches the pointer in
  // a scene file) would only paint over its state.
  const bool toggle = o.get_component<Toggle>() != nullptr;
  const float border = std::max(1.0f, 2.0f * s);
  // Buttons have round corners; so do images that ask for them.
  const float corner = std::min(std::min(px.w, px.h) * 0.22f, 22.0f * s);

  const fd::Text* text = nullptr;
  float face_corner = 0.0f;  // of the face drawn over the whole rectangle, if round
  for (const auto& c : o.components()) {
    if (const auto* img = dynamic_cast<const Image*>(c.get())) {
      if (toggle) continue;
      const float fill = std::clamp(img->fill, 0.0f, 1.0f);
      const UiShape shape = shape_of(o, *img);
      const Rect filled{px.x, px.y, px.w * fill, px.h};
      if (img->sprite.rfind("picture:", 0) == 0) {
        const glm::vec4 colour = button ? button_look(*button, img->color) : img->color;
        out.ui.push_back(UiPicture{filled, img->sprite.substr(8), colour});
      } else if (button) {
        // An image on a button is the button's face: it takes the button's looks.
        const glm::vec4 colour = button_look(*button, img->color);
        UiRect r{filled, colour, {0.0f, 0.0f, 0.0f, 0.35f * colour.a}, border, shape, img->angle};
        if (shape == UiShape::Rect) r.corner_radius = face_corner = corner;
        out.ui.push_back(r);
      } else {
        UiRect r{filled, img->color, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, shape, img->angle};
        if (img->sprite == "rounded") r.corner_radius = corner;
        out.ui.push_back(r);
      }
    } else if (const auto* b = dynamic_cast<const Button*>(c.get())) {
      if (button_has_image) continue;  // drawn with its image
      const glm::vec4 colour = button_look(*b, b->color);
      UiRect r{px, colour, {0.0f, 0.0f, 0.0f, 0.35f * colour.a}, border};
      r.corner_radius = face_corner = corner;
      out.ui.push_back(r);
    } else if (const auto* sl = dynamic_cast<const Slider*>(c.get())) {
      out.ui.push_back(UiBar{px, sl->normalized(), sl->back_color, sl->fill_color});
      if (sl->interactable) {
        // A knob at the value: the bar can be dragged.
        const float k = px.h * 1.5f;
        const float kx = px.x + px.w * std::clamp(sl->normalized(), 0.0f, 1.0f) - k * 0.5f;
        out.ui.push_back(UiRect{
            {kx, px.y + (px.h - k) * 0.5f, k, k}, {0.15f, 0.15f, 0.2f, 0.9f}, {}, 0.0f, UiShape::Round});
        const float ki = k * 0.7f;
        out.ui.push_back(UiRect{{kx + (k - ki) * 0.5f, px.y + (px.h - ki) * 0.5f, ki, ki},
                                {1, 1, 1, 1},
                                {},
                                0.0f,
                                UiShape::Round});
      }
    } else if (const auto* t = dynamic_cast<const Toggle*>(c.get())) {
      const UiRect box = toggle_box(*t, px, s, hovered, hovered && pointer.down);
      if (box.rect.w >= px.w - 0.5f) face_corner = box.corner_radius;  // a square toggle: its box
      out.ui.push_back(box);
      if (t->isOn) out.ui.push_back(toggle_tick(px, s));
    } else if (const auto* tx = dynamic_cast<const fd::Text*>(c.get())) {
      text = tx;  // drawn after the object's own backgrounds
    }
  }
  if (text && !text->text.empty() && text->color.a > 0.0f) {
    UiText t;
    t.text = text->text;
    t.box = px;
    t.font_px = text->font_size;
    t.scale = s;
    t.colour = text->color;
    t.align = to_align(text->align);
    t.valign = VAlign::Center;
    t.bold = text->bold;
    out.ui.push_back(t);
  }
  if (el) placed_.push_back({&o, px, el->raycast_target, face_corner});

  // Children of an element are placed in its rectangle; children of anything else in the
  // reference screen, as the engine's own layout does.
  const Rect& child_parent = el ? ref : root_ref;
  for (std::size_t i = 0; i < o.child_count(); ++i) {
    if (const Object* c = o.child(i)) add_ui(*c, child_parent, root_ref, pointer, false, out);
  }
}

const Object* SceneView::element_at(glm::vec2 p) const {
  for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
    const Rect& r = it->rect;
    if (it->catches_pointer && p.x >= r.x && p.y >= r.y && p.x < r.x + r.w && p.y < r.y + r.h)
      return it->object;
  }
  return nullptr;
}

Button* SceneView::button_at(glm::vec2 p) const {
  for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
    const Rect& r = it->rect;
    if (!it->catches_pointer || p.x < r.x || p.y < r.y || p.x >= r.x + r.w || p.y >= r.y + r.h) continue;
    // The topmost catcher decides: its own button or a parent's, else it blocks.
    for (const Object* o = it->object; o; o = o->parent()) {
      if (auto* b = o->get_component<Button>()) return b->interactable && shown(*o) ? b : nullptr;
      if (o->get_component<Canvas>()) break;
    }
    return nullptr;
  }
  return nullptr;
}

namespace {
bool is_widget(const Object& o) {
  return o.get_component<Button>() || o.get_component<Slider>() || o.get_component<Toggle>();
}
bool widget_interactable(const Object& o) {
  if (const auto* b = o.get_component<Button>()) return b->interactable;
  if (const auto* sl = o.get_component<Slider>()) return sl->interactable;
  if (const auto* t = o.get_component<Toggle>()) return t->interactable;
  return false;
}
}  // namespace

Object* SceneView::widget_at(glm::vec2 p) const {
  for (const Object* o = element_at(p); o; o = o->parent()) {
    if (is_widget(*o)) return const_cast<Object*>(o);
    if (o->get_component<Canvas>()) break;
  }
  return nullptr;
}

std::vector<SceneView::Reachable> SceneView::reachable_widgets() const {
  std::vector<Reachable> out;
  for (const Placed& p : placed_) {
    if (!is_widget(*p.object) || !widget_interactable(*p.object) || !shown(*p.object)) continue;
    if (p.rect.w <= 0.0f || p.rect.h <= 0.0f) continue;
    const glm::vec2 centre{p.rect.x + p.rect.w * 0.5f, p.rect.y + p.rect.h * 0.5f};
    if (widget_at(centre) != p.object) continue;  // under a panel
    out.push_back({const_cast<Object*>(p.object), p.rect, p.corner});
  }
  return out;
}

bool SceneView::playing_controls_reachable() const {
  for (const Placed& p : placed_) {
    if (!p.object->get_component<kits::OnScreenControl>() || !shown(*p.object)) continue;
    const glm::vec2 centre{p.rect.x + p.rect.w * 0.5f, p.rect.y + p.rect.h * 0.5f};
    for (const Object* o = element_at(centre); o; o = o->parent())
      if (o == p.object) return true;
  }
  return false;
}

bool SceneView::rect_of(const Object& o, Rect& out) const {
  for (const Placed& p : placed_) {
    if (p.object == &o) {
      out = p.rect;
      return true;
    }
  }
  return false;
}

}  // namespace fd::render
