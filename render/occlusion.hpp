#pragma once
// Which models the walls hide. The big opaque boxes of a frame (walls, floors, the sides of
// buildings) are the occluders, and a model is hidden in two ways, both of which never hide
// what could show:
// - every line from the eye to the box round the model passes through one and the same
//   occluder before reaching it (every such line does when the lines to the box's eight
//   corners do: both shapes are convex);
// - boxes that meet (walls end to end, a wall under a floor slab under a wall) hide as one:
//   where two boxes along the world's axes touch or overlap along one axis and overlap along
//   the other two, the box spanning both along the first and their overlap along the others
//   lies inside the two together, and is an occluder too;
// - with cover(), on a coarse grid over the screen: each cell wholly inside the outline of
//   some occluder keeps the nearest of those occluders' farthest corners, and a model whose
//   screen rectangle lies on such cells only, all of them nearer than its nearest corner, is
//   behind walls side by side too. A gap between walls leaves its cells open.
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "render/draw_list.hpp"

namespace fd::render {

class Occluders {
 public:
  // Takes the opaque boxes of `meshes` that stand upright (turned about the vertical only) and
  // are at least `min_size` metres along their two longer sides, as seen from `eye`; the part
  // of each above `cut_above` (the camera's cut-away) is not drawn and hides nothing, nor does
  // a box nearer the eye than `near_clip` (the view clips it open).
  void build(const std::vector<MeshItem>& meshes, glm::vec3 eye,
             float cut_above = std::numeric_limits<float>::infinity(), float near_clip = 0.1f,
             float min_size = 1.0f);

  // Lays the occluders over a grid of the screen of `view_proj` (a perspective view whose
  // clip w is the distance along the view); an occluder reaching nearer than `near_clip` is
  // left out of it.
  void cover(const glm::mat4& view_proj, float near_clip);

  // Whether the occluders hide the whole sphere.
  bool hides(glm::vec3 centre, float radius) const;
  // Whether they hide the whole box from `lo` to `hi` (along the world's axes).
  bool hides_box(glm::vec3 lo, glm::vec3 hi) const;

  // Whether they hide every place the shadow of the sphere may fall on, for sunlight travelling
  // along `light_dir`: the sphere swept along the light down to the ground, or to `lowest`
  // where no ground lies under it. What lies inside a closed house seen from outside casts
  // only onto its floors and walls, which are hidden too; leaving it out of the shadow map
  // changes nothing seen. The sphere must hold the caster's shadow's soft edge too. A sun
  // near the horizon casts too far to tell: never hidden.
  bool hides_shadow(glm::vec3 centre, float radius, glm::vec3 light_dir, float lowest) const;

  std::size_t size() const { return boxes_.size(); }

 private:
  struct Box {
    glm::mat4 model;     // the unit box's space to the world
    glm::mat4 to_local;  // world to the unit box's space, [-0.5, 0.5] on each axis
    glm::vec3 eye;       // the eye in that space
    float top;           // the box's top there, lowered to the cut-away
    glm::vec3 centre;    // world, for a quick look whether it can be in front
    float radius;
    // Seen from the eye: the direction and distance of its centre, and the sine and cosine of
    // the angle its sphere spans about that direction (sine 1: the eye is in the sphere).
    glm::vec3 dir;
    float dist, sin_span, cos_span;
  };
  // An axis-aligned box, before it becomes an occluder.
  struct Span {
    glm::vec3 lo, hi;
  };
  bool grid_hides(glm::vec3 lo, glm::vec3 hi) const;
  void add(const glm::mat4& model, float cut_above, float near_clip);
  static void join_meeting(std::vector<Span>& spans);

  // The top of the highest box under the eye along the world's axes that spans both the eye
  // and the footprint from lo to hi (the ground, a floor): what lies lower there is hidden.
  // -infinity: none.
  float ground_under(glm::vec2 lo, glm::vec2 hi) const;

  std::vector<Box> boxes_;
  std::vector<Span> along_;  // the boxes given along the world's axes, as they were given
  glm::vec3 eye_{0.0f};
  float cut_ = std::numeric_limits<float>::infinity();
  static constexpr int kGridW = 128, kGridH = 72;
  std::vector<float> grid_;  // per cell the distance behind which the cell is hidden; empty: none
  glm::mat4 view_proj_{1.0f};
  float near_ = 0.1f;
};

}  // namespace fd::render
