#include "menus/loading_bar.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/audio.hpp"

namespace menus {

std::string FormatF0(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // std::round rounds halves away from zero, which is what "F0" does.
  double r = std::round(static_cast<double>(value));
  if (r == 0.0) return "0";  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", r);  // r is a whole number: printed exactly
  return buf;
}

std::string DefaultNumberText(float value) {
  if (value == 0.0f) return "0";
  char buf[64];
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
#else
  // Older libc++ (the browser build's) has no floating-point to_chars: the shortest
  // precision that reads back as the same float.
  for (int p = 1; p <= 9; ++p) {
    std::snprintf(buf, sizeof buf, "%.*g", p, static_cast<double>(value));
    if (std::strtof(buf, nullptr) == value) break;
  }
  return buf;
#endif
}

std::string FormatWith(const std::string& format, const std::string& arg) {
  std::string out;
  out.reserve(format.size() + arg.size());
  for (std::size_t i = 0; i < format.size();) {
    if (format.compare(i, 3, "{0}") == 0) {
      out += arg;
      i += 3;
    } else {
      out += format[i++];
    }
  }
  return out;
}

fd::Routine ProgressBarLoad(fd::Behaviour& owner, LoadingBar bar, std::string scene, std::string text_format,
                            void (AdsManager::*on_allowed)()) {
  // A bar that does not run from 0 to 1 never reads exactly 1: the load would never be
  // let in. Say so plainly; the bar is the scene's to fix.
  if (fd::Slider* s = bar.slider.get(); s && (s->minValue != 0.0f || s->maxValue != 1.0f))
    owner.log_error("loadingSlider must range from 0 to 1, it ranges from " + DefaultNumberText(s->minValue) +
                    " to " + DefaultNumberText(s->maxValue));

  // First step: only wait a frame.
  co_await fd::next_frame();

  // Second step: start the load with its activation held back, and say so once.
  std::shared_ptr<fd::AsyncOperation> op = owner.scenes().load_async(scene);
  op->allowSceneActivation = false;
  bar.handle = op;
  owner.log().info("Pro :" + DefaultNumberText(op->progress()));

  // The loop, first pass in this same frame.
  while (!op->isDone()) {
    bar.slider->set_value(bar.slider->value() + owner.time().delta_time() * 0.1f);
    bar.text->set_text(FormatWith(text_format, FormatF0(bar.slider->value() * 100.0f)));
    if (op->progress() >= 0.9f && bar.slider->value() == 1.0f) {
      op->allowSceneActivation = true;
      if (on_allowed) AskAds(owner, "routine", on_allowed);
    }
    co_await fd::next_frame();
  }
}

void AskAds(fd::Component& caller, const char* callback, void (AdsManager::*request)()) {
  caller.engine().guarded(caller, callback, [&] { (AdsManager::instance.operator->()->*request)(); });
}

void PlayClick(fd::Component& caller) {
  if (auto* source = caller.object().get_component<fd::AudioSource>()) {
    source->play();
    return;
  }
  caller.log_error("no AudioSource for the click sound");
}

}  // namespace menus
