/*
 * Collects browser touches in a shared queue and replays them in order, with one PointerInput for
 * each finger. fd_web_touch feeds Touches::queue, and Touches::pump empties the queue. A finger's
 * entry lasts from its down event to its up event; a move or up with no entry is ignored.
 */
#include "render/web_touch.hpp"

#include <vector>

#include "render/ads_overlay.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fd::render {
namespace {
std::vector<TouchEvent>& pending() {
  static std::vector<TouchEvent> q;
  return q;
}
}  // namespace

void Touches::queue(const TouchEvent& t) {
  // A page that stops calling pump (a lost frame loop) must not grow the queue without end.
  if (pending().size() < 4096) pending().push_back(t);
}

void Touches::pump(Engine& e, const SceneView& view, AdsOverlay& ads, const std::function<void()>& relayout) {
  std::vector<TouchEvent> events;
  // The swap empties the shared queue first, so touches queued during handling wait for the next
  // pump.
  events.swap(pending());
  for (const TouchEvent& t : events) {
    switch (t.phase) {
      case TouchPhase::Down:
        relayout();
        ads.hide_focus();
        // The shared memory goes in before the press and is taken back after it, so the next
        // finger knows of this press.
        fingers_[t.id].remember(last_);
        fingers_[t.id].down(e, view, ads, t.px);
        last_ = fingers_[t.id].memory();
        break;
      case TouchPhase::Move:
        if (auto it = fingers_.find(t.id); it != fingers_.end()) it->second.move(e, view, t.px);
        break;
      case TouchPhase::Up:
        if (auto it = fingers_.find(t.id); it != fingers_.end()) {
          relayout();
          it->second.remember(last_);
          it->second.up(e, view, ads, t.px);
          last_ = it->second.memory();
          fingers_.erase(it);
        }
        break;
    }
  }
}

}  // namespace fd::render

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE void fd_web_touch(int id, int phase, float x, float y) {
  if (phase < 0 || phase > 2) return;
  fd::render::Touches::queue({id, static_cast<fd::render::TouchPhase>(phase), {x, y}});
}
#endif
