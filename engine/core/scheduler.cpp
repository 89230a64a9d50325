#include "engine/core/scheduler.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace fd {

namespace {
// std heap functions build a max-heap; this order puts the earliest (then first
// scheduled) entry on top.
bool later(const Scheduler::Entry& a, const Scheduler::Entry& b) {
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

void Scheduler::schedule(double due, ComponentId owner, uint32_t method) {
  heap_.push_back({due, next_seq_++, owner, method, false});
  std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::cancel(ComponentId owner, uint32_t method) {
  for (auto& e : heap_)
    if (e.owner == owner && e.method == method) e.cancelled = true;
}

void Scheduler::cancel_all(ComponentId owner) {
  for (auto& e : heap_)
    if (e.owner == owner) e.cancelled = true;
}

bool Scheduler::pending(ComponentId owner, uint32_t method) const {
  for (auto& e : heap_)
    if (!e.cancelled && e.owner == owner && e.method == method) return true;
  return false;
}

void Scheduler::run_due(Engine& e, double now) {
  // Calls of destroyed behaviours wait in the heap until they fall due; when they have come
  // to outnumber the rest, drop them so that memory stays flat across scene changes.
  if (heap_.size() >= 2 * compact_at_) {
    std::erase_if(heap_, [&](const Entry& x) { return x.cancelled || !e.component(x.owner); });
    std::make_heap(heap_.begin(), heap_.end(), later);
    compact_at_ = std::max<std::size_t>(1024, heap_.size());
  }
  // Calls scheduled by the calls of this pass wait for the next frame, even with delay 0.
  const uint64_t last_seq = next_seq_;
  while (!heap_.empty() && heap_.front().due <= now + 1e-9 && heap_.front().seq < last_seq) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Entry entry = heap_.back();
    heap_.pop_back();
    if (entry.cancelled) continue;
    Component* c = e.component(entry.owner);
    if (!c || c->destroying()) continue;  // its behaviour is gone: dropped
    const MethodInfo& m = c->class_info().methods[entry.method];
    e.guarded(*c, m.name, [&] { m.call(*c, 0); });
  }
}

std::size_t Scheduler::pending_count(const Engine& e) const {
  std::size_t n = 0;
  for (auto& entry : heap_) n += !entry.cancelled && e.component(entry.owner) != nullptr;
  return n;
}

}  // namespace fd
