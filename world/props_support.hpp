#pragma once
// Helpers shared by the town's and the house's small behaviours (doors, traffic cars).
// The player is the object tagged "Player".
#include <string>

#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "kits/path/path_follower.hpp"

namespace props {

inline bool is_player(const fd::Collider& other) { return other.object().compare_tag("Player"); }

// The path follower on a traffic car; a car without one is reported and left alone.
inline fd::kits::PathFollower* follower_of(fd::Component& self, const fd::ObjRef& car, const char* field) {
  fd::Object& o = *car;
  auto* f = o.get_component<fd::kits::PathFollower>();
  if (!f) self.log_error("'" + o.name() + "' (" + field + ") has no path follower");
  return f;
}

}  // namespace props
