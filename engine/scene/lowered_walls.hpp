#pragma once
// Walls a camera draws lowered: a camera that looks down into the house from behind someone
// (the on-foot camera) lowers the walls between itself and her to a skirting, so that they
// neither hide her nor fill the picture, while the walls beyond her stay whole.
//
// The part of a wall that is lowered lies on the camera's side of a vertical plane square to
// the view: where the depth along `toward` is below the wall's `depth`. A wall across the view
// is wholly on one side; a wall along the view is lowered up to the plane and whole beyond it.
// Each wall has its own height there and its own plane (a wall rising again once she has
// passed it keeps a plane behind it until it is whole). Whoever moves the camera fills this
// every frame; the renderer reads the drawing camera's.
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/ids.hpp"

namespace fd {

struct LoweredWall {
  ObjectId wall;       // its upright boxes are lowered
  float depth = 0.0f;  // its plane: dot(toward, (x, z)) == depth
  float top = 0.0f;    // world height the lowered part ends at
};

struct LoweredWalls {
  glm::vec2 toward{0.0f, 1.0f};  // (x, z), unit: the view's horizontal direction
  std::vector<LoweredWall> walls;

  bool empty() const { return walls.empty(); }
  void clear() { walls.clear(); }
};

// An upright box (the unit cube placed by `model`: its own vertical the world's) as a wall: its
// longer level side, its thickness and its height.
struct WallBox {
  glm::vec3 centre{0.0f};
  glm::vec2 along{1.0f, 0.0f};  // (x, z), unit, the longer level side
  float length = 0.0f, thickness = 0.0f, height = 0.0f;
  float bottom() const { return centre.y - 0.5f * height; }
  float top() const { return centre.y + 0.5f * height; }
};
// False for a box that is not upright (turned about a level axis), or has no size.
bool wall_box(const glm::mat4& model, WallBox& out);

// Along a wall's length (-0.5 at one end to 0.5 at the other), the span whose whole thickness
// lies on the camera's side of the plane: [from, to], empty when from >= to.
struct WallSpan {
  float from = 0.0f, to = 0.0f;
  bool empty() const { return !(from < to); }
};
WallSpan near_span(const WallBox& w, glm::vec2 toward, float depth);

// A box drawn in the place of an upright box whose near part is lowered to `top`: the part
// beyond the plane whole, the near part up to `top` (none when `top` is at or under its
// bottom). Returns how many of `out` it filled (0 to 2), `lowered[i]` telling which is the
// lowered one. A box that is not upright comes back whole.
int lower_box(const glm::mat4& model, glm::vec2 toward, float depth, float top, std::array<glm::mat4, 2>& out,
              std::array<bool, 2>& lowered);

// A thing hung on a wall (a mirror, a picture, a shelf with a mug): a box of world bounds
// [lo, hi], level, lying flat against one face of the upright wall `w`, its back at most a few
// centimetres off the face, no deeper than a shelf, its middle within the wall's length, and
// clear of the floor the wall stands on. What stands on the floor in front of a wall (a basin,
// a cupboard) does not hang on it.
bool hangs_on(const WallBox& w, const glm::vec3& lo, const glm::vec3& hi);

// Whether a thing of bounds [lo, hi] hung on `w` is hidden while the wall is lowered by `lw` in
// a view across `toward`: the wall is lowered where the thing's middle is, under its top. It
// goes with its wall: shown again once the wall has risen behind it.
bool hung_hidden(const WallBox& w, glm::vec2 toward, const LoweredWall& lw, const glm::vec3& lo,
                 const glm::vec3& hi);

}  // namespace fd
