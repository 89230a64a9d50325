#pragma once
// The on-foot camera: behind and above the walking player, always looking along +Z (so the
// keys and the stick keep their screen directions), with the view led a little ahead of her
// way so that walking toward the camera keeps her well inside the picture, not at its
// bottom edge. The walls between her and the camera are drawn lowered to a skirting
// (world/near_walls.hpp) on the camera's own Camera; when something else would hide her (below
// the cut-away height, above which the renderer draws nothing), the camera climbs toward
// straight overhead until she is in sight again.
#include <glm/glm.hpp>

#include "engine/core/engine.hpp"
#include "world/near_walls.hpp"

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
  float skirting = 0.35f;  // over her floor: what is left of the walls between her and the camera

  void start() override;
  // Shown again (after driving, after a cutscene): placed at once, so that the frame that
  // shows it already draws from behind her, not from where it was left or first put.
  void on_enable() override;
  void on_disable() override;
  void late_update() override;
  // 0: the normal view; 1: steepest (a wall in the way). For tests.
  float steepness() const { return steep_; }
  const NearWalls& near_walls() const { return walls_; }

  static void reflect(fd::ClassBuilder<FootCamera>& c) {
    c.field("target", &FootCamera::target)
        .field("height", &FootCamera::height)
        .field("back", &FootCamera::back)
        .field("lead", &FootCamera::lead)
        .field("max_lead", &FootCamera::max_lead)
        .field("cut_height", &FootCamera::cut_height)
        .field("steep_pitch", &FootCamera::steep_pitch)
        .field("damping", &FootCamera::damping)
        .field("skirting", &FootCamera::skirting);
  }

 private:
  bool blocked(const glm::vec3& feet, const glm::vec3& eye) const;
  void place();
  // The lowered walls of the camera's view for her at `feet` (none while she is not followed).
  void lower_walls(const glm::vec3& feet, float dt, bool snap);
  void clear_walls();
  NearWalls walls_;
  glm::vec3 last_{0.0f};
  glm::vec2 lead_{0.0f};
  float steep_ = 0.0f;
  bool have_last_ = false;
};
