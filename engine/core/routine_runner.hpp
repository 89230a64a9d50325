#pragma once
// Runs the routines of all behaviours, once a frame, in the order they were started.
#include <vector>

#include "engine/core/ids.hpp"
#include "engine/core/routine.hpp"

namespace fd {

class Engine;

class RoutineRunner {
 public:
  // Runs the routine up to its first wait and keeps it if it is not finished.
  void start(Engine& e, ComponentId owner, Routine&& r);
  void stop_all(ComponentId owner);
  void step(Engine& e);
  // Routines whose owner still exists.
  std::size_t live_count(const Engine& e) const;

 private:
  struct Entry {
    ComponentId owner;
    Routine routine;
    WaitKind wait;
    double until;    // Scaled or Real: the time to resume at
    uint64_t frame;  // Frame: the frame it waited in
    bool stopped;
  };
  // Resumes one routine; false when it is finished (or failed).
  bool resume(Engine& e, Entry& entry);
  void arm(Engine& e, Entry& entry);
  std::vector<Entry> entries_;
  std::vector<Entry> incoming_;
  bool stepping_ = false;
};

}  // namespace fd
