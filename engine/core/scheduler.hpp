#pragma once
// Timed calls by name: a min-heap on game time; ties fire in the order they were
// scheduled. A call is dropped when its behaviour no longer exists.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/ids.hpp"

namespace fd {

class Engine;

class Scheduler {
 public:
  struct Entry {
    double due;
    uint64_t seq;
    ComponentId owner;
    uint32_t method;  // index into the owner's ClassInfo::methods
    bool cancelled;
  };

  void schedule(double due, ComponentId owner, uint32_t method);
  void cancel(ComponentId owner, uint32_t method);
  void cancel_all(ComponentId owner);
  bool pending(ComponentId owner, uint32_t method) const;
  // Fires every call due at or before `now` that was scheduled before this pass began.
  void run_due(Engine& e, double now);
  // Calls whose behaviour still exists.
  std::size_t pending_count(const Engine& e) const;
  std::size_t size() const { return heap_.size(); }
  void clear() { heap_.clear(); }

 private:
  std::vector<Entry> heap_;
  uint64_t next_seq_ = 1;
  std::size_t compact_at_ = 1024;
};

}  // namespace fd
