/*
 * Keeps suspended coroutines with the wait each asked for, and resumes them once it is over. Both
 * start and step go through resume, which runs the coroutine to its next suspension and lets arm
 * turn the promise's request into a deadline or frame number. stop_all only marks entries, since a
 * routine may stop its own owner's routines while its frame is running; a later step removes them.
 */
#include "engine/core/routine_runner.hpp"

#include "engine/core/engine.hpp"

namespace fd {

void RoutineRunner::start(Engine& e, ComponentId owner, Routine&& r) {
  if (!r.valid()) return;
  Entry entry{owner, std::move(r), WaitKind::None, 0.0, 0, false};
  if (!resume(e, entry)) return;
  // While stepping, a new routine joins after the pass so that references stay valid.
  (stepping_ ? incoming_ : entries_).push_back(std::move(entry));
}

void RoutineRunner::stop_all(ComponentId owner) {
  for (auto& en : entries_)
    if (en.owner == owner) en.stopped = true;
  for (auto& en : incoming_)
    if (en.owner == owner) en.stopped = true;
}

bool RoutineRunner::resume(Engine& e, Entry& entry) {
  Component* c = e.component(entry.owner);
  if (!c || c->destroying() || entry.stopped) return false;
  auto h = entry.routine.handle();
  // Cleared so that a suspension which sets no wait reads as None, not as the previous wait; arm
  // then treats it as a frame wait.
  h.promise().wait = WaitKind::None;
  h.resume();
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const MissingReference& m) {
      e.report_missing(*c, m.field(), "routine");
    } catch (const std::exception& ex) { e.report_exception(*c, ex.what(), "routine"); }
    return false;
  }
  if (h.done()) return false;
  arm(e, entry);
  return true;
}

void RoutineRunner::arm(Engine& e, Entry& entry) {
  auto& p = entry.routine.handle().promise();
  entry.wait = p.wait;
  switch (p.wait) {
    // Counted from now, not from the old deadline: a 0.5 s wait due at 10.0 but resumed at 10.02
    // ends at 10.52.
    case WaitKind::Scaled: entry.until = e.time().time() + p.seconds; break;
    case WaitKind::Real: entry.until = e.time().real_time() + p.seconds; break;
    default: entry.wait = WaitKind::Frame; break;  // a bare co_await of anything else: next frame
  }
  entry.frame = e.time().frame();
}

void RoutineRunner::step(Engine& e) {
  const std::size_t n = entries_.size();  // routines started during this pass begin next frame
  stepping_ = true;
  std::vector<bool> finished(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    Entry& en = entries_[i];
    Component* c = e.component(en.owner);
    if (!c || c->destroying() || en.stopped) {
      finished[i] = true;
      continue;
    }
    bool ready = false;
    switch (en.wait) {
      // Strictly later, so a routine armed in frame 7 resumes in frame 8 at the earliest.
      case WaitKind::Frame: ready = e.time().frame() > en.frame; break;
      case WaitKind::Scaled: ready = e.time().time() + 1e-9 >= en.until; break;
      case WaitKind::Real: ready = e.time().real_time() + 1e-9 >= en.until; break;
      case WaitKind::None: ready = true; break;
    }
    if (!ready) continue;
    if (!resume(e, en)) finished[i] = true;
  }
  stepping_ = false;
  // Closes the gaps in place, keeping the order; overwriting or trimming an entry destroys its
  // coroutine.
  std::size_t w = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i < n && finished[i]) continue;
    if (w != i) entries_[w] = std::move(entries_[i]);
    ++w;
  }
  entries_.resize(w);
  for (auto& in : incoming_) entries_.push_back(std::move(in));
  incoming_.clear();
}

std::size_t RoutineRunner::live_count(const Engine& e) const {
  std::size_t n = 0;
  for (auto& en : entries_) n += !en.stopped && e.component(en.owner) != nullptr;
  return n;
}

}  // namespace fd
