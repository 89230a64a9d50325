/*
 * Logs an empty SceneLoadName, then hands the name to the shared loading-bar routine, with no ad
 * callback for when activation is allowed.
 */
#include "menus/SplashScreen.hpp"

#include "menus/loading_bar.hpp"

void SplashScreen::start() {
  if (SceneLoadName.empty()) log_error("SceneLoadName is empty, there is no scene to load");
  start_routine(Splash());
}

fd::Routine SplashScreen::Splash() {
  return menus::ProgressBarLoad(*this, {loadingSlider, loadingText, load_}, SceneLoadName,
                                "<size=20>{0}%</size>", nullptr);
}

FD_REGISTER_COMPONENT(SplashScreen)
