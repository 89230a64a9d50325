#pragma once
// The progress-bar load shared by the splash, the main menu and the level selection.
//
// One frame of wait; then the scene is loaded asynchronously with its activation held
// back and "Pro :<progress>" is logged once; then, every frame, the bar grows by a tenth
// of the scaled frame time (the slider clamps it at 1), the text shows the bar as a whole
// percentage in the screen's own format, and once the load has reached 0.9 and the bar
// reads exactly 1 the load is let in and the screen's extra facade call is made; both are
// repeated on every frame until the new scene replaces the owner (or the load reports
// done, when the owner survives the switch).
#include <memory>
#include <string>

#include "ads/AdsManager.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui.hpp"

namespace menus {

// "F0": fixed point, no decimals; a value halfway between two whole numbers goes to the
// one of larger magnitude (12.5 -> "13", -12.5 -> "-13").
std::string FormatF0(float value);
// A number in the default text form: the shortest text that reads back as the same float
// ("0", "0.9", "0.45").
std::string DefaultNumberText(float value);
// Every "{0}" in `format` replaced by `arg`.
std::string FormatWith(const std::string& format, const std::string& arg);

struct LoadingBar {
  fd::CompRef<fd::Slider>& slider;              // the owner's loadingSlider
  fd::CompRef<fd::Text>& text;                  // the owner's loadingText
  std::shared_ptr<fd::AsyncOperation>& handle;  // where the owner keeps the load's handle
};

// The routine itself; `owner` starts it on itself. `on_allowed` (may be null) is the
// facade request repeated on every frame once the load has been let in.
fd::Routine ProgressBarLoad(fd::Behaviour& owner, LoadingBar bar, std::string scene, std::string text_format,
                            void (AdsManager::*on_allowed)());

// One request to the ad facade, made inside its own guard: a missing facade is logged as
// a missing reference of `caller` in `callback`, and the caller's remaining steps still run.
void AskAds(fd::Component& caller, const char* callback, void (AdsManager::*request)());

// The click sound of a screen: plays the audio source on the caller's own object. A
// missing source is logged; the handler that asked goes on.
void PlayClick(fd::Component& caller);

}  // namespace menus
