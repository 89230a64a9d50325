#pragma once
// What the renderer draws: primitive meshes with colours, cameras, the sun.
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/scene/lowered_walls.hpp"

namespace fd {

enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane, Cone, Arrow };
inline std::span<const char* const> fd_enum_names(Primitive) {
  static const char* const n[] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Cone", "Arrow"};
  return n;
}

// A primitive of unit size (box 1x1x1, sphere diameter 1, capsule 1 wide 2 high,
// cylinder 1 wide 1 high, plane 1x1 on XZ) scaled by `size` and the object's scale.
class MeshRenderer : public Component {
 public:
  Primitive mesh = Primitive::Box;
  glm::vec3 size{1.0f};
  glm::vec3 offset{0.0f};
  glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
  bool cast_shadows = true;
  // > 0: flat on another surface (a lawn, a path, a road marking): drawn pulled towards the
  // camera so that it never fights the surface under it; a higher layer wins over a lower.
  int decal = 0;
  // Part of the way-marking a player follows (a guide arrow, a task spot's mark): play's
  // help, not the world, so a camera that films a scene (`way_marks` off) leaves it out.
  bool way_mark = false;
  // The unit primitive's placement in the world: the object's, moved by offset, scaled by size.
  glm::mat4 placement() const;
  static void reflect(ClassBuilder<MeshRenderer>& c);
};

// The shown camera with the highest depth draws the view.
class Camera : public Component {
 public:
  float fov = 60.0f;  // vertical, degrees
  float near_clip = 0.1f;
  float far_clip = 500.0f;
  int depth = 0;
  // A camera that looks into the house from above cuts the world away over the player: while
  // it draws, nothing higher than the cut-away plane is drawn (the upper floor, the tops of
  // the walls). Off unless `cutaway` is set. The plane is `cutaway_height` over the position
  // of `cutaway_follow` when that is set (the player: the plane climbs the stairs with her),
  // else at that world height.
  bool cutaway = false;
  ObjRef cutaway_follow;
  float cutaway_height = 0.0f;
  // Off: the view of this camera leaves out the way-marking meshes (`MeshRenderer::way_mark`):
  // a cutscene's shot shows the scene, not the arrows that lead the player on afterwards.
  bool way_marks = true;
  // The cut-away plane's world height; +infinity when there is none (cutaway off, or the
  // followed object is gone or hidden).
  float cut_above() const;
  // The walls this camera draws lowered (engine/scene/lowered_walls.hpp): set each frame by
  // the behaviour that moves it, never read from a scene; empty lowers none.
  LoweredWalls lowered_walls;
  static void reflect(ClassBuilder<Camera>& c);
};

class Light : public Component {
 public:
  glm::vec4 color{1.0f, 0.97f, 0.9f, 1.0f};
  float intensity = 1.0f;
  glm::vec4 ambient{0.35f, 0.38f, 0.45f, 1.0f};
  glm::vec4 sky{0.55f, 0.75f, 0.95f, 1.0f};
  static void reflect(ClassBuilder<Light>& c);
};

// The time of day a part of the game is played at. The renderer lights the world for it: the
// sun's height and colour, the ambient light, the sky and the fog; at night the lamps are lit.
enum class DayTime { morning, day, evening, night };
inline std::span<const char* const> fd_enum_names(DayTime) {
  static const char* const n[] = {"morning", "day", "evening", "night"};
  return n;
}

// Put on a level's group: while the object is shown the world is lit for `time` (the first
// shown one counts). Without one shown, the Light's own values light the world.
class TimeOfDay : public Component {
 public:
  DayTime time = DayTime::day;
  static void reflect(ClassBuilder<TimeOfDay>& c);
};

// A lamp (a ceiling light, a street light): while the time of day is night it gives a warm light
// that fades out to nothing at `range` metres, from `offset` over the object, where a glowing
// bulb of diameter `bulb` is drawn (0: none).
//
// A lamp of a room (a ceiling light) names the room it lights: a box of `room` metres (world
// axes, never turned), centred `room_offset` from its object. Whatever the time of day, it is
// lit while the drawing camera is in that room (a cutscene filmed there). A room
// of no size (a street lamp) has no one in it: such a lamp is lit at night only.
class Lamp : public Component {
 public:
  glm::vec4 color{1.0f, 0.78f, 0.52f, 1.0f};
  float intensity = 1.0f;
  float range = 6.0f;
  glm::vec3 offset{0.0f};
  float bulb = 0.0f;
  glm::vec3 room{0.0f};
  glm::vec3 room_offset{0.0f};
  // Whether `p` (world) stands in the lamp's room.
  bool in_room(const glm::vec3& p) const;
  static void reflect(ClassBuilder<Lamp>& c);
};

// Whether a lamp is lit: at night every lamp; by day, evening and morning a lamp whose room
// holds one of `inside` (world points: the drawing camera, the one it follows).
bool lamp_lit(const Lamp& lamp, bool night, std::span<const glm::vec3> inside);

// The points whose rooms' lamps are lit by day while `cam` draws: its own place (a cutscene's
// camera in a room). Empty without a camera.
std::vector<glm::vec3> lamp_witnesses(const Camera* cam);

// The time of day of the first shown TimeOfDay, or nothing when none is shown.
const TimeOfDay* shown_time_of_day(Engine& e);

// The highest-depth shown camera, or nullptr.
Camera* active_camera(Engine& e);

}  // namespace fd
