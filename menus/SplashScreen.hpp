#pragma once
// The splash: a progress bar while the first real scene (SceneLoadName) loads.
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui.hpp"

class SplashScreen : public fd::Behaviour {
 public:
  fd::CompRef<fd::Slider> loadingSlider;
  fd::CompRef<fd::Text> loadingText;
  std::string SceneLoadName;

  void start() override;
  fd::Routine Splash();

  // The running load, once the routine has started it (empty before).
  const std::shared_ptr<fd::AsyncOperation>& current_load() const { return load_; }

  static void reflect(fd::ClassBuilder<SplashScreen>& c) {
    c.field("loadingSlider", &SplashScreen::loadingSlider)
        .field("loadingText", &SplashScreen::loadingText)
        .field("SceneLoadName", &SplashScreen::SceneLoadName);
  }

 private:
  std::shared_ptr<fd::AsyncOperation> load_;
};
