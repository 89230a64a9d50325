#pragma once
// A guide path: the arrows on the ground that lead the player to the next task spot,
// laid out from a few corner points when the path is created. Each leg between two corners
// gets arrows at most `spacing` metres apart, each arrow turned towards the next point (the
// last one along the last leg); they become the path's children, in order, which is what
// the autopilot and the validator follow. Corners are in the path's own space.
// With `near_hide` above 0, an arrow closer than that (over the ground) to the camera that
// draws is not drawn: a driving path's arrows are big, and one passing under the chase camera
// would fill the bottom of the picture between the camera and the car.
//
//   { "type": "GuidePath", "corners": [[8, 0, 5], [8, 0, 8], [-12.5, 0, 10.5]],
//     "spacing": 2.0, "arrow_size": [0.45, 0.04, 0.7], "color": [1, 0.831, 0, 1] }
#include <vector>

#include "engine/core/engine.hpp"

class GuidePath : public fd::Behaviour {
 public:
  std::vector<glm::vec3> corners;
  float spacing = 2.0f;
  glm::vec3 arrow_size{0.45f, 0.04f, 0.7f};
  glm::vec4 color{1.0f, 0.831f, 0.0f, 1.0f};
  float near_hide = 0.0f;  // metres; 0: every arrow is drawn wherever the camera is

  // A path of more arrows than this is refused (a spacing typed far too small).
  static constexpr std::size_t kMaxArrows = 4096;

  struct Arrow {
    glm::vec3 position;
    float yaw;  // degrees; a positive yaw turns +Z towards +X
  };
  // The arrows of `corners`, positions and yaws rounded to the millimetre and the
  // thousandth of a degree; empty when there are no corners or spacing is not positive.
  static std::vector<Arrow> layout(const std::vector<glm::vec3>& corners, float spacing);

  void awake() override;
  void start() override;
  void late_update() override;

  static void reflect(fd::ClassBuilder<GuidePath>& c) {
    c.field("corners", &GuidePath::corners)
        .field("spacing", &GuidePath::spacing)
        .field("arrow_size", &GuidePath::arrow_size)
        .field("color", &GuidePath::color)
        .field("near_hide", &GuidePath::near_hide);
  }

 private:
  std::vector<fd::ObjRef> cameras_;  // the scene's cameras, found once
};
