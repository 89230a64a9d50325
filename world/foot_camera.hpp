#pragma once
// The on-foot camera: behind and above the walking player, always looking along +Z (so the
// keys and the stick keep their screen directions), with the view led a little ahead of her
// way so that walking toward the camera keeps her well inside the picture, not at its
// bottom edge. When a wall between her and the camera would hide her (below the cut-away
// height, above which the renderer draws nothing), the camera climbs toward straight
// overhead until she is in sight again.
#include <glm/glm.hpp>

#include "engine/core/engine.hpp"

class FootCamera : public fd::Behaviour {
 public:
  fd::ObjRef target;
  float height = 7.5f;        // over her feet
  float back = 5.8f;          // behind her, toward -Z
  float lead = 0.45f;         // seconds of her movement the view leads by
  float max_lead = 1.6f;      // metres
  float cut_height = 2.8f;    // over her floor: what is higher is cut away
  float steep_pitch = 84.0f;  // degrees down when a wall is in the way
  float damping = 6.0f;

  void start() override;
  // Shown again (after driving, after a cutscene): placed at once, so that the frame that
  // shows it already draws from behind her, not from where it was left or first put.
  void on_enable() override;
  void late_update() override;
  // 0: the normal view; 1: steepest (a wall in the way). For tests.
  float steepness() const { return steep_; }

  static void reflect(fd::ClassBuilder<FootCamera>& c) {
    c.field("target", &FootCamera::target)
        .field("height", &FootCamera::height)
        .field("back", &FootCamera::back)
        .field("lead", &FootCamera::lead)
        .field("max_lead", &FootCamera::max_lead)
        .field("cut_height", &FootCamera::cut_height)
        .field("steep_pitch", &FootCamera::steep_pitch)
        .field("damping", &FootCamera::damping);
  }

 private:
  bool blocked(const glm::vec3& feet, const glm::vec3& eye) const;
  void place();
  glm::vec3 last_{0.0f};
  glm::vec2 lead_{0.0f};
  float steep_ = 0.0f;
  bool have_last_ = false;
};
