#pragma once
// The play controller of "GamePlay": places the walking player at the level's spawn
// point, shows the level's object group, owns the instruction box, the fade image and
// the two panels, and carries the gameplay screen's buttons.
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"
#include "gameplay/task_behaviour.hpp"

class GamePlayHandler : public gameplay::TaskBehaviour {
 public:
  struct Levels {
    fd::ObjRef playerpos;      // spawn point: position and rotation
    fd::ObjRef LevelsObjects;  // the level's object group, hidden by the scene
    static void reflect(fd::RecordTable<Levels>& t) {
      t.field("playerpos", &Levels::playerpos).field("LevelsObjects", &Levels::LevelsObjects);
    }
  };

  std::vector<Levels> GameLevels;
  fd::ObjRef player;
  fd::ObjRef CompletePanel;
  fd::ObjRef pausepnl;
  fd::ObjRef FadeImage;
  fd::ObjRef InstructionBox;  // its first child carries the instruction text

  static fd::Instance<GamePlayHandler> instance;

  void awake() override;
  void on_destroy() override;
  void start() override;

  void Activeplayer();
  void ButtonClick();
  void pausebtn();
  void Resume();
  void restart();
  void Home();
  void next();
  void Complete();

  // Sets the instruction prompt (the Text on InstructionBox's first child) and traces it.
  void write_instruction(std::string_view text);

  static void reflect(fd::ClassBuilder<GamePlayHandler>& c) {
    c.field("GameLevels", &GamePlayHandler::GameLevels)
        .field("player", &GamePlayHandler::player)
        .field("CompletePanel", &GamePlayHandler::CompletePanel)
        .field("pausepnl", &GamePlayHandler::pausepnl)
        .field("FadeImage", &GamePlayHandler::FadeImage)
        .field("InstructionBox", &GamePlayHandler::InstructionBox)
        .method("Activeplayer", &GamePlayHandler::Activeplayer)
        .method("ButtonClick", &GamePlayHandler::ButtonClick)
        .method("pausebtn", &GamePlayHandler::pausebtn)
        .method("Resume", &GamePlayHandler::Resume)
        .method("restart", &GamePlayHandler::restart)
        .method("Home", &GamePlayHandler::Home)
        .method("next", &GamePlayHandler::next)
        .method("Complete", &GamePlayHandler::Complete);
  }

 private:
  // The entry of GameLevels for level L, or nullptr with an error line.
  Levels* level_entry(int L);
  // ShowMediationAd on the facade, guarded.
  void ask_interstitial();
};
