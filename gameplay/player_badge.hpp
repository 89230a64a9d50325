#pragma once
// Who is played now: when the steered character changes (the son, the daughter, the husband,
// back to the mother: the walking player's avatar), a badge with the character's portrait
// and name shows for a few seconds, from the moment the player is given the controls (the
// swap often happens at the start of a cutscene) and the screen's fade is over (a badge
// under the fade would be gone by the time the picture shows). The portrait wears what the
// character wears: its skin, hair and clothes colours are read from the character's model in
// its shown outfit (kept up while the badge is up, as clothes change), and come from the
// table below only where the model has no mesh data (headless) or is missing.
#include <string>

#include "engine/anim/animation.hpp"
#include "engine/anim/character_model.hpp"
#include "engine/core/engine.hpp"
#include "engine/ui/ui.hpp"

class PlayerBadge : public fd::Behaviour {
 public:
  fd::CompRef<fd::Animator> animator;  // the walking player's
  fd::ObjRef badge;                    // the badge, hidden at rest
  fd::ObjRef controls;                 // the on-foot controls; unset: show at once
  fd::ObjRef fade;                     // the screen's fade; unset: no fade to wait for
  fd::CompRef<fd::Text> nameText;
  fd::CompRef<fd::Image> face;  // the portrait: face, hair and clothes
  fd::CompRef<fd::Image> hair;
  fd::CompRef<fd::Image> clothes;
  float show_seconds = 3.5f;

  struct Character {
    const char* avatar;
    const char* name;  // what the badge says
    glm::vec4 skin, hair, clothes;
  };
  // The characters a player steers, by avatar (the character model's name: "mother", "son",
  // "daughter", "husband"); nullptr for another avatar.
  static const Character* character(const std::string& avatar);

  // The portrait's colours (sRGB) as `model` shows now, in `outfit`: the outfit's at the
  // chest, the body's at the face, the hair's. Each stays as in `fallback` where the model
  // has none there.
  struct Colours {
    glm::vec4 skin, hair, clothes;
  };
  static Colours portrait(const fd::assets::Model& model, const std::string& outfit, Colours fallback);

  void start() override;
  void update() override;
  void HideBadge();

  static void reflect(fd::ClassBuilder<PlayerBadge>& c) {
    c.field("animator", &PlayerBadge::animator)
        .field("badge", &PlayerBadge::badge)
        .field("controls", &PlayerBadge::controls, fd::Optional)
        .field("fade", &PlayerBadge::fade, fd::Optional)
        .field("nameText", &PlayerBadge::nameText)
        .field("face", &PlayerBadge::face)
        .field("hair", &PlayerBadge::hair)
        .field("clothes", &PlayerBadge::clothes)
        .field("show_seconds", &PlayerBadge::show_seconds)
        .method("HideBadge", &PlayerBadge::HideBadge);
  }

 private:
  void show(const Character& c);
  void paint();
  // The steered character's shown model (the walking player's child of that avatar).
  fd::CharacterModel* worn() const;
  std::string seen_;
  const Character* painted_ = nullptr;  // whose colours the badge has
  std::string painted_outfit_;          // in which outfit (empty: the table's)
  const Character* pending_ = nullptr;  // changed, waiting for the player to get the controls
};
