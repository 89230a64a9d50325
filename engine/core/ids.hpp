#pragma once
// Opaque generational ids: an index into a slot table and the generation of the slot
// when the thing was made. Zero generation means none. A stale id never matches again.
#include <cstdint>
#include <functional>

namespace fd {

struct ObjectId {
  uint32_t index = 0;
  uint32_t gen = 0;
  explicit operator bool() const { return gen != 0; }
  bool operator==(const ObjectId&) const = default;
};

struct ComponentId {
  uint32_t index = 0;
  uint32_t gen = 0;
  explicit operator bool() const { return gen != 0; }
  bool operator==(const ComponentId&) const = default;
};

}  // namespace fd
