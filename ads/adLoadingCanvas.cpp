#include "ads/adLoadingCanvas.hpp"

void adLoadingCanvas::on_enable() { start_routine(disableObject()); }

// A hidden overlay's timer ends with it: the next showing starts a fresh 3 s.
void adLoadingCanvas::on_disable() { stop_all_routines(); }

fd::Routine adLoadingCanvas::disableObject() {
  co_await fd::wait_real_seconds(3.0f);
  object().set_active(false);
}

FD_REGISTER_COMPONENT(adLoadingCanvas)
