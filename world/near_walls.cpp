#include "world/near_walls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/visual.hpp"

namespace {

// The first of the object's meshes that is a wall, as a box; false when none is.
bool wall_of(const fd::Object& o, fd::WallBox& out) {
  for (const auto& c : o.components()) {
    const auto* mr = dynamic_cast<const fd::MeshRenderer*>(c.get());
    if (!mr || mr->mesh != fd::Primitive::Box || mr->color.a < 0.999f || mr->decal > 0) continue;
    fd::WallBox w;
    if (!fd::wall_box(mr->placement(), w)) continue;
    if (w.height >= 1.0f && w.thickness <= 0.6f && w.length >= 2.0f * w.thickness && w.thickness > 0.0f) {
      out = w;
      return true;
    }
  }
  return false;
}

// The depth (along `toward`) of the far face of the wall's end nearest the camera.
float near_end_far_face(const fd::WallBox& w, glm::vec2 toward) {
  const glm::vec2 across(-w.along.y, w.along.x);
  const float d0 = glm::dot(toward, glm::vec2(w.centre.x, w.centre.z));
  return d0 - 0.5f * w.length * std::abs(glm::dot(toward, w.along)) +
         0.5f * w.thickness * std::abs(glm::dot(toward, across));
}

}  // namespace

float NearWalls::wanted(const fd::WallBox& w, const glm::vec3& feet, glm::vec2 toward, const Settings& s) {
  // Nothing to lower: a wall of a floor under hers, or one wholly above what is drawn.
  const float shown_top = std::min(w.top(), feet.y + s.cut_height);
  if (shown_top <= feet.y + s.skirting + 0.05f || w.bottom() >= feet.y + s.cut_height) return 0.0f;
  const glm::vec2 at(feet.x, feet.z);
  const glm::vec2 side(-toward.y, toward.x);
  const glm::vec2 across(-w.along.y, w.along.x);
  const glm::vec2 c(w.centre.x, w.centre.z);
  // Off to the side, out of the picture around her.
  const float sideways = std::abs(glm::dot(side, c - at)) -
                         0.5f * w.length * std::abs(glm::dot(side, w.along)) -
                         0.5f * w.thickness * std::abs(glm::dot(side, across));
  if (sideways > s.reach) return 0.0f;
  // Far behind the camera, out of the picture.
  const float plane = glm::dot(toward, at) - s.margin;
  const float far_end = glm::dot(toward, c) + 0.5f * w.length * std::abs(glm::dot(toward, w.along)) +
                        0.5f * w.thickness * std::abs(glm::dot(toward, across));
  if (far_end < plane - 14.0f) return 0.0f;
  return std::clamp((plane - near_end_far_face(w, toward)) / std::max(s.ramp, 1e-3f), 0.0f, 1.0f);
}

void NearWalls::find_walls(fd::Engine& e) {
  std::vector<Wall> found;
  fd::WallBox w;
  for (fd::Object* o : e.all_objects()) {
    if (!wall_of(*o, w)) continue;
    Wall wall{o->id(), w};
    // Keeps how far it was lowered.
    for (const Wall& old : walls_)
      if (old.id == wall.id) {
        wall.amount = old.amount;
        wall.wanted = old.wanted;
      }
    found.push_back(wall);
  }
  walls_ = std::move(found);
  objects_seen_ = e.object_count();
}

void NearWalls::reset() {
  for (Wall& w : walls_) w.amount = w.wanted = 0.0f;
}

void NearWalls::update(fd::Engine& e, const glm::vec3& feet, glm::vec2 toward, float dt, bool snap,
                       const Settings& s, fd::LoweredWalls& out) {
  if (e.object_count() != objects_seen_) find_walls(e);
  const float len = glm::length(toward);
  toward = len > 1e-4f ? toward / len : glm::vec2(0.0f, 1.0f);
  const float step = snap || dt <= 0.0f ? 1.0f : std::clamp(dt * s.rate, 0.0f, 1.0f);
  const float plane = glm::dot(toward, glm::vec2(feet.x, feet.z)) - s.margin;
  const float low = feet.y + s.skirting;
  out.toward = toward;
  out.walls.clear();
  for (Wall& wall : walls_) {
    const fd::Object* o = e.object(wall.id);
    if (!o || !o->active_in_hierarchy() || o->destroying()) {
      wall.amount = wall.wanted = 0.0f;  // hidden (an open door): whole when shown again
      continue;
    }
    const fd::WallBox& w = wall.box;
    wall.wanted = wanted(w, feet, toward, s);
    wall.amount += (wall.wanted - wall.amount) * step;
    if (wall.amount < 0.005f && wall.wanted <= 0.0f) {
      wall.amount = 0.0f;  // whole again
      continue;
    }
    const float shown_top = std::min(w.top(), feet.y + s.cut_height);
    // A wall rising again behind her keeps a plane past its far face until it stands whole.
    const float depth = std::max(plane, near_end_far_face(w, toward) + 1e-3f);
    out.walls.push_back({wall.id, depth, shown_top + (low - shown_top) * std::min(wall.amount, 1.0f)});
  }
}

float NearWalls::amount(fd::ObjectId wall) const {
  for (const Wall& w : walls_)
    if (w.id == wall) return w.amount;
  return 0.0f;
}

bool NearWalls::lowering(fd::ObjectId wall) const {
  for (const Wall& w : walls_)
    if (w.id == wall) return w.wanted > 0.0f;
  return false;
}
