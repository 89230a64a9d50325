/*
 * Pairs lock marks and level buttons by position: start first shows the marks and disables the
 * buttons, then opens entries from index 0 up to the saved value. LevelsSlect saves the picked
 * number before it starts the LoadScene routine, which fills load_ for current_load to expose.
 */
#pragma once
// The level selection: ten level buttons, locked above the highest open level
// ("Unlock"); picking one stores it under "Levels" and loads "GamePlay" behind the bar.
#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui.hpp"

class LevelHandler : public fd::Behaviour {
 public:
  static constexpr int kLevelCount = 10;

  // Entry i is the lock mark for entry i of LevelButtons; if the lengths differ, only the common
  // part, at most kLevelCount entries, can open.
  std::vector<fd::ObjRef> unlock;
  std::vector<fd::ObjRef> LevelButtons;
  fd::ObjRef LevelSelection;
  fd::ObjRef LoadinGPenal;
  fd::CompRef<fd::Text> loadingText;
  fd::CompRef<fd::Slider> loadingSlider;

  void start() override;
  void LevelsSlect(int No);
  void levelBack();
  void playgame();
  void ButtonClick();
  fd::Routine LoadScene();

  // Empty until the routine has waited its first frame and started the load.
  const std::shared_ptr<fd::AsyncOperation>& current_load() const { return load_; }

  static void reflect(fd::ClassBuilder<LevelHandler>& c) {
    c.field("unlock", &LevelHandler::unlock)
        .field("LevelButtons", &LevelHandler::LevelButtons)
        .field("LevelSelection", &LevelHandler::LevelSelection)
        .field("LoadinGPenal", &LevelHandler::LoadinGPenal)
        .field("loadingText", &LevelHandler::loadingText)
        .field("loadingSlider", &LevelHandler::loadingSlider)
        .method("LevelsSlect", &LevelHandler::LevelsSlect)
        .method("levelBack", &LevelHandler::levelBack)
        .method("playgame", &LevelHandler::playgame)
        .method("ButtonClick", &LevelHandler::ButtonClick);
  }

 private:
  void set_button(std::size_t i, bool interactable);
  std::shared_ptr<fd::AsyncOperation> load_;
};
