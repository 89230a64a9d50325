#pragma once
// The walls between the on-foot camera and her, lowered to a skirting in its view: a wall
// across the view on the camera's side of her sinks as a whole, a wall along the view is
// lowered up to where she stands and stays whole beyond her. Walls beyond her stay whole, so
// the room she walks into keeps its back and sides. Each wall sinks and rises over a fraction
// of a second as she walks past it, so nothing flickers; a wall she passes through a doorway
// goes down gradually over the width of its thickness, not at a line.
//
// A wall is an opaque upright box mesh at least 1 m high, at most 0.6 m thick and at least
// twice as long as thick (the house's and the shops' walls, door leaves, the garage door);
// furniture and buildings are not walls.
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/scene/lowered_walls.hpp"

class NearWalls {
 public:
  struct Settings {
    float skirting = 0.35f;   // over her floor: what is left of a lowered wall
    float cut_height = 2.8f;  // over her floor: what the camera draws at all
    float margin = 0.05f;     // the plane stands this far from her toward the camera
    float ramp = 0.25f;       // a wall across the view is lowered over this much of her way
    float reach = 9.0f;       // sideways from her: walls farther off stay as they are
    float rate = 9.0f;        // per second: how quickly a wall follows (0.3 s to settle)
  };

  // How far a wall should be lowered for her feet at `feet`, the view looking along `toward`
  // (x, z, unit): 0 whole, 1 down to the skirting.
  static float wanted(const fd::WallBox& w, const glm::vec3& feet, glm::vec2 toward, const Settings& s);

  // Moves every wall toward its wanted height and writes the lowered ones into `out`. `snap`
  // (she was just placed, the camera just shown) puts them there at once.
  void update(fd::Engine& e, const glm::vec3& feet, glm::vec2 toward, float dt, bool snap, const Settings& s,
              fd::LoweredWalls& out);
  // Forgets every wall's height (the next update starts from whole walls).
  void reset();

  // How far a wall is lowered now, 0 to 1 (0 for one that is not).
  float amount(fd::ObjectId wall) const;
  // Whether a wall is going down or down: it no longer stands between her and the camera.
  bool lowering(fd::ObjectId wall) const;

 private:
  // The walls of the scene, found again when objects come or go. A wall's box is taken when
  // it is found: the house's walls and doors do not move.
  void find_walls(fd::Engine& e);
  struct Wall {
    fd::ObjectId id;
    fd::WallBox box;
    float amount = 0.0f;
    float wanted = 0.0f;
  };
  std::vector<Wall> walls_;
  std::size_t objects_seen_ = std::numeric_limits<std::size_t>::max();
};
