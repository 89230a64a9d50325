#pragma once
// Which models the walls hide. The big opaque boxes of a frame (walls, floors, the sides of
// buildings) are the occluders, and a model is hidden in two ways, both of which never hide
// what could show:
// - every line from the eye to the box round the model passes through one and the same
//   occluder before reaching it (every such line does when the lines to the box's eight
//   corners do: both shapes are convex);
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

  std::size_t size() const { return boxes_.size(); }

 private:
  struct Box {
    glm::mat4 model;     // the unit box's space to the world
    glm::mat4 to_local;  // world to the unit box's space, [-0.5, 0.5] on each axis
    glm::vec3 eye;       // the eye in that space
    float top;           // the box's top there, lowered to the cut-away
    glm::vec3 centre;    // world, for a quick look whether it can be in front
    float radius;
  };
  bool grid_hides(glm::vec3 centre, float radius) const;

  std::vector<Box> boxes_;
  glm::vec3 eye_{0.0f};
  static constexpr int kGridW = 128, kGridH = 72;
  std::vector<float> grid_;  // per cell the distance behind which the cell is hidden; empty: none
  glm::mat4 view_proj_{1.0f};
  float near_ = 0.1f;
};

}  // namespace fd::render
