/*
 * Turns the corner points into a row of arrow objects once, in awake, and afterwards changes only
 * their colour. awake checks the fields, takes positions and yaws from layout and makes one child
 * per arrow. When near_hide is above 0, start gathers the cameras, and late_update picks one of
 * them and blanks the arrows close to it. The arrows are found again by walking the children, so
 * no separate list has to be kept in step.
 */
#include "world/guide_path.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/scene/visual.hpp"

namespace {

// Rounded to three decimals the way the scene files were written (the decimal nearest to
// the exact binary value, ties to even), so the arrows stand where they always stood.
double round3(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return std::strtod(buf, nullptr);
}

// Degrees from +Z, hence x before z in atan2: a leg toward +Z gives 0, one toward +X gives 90. Two
// equal points give 0.
double yaw_to(const glm::dvec3& a, const glm::dvec3& b) {
  return std::atan2(b.x - a.x, b.z - a.z) * 180.0 / 3.14159265358979323846;
}

}  // namespace

std::vector<GuidePath::Arrow> GuidePath::layout(const std::vector<glm::vec3>& corners, float spacing) {
  std::vector<Arrow> out;
  // Written as a negated test so that a NaN spacing is refused too.
  if (corners.empty() || !(spacing > 0.0f)) return out;
  std::vector<glm::dvec3> pts{glm::dvec3(corners[0])};
  for (std::size_t k = 1; k < corners.size(); ++k) {
    const glm::dvec3 a(corners[k - 1]), b(corners[k]);
    const double d = glm::length(b - a);
    // Corners come as floats: a leg of 2.00000003 m still takes one 2 m step.
    const double legs = std::ceil(d / spacing - 1e-4);
    // Tested as doubles before the cast, since a tiny spacing can give a count that no int holds.
    // One leg too many drops the whole path, not just its tail.
    if (legs + static_cast<double>(pts.size()) > static_cast<double>(kMaxArrows)) return {};
    // With spacing 2, a 3 m leg gives ceil(1.5) = 2 steps of 1.5 m. A repeated corner gives 0,
    // raised to 1 so that the division below stays valid.
    const int n = std::max(1, static_cast<int>(legs));
    // Starts at 1 because the leg's first corner is already in pts, as the end of the leg before
    // or as the very first point.
    for (int i = 1; i <= n; ++i) {
      const double t = static_cast<double>(i) / n;
      pts.push_back(a + (b - a) * t);
    }
  }
  out.reserve(pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    double yaw = 0.0;
    // Yaws come from the unrounded points; a lone point keeps yaw 0.
    if (i + 1 < pts.size())
      yaw = yaw_to(pts[i], pts[i + 1]);
    else if (i > 0)
      yaw = yaw_to(pts[i - 1], pts[i]);
    const glm::dvec3& p = pts[i];
    out.push_back({glm::vec3(static_cast<float>(round3(p.x)), static_cast<float>(round3(p.y)),
                             static_cast<float>(round3(p.z))),
                   static_cast<float>(round3(yaw))});
  }
  return out;
}

void GuidePath::awake() {
  if (corners.empty()) {
    log().error("GuidePath on '" + object().name() + "': no corners, so no arrows");
    return;
  }
  if (!(spacing > 0.0f)) {
    log().error("GuidePath on '" + object().name() + "': spacing must be above 0, is " +
                std::to_string(spacing));
    return;
  }
  const std::vector<Arrow> arrows = layout(corners, spacing);
  // Corners and spacing were checked above, so an empty result here means the arrow limit.
  if (arrows.empty()) {
    log().error("GuidePath on '" + object().name() + "': more than " + std::to_string(kMaxArrows) +
                " arrows at a spacing of " + std::to_string(spacing) + " m; none laid out");
    return;
  }
  const std::string base = object().scene_id().empty() ? object().name() : object().scene_id();
  for (std::size_t i = 0; i < arrows.size(); ++i) {
    fd::Object& p = engine().create_object(object().name() + "_point", &object());
    // Ids count from 0 in path order (base/p0, base/p1), while all the arrows share one name.
    engine().set_object_scene_id(p, base + "/p" + std::to_string(i));
    p.set_local_position(arrows[i].position);
    p.set_local_rotation(fd::quat_from_euler({0.0f, arrows[i].yaw, 0.0f}));
    auto& m = p.add_component<fd::MeshRenderer>();
    m.mesh = fd::Primitive::Arrow;
    m.size = arrow_size;
    m.offset = {0.0f, 0.06f, 0.0f};
    m.color = color;
    m.cast_shadows = false;
    m.way_mark = true;
  }
}

void GuidePath::start() {
  if (near_hide <= 0.0f) return;
  for (fd::Object* o : engine().all_objects())
    if (o->get_component<fd::Camera>()) cameras_.emplace_back(o);
}

void GuidePath::late_update() {
  if (near_hide <= 0.0f) return;
  // The camera that draws: the shown one of highest depth.
  const fd::Camera* cam = nullptr;
  for (const fd::ObjRef& r : cameras_) {
    const fd::Object* o = r.get();
    const fd::Camera* c = o && o->active_in_hierarchy() ? o->get_component<fd::Camera>() : nullptr;
    // Strictly greater, so of two cameras with equal depth the one found first stays.
    if (c && (!cam || c->depth > cam->depth)) cam = c;
  }
  const glm::vec3 eye = cam ? cam->object().position() : glm::vec3(0.0f);
  for (std::size_t i = 0; i < object().child_count(); ++i) {
    fd::Object* p = object().child(i);
    auto* m = p ? p->get_component<fd::MeshRenderer>() : nullptr;
    if (!m || m->mesh != fd::Primitive::Arrow) continue;
    const glm::vec3 a = p->position();
    // Height is left out of the distance. Without a shown camera nothing counts as near, and each
    // arrow gets its full colour back.
    const bool near = cam && glm::length(glm::vec2(a.x - eye.x, a.z - eye.z)) < near_hide;
    // A mesh of no opacity is not drawn.
    m->color = near ? glm::vec4(glm::vec3(color), 0.0f) : color;
  }
}

FD_REGISTER_COMPONENT(GuidePath)
