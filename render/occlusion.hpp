#pragma once
// Which models the walls hide. The big opaque boxes of a frame (walls, floors, the sides of
// buildings) are the occluders; a model is hidden when every line from the eye to its bounding
// box passes through one and the same occluder before reaching it. Every such line does when
// the lines to the box's eight corners do (both shapes are convex), so the test is exact for
// the box round the model and never hides what could show. Nothing is hidden by several
// occluders together, nor by anything that is not a box.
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

  // Whether one occluder hides the whole sphere.
  bool hides(glm::vec3 centre, float radius) const;

  std::size_t size() const { return boxes_.size(); }

 private:
  struct Box {
    glm::mat4 to_local;  // world to the unit box's space, [-0.5, 0.5] on each axis
    glm::vec3 eye;       // the eye in that space
    float top;           // the box's top there, lowered to the cut-away
    glm::vec3 centre;    // world, for a quick look whether it can be in front
    float radius;
  };
  std::vector<Box> boxes_;
  glm::vec3 eye_{0.0f};
};

}  // namespace fd::render
