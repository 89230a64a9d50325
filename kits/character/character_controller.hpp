#pragma once
// Walks the on-foot character from the input layer's "move_x"/"move_y" (-1..1): x to the
// right, y forward, along the world's axes or, with `camera` set, relative to that camera's
// heading. The object's position is the character's feet. It turns toward where it walks,
// slides along walls and furniture (capsule sweeps against the physics world), climbs steps
// up to `step_height` (only onto something to stand on: never up a wall) and slopes up to
// `max_slope`, follows floors down and falls where there is none. Input counts only while
// `controls` (the on-foot controls) is shown.
// The animator's `walk_parameter` is true while the character walks.
//
// A CapsuleCollider on the object gives the capsule's size (and makes the character enter
// triggers); otherwise `radius` and `height` do.
#include <string>

#include "engine/anim/animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/physics_world.hpp"

namespace fd::kits {

class CharacterController : public Behaviour {
 public:
  ObjRef controls;             // the on-foot controls; unset: input always counts
  ObjRef camera;               // unset: world axes
  CompRef<Animator> animator;  // unset: the first shown Animator on the object or below
  std::string walk_parameter = "walk";
  float speed = 2.5f;         // m/s at full stick
  float turn_speed = 540.0f;  // degrees per second
  float radius = 0.3f;
  float height = 1.7f;
  float step_height = 0.35f;
  float max_slope = 50.0f;  // degrees
  float gravity = 9.81f;

  bool grounded() const { return grounded_; }
  bool walking() const { return walking_; }

  void update() override;
  static void reflect(ClassBuilder<CharacterController>& c);

 private:
  struct Capsule {
    float radius, height;
    glm::vec3 center;  // from the feet
    phys::BodyId self;
  };
  Capsule capsule() const;
  // Moves the capsule centre by `move` (horizontal), sliding along what it hits.
  glm::vec3 slide(const Capsule& c, glm::vec3 from, glm::vec3 move) const;
  void set_walking(bool on);

  bool grounded_ = false;
  bool walking_ = false;
  float fall_speed_ = 0.0f;
  uint64_t written_version_ = 0;
};

}  // namespace fd::kits
