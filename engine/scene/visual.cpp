/*
 * Places meshes in the world and decides, from the scene's objects, which camera draws, where its
 * cut-away plane lies, which time of day counts and which lamps are lit. The two scene-wide
 * searches walk the engine's objects in list order and skip those that are inactive or being
 * destroyed. For lamps, the points from lamp_witnesses go to lamp_lit, which tests them with
 * Lamp::in_room. The reflect functions bind field names to members, some with a range or as
 * optional.
 */
#include "engine/scene/visual.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/engine.hpp"

namespace fd {

void MeshRenderer::reflect(ClassBuilder<MeshRenderer>& c) {
  c.field("mesh", &MeshRenderer::mesh)
      .field("size", &MeshRenderer::size)
      .field("offset", &MeshRenderer::offset)
      .field("color", &MeshRenderer::color)
      .field("cast_shadows", &MeshRenderer::cast_shadows)
      .field("decal", &MeshRenderer::decal)
      .field("way_mark", &MeshRenderer::way_mark);
}

// Read right to left: the unit shape is scaled, then shifted, then put through the object's
// matrix. So `size` does not stretch `offset`: with size 2 and offset (0, 1, 0), the point (0.5,
// 0, 0) becomes (1, 1, 0) before the object's matrix applies.
glm::mat4 MeshRenderer::placement() const {
  return object().world_matrix() * glm::translate(glm::mat4(1.0f), offset) *
         glm::scale(glm::mat4(1.0f), size);
}

void Camera::reflect(ClassBuilder<Camera>& c) {
  c.field("fov", &Camera::fov)
      .field("near_clip", &Camera::near_clip)
      .field("far_clip", &Camera::far_clip)
      .field("depth", &Camera::depth)
      .field("cutaway", &Camera::cutaway)
      .field("cutaway_follow", &Camera::cutaway_follow, Optional)
      .field("cutaway_height", &Camera::cutaway_height)
      .field("way_marks", &Camera::way_marks);
}

float Camera::cut_above() const {
  constexpr float none = std::numeric_limits<float>::infinity();
  if (!cutaway) return none;
  // An unset reference means a fixed world height, while a set one that finds no active object
  // means no cut. Testing only the pointer would merge the two cases. With the followed object at
  // y = 3 and a height of 2.5, the plane is at 5.5.
  if (cutaway_follow.id() == ObjectId{}) return cutaway_height;
  const Object* f = cutaway_follow.get();
  if (!f || !f->active_in_hierarchy()) return none;
  return f->position().y + cutaway_height;
}

void Light::reflect(ClassBuilder<Light>& c) {
  c.field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("ambient", &Light::ambient)
      .field("sky", &Light::sky);
}

void TimeOfDay::reflect(ClassBuilder<TimeOfDay>& c) { c.field("time", &TimeOfDay::time); }

void Lamp::reflect(ClassBuilder<Lamp>& c) {
  c.field("color", &Lamp::color)
      .field("intensity", &Lamp::intensity, zero_to(100.0))
      .field("range", &Lamp::range, zero_to(1000.0))
      .field("offset", &Lamp::offset)
      .field("bulb", &Lamp::bulb, zero_to(100.0))
      .field("room", &Lamp::room, zero_to(1000.0))
      .field("room_offset", &Lamp::room_offset);
}

bool Lamp::in_room(const glm::vec3& p) const {
  // Without this test a room of no size would still hold a point exactly at its centre, since the
  // comparisons below include the faces.
  if (!(room.x > 0.0f && room.y > 0.0f && room.z > 0.0f)) return false;
  const glm::vec3 d = glm::abs(p - (object().position() + room_offset));
  return d.x <= 0.5f * room.x && d.y <= 0.5f * room.y && d.z <= 0.5f * room.z;
}

bool lamp_lit(const Lamp& lamp, bool night, std::span<const glm::vec3> inside) {
  if (night) return true;
  return std::any_of(inside.begin(), inside.end(), [&](const glm::vec3& p) { return lamp.in_room(p); });
}

std::vector<glm::vec3> lamp_witnesses(const Camera* cam) {
  std::vector<glm::vec3> out;
  if (!cam) return out;
  // Only the camera's own place: a camera that follows someone from above cuts the roof and
  // the floor over her away, so the sun reaches her room, and lighting its lamps too would
  // wash it out and cost every on-foot frame the lamps' shading.
  out.push_back(cam->object().position());
  return out;
}

const TimeOfDay* shown_time_of_day(Engine& e) {
  for (Object* o : e.all_objects()) {
    if (!o->active_in_hierarchy() || o->destroying()) continue;
    if (const auto* t = o->get_component<TimeOfDay>()) return t;
  }
  return nullptr;
}

Camera* active_camera(Engine& e) {
  Camera* best = nullptr;
  for (Object* o : e.all_objects()) {
    if (!o->active_in_hierarchy() || o->destroying()) continue;
    // On equal depth the later object wins because of `>=`.
    if (auto* c = o->get_component<Camera>(); c && (!best || c->depth >= best->depth)) best = c;
  }
  return best;
}

}  // namespace fd

FD_REGISTER_COMPONENT_AS(fd::MeshRenderer, "MeshRenderer")
FD_REGISTER_COMPONENT_AS(fd::Camera, "Camera")
FD_REGISTER_COMPONENT_AS(fd::Light, "Light")
FD_REGISTER_COMPONENT_AS(fd::TimeOfDay, "TimeOfDay")
FD_REGISTER_COMPONENT_AS(fd::Lamp, "Lamp")
