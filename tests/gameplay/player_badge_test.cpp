// The badge's portrait wears what the steered character wears, read from the shipped models
// in the outfit shown at the moment, and it follows a change of clothes while it is up.
#include "gameplay/player_badge.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/asset_library.hpp"
#include "support/engine_fixture.hpp"

namespace {

using fd::Object;

glm::vec4 hex(unsigned v) {
  return {((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f, 1.0f};
}

float distance(glm::vec4 a, glm::vec4 b) { return glm::length(glm::vec3(a) - glm::vec3(b)); }

class PlayerBadgePortraitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto cfg = fd::test::quiet_config();
    cfg.assets_dir = std::string(FD_SOURCE_SCENES) + "/../assets";
    if (!std::filesystem::exists(cfg.assets_dir + "/characters/son.glb"))
      GTEST_SKIP() << "no character models";
    e = std::make_unique<fd::Engine>(cfg);
    fd::assets::asset_library(*e).meshes = true;  // as the window has them
    player = &e->create_object("player1");
    anim = &player->add_component<fd::Animator>();
    anim->avatar = "mother";
    // The walking player's models, as the game's scene has them: one a character, the clothes
    // objects under it, only the steered one's shown.
    struct Model {
      const char* id;
      std::vector<const char*> clothes;
    };
    for (const Model& m : {Model{"motherchr1", {"motherdress1", "motherdress2", "motherdress3"}},
                           Model{"boychar1", {"boyclothe1", "boycloth2"}},
                           Model{"girlchr", {"girlcloth1", "girlcloth2"}}, Model{"fatherchr1", {}}}) {
      Object& o = e->create_object(m.id, player);
      o.add_component<fd::CharacterModel>();
      for (const char* c : m.clothes) e->create_object(c, &o).set_active(false);
      o.set_active(false);
    }
    Object& b = e->create_object("PlayerBadge");
    auto image = [&](const char* name) { return &e->create_object(name, &b).add_component<fd::Image>(); };
    face = image("BadgeFace");
    hair = image("BadgeHair");
    clothes = image("BadgeClothes");
    auto& name = e->create_object("BadgeName", &b).add_component<fd::Text>();
    badge = &e->create_object("badges").add_component<PlayerBadge>();
    badge->animator = anim;
    badge->badge = &b;
    badge->nameText = &name;
    badge->face = face;
    badge->hair = hair;
    badge->clothes = clothes;
    e->frame();
  }
  Object& find(const char* name) { return *e->find_any(name); }
  // Steers `avatar` on `model` wearing `outfit` (none: the model's default) and lets the badge show.
  void steer(const char* avatar, const char* model, const char* outfit) {
    for (const char* m : {"motherchr1", "boychar1", "girlchr", "fatherchr1"}) find(m).set_active(false);
    Object& o = find(model);
    for (std::size_t i = 0; i < o.child_count(); ++i)
      o.child(i)->set_active(outfit && o.child(i)->name() == outfit);
    o.set_active(true);
    anim->avatar = avatar;
    e->frame();
  }

  std::unique_ptr<fd::Engine> e;
  Object* player = nullptr;
  fd::Animator* anim = nullptr;
  fd::Image *face = nullptr, *hair = nullptr, *clothes = nullptr;
  PlayerBadge* badge = nullptr;
};

TEST_F(PlayerBadgePortraitTest, ThePortraitWearsTheShownOutfit) {
  // The clothes colours the characters' models are made in (tools/assets/cast.py).
  const struct {
    const char* avatar;
    const char* model;
    const char* outfit;
    unsigned clothes, hair;
  } cases[] = {
      {"son", "boychar1", "boyclothe1", 0x4caf50, 0x8a5230},      // the green top at home
      {"son", "boychar1", "boycloth2", 0x23326e, 0x8a5230},       // the school jacket
      {"daughter", "girlchr", "girlcloth1", 0xf27ea9, 0xe6b955},  // the pink top
      {"daughter", "girlchr", "girlcloth2", 0x23326e, 0xe6b955},
      {"mother", "motherchr1", "motherdress2", 0x1fa5a0, 0x5a3320},  // the teal dress
      {"husband", "fatherchr1", nullptr, 0xf28a30, 0x2a1c16},        // home clothes, his default
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.avatar) + " in " + (c.outfit ? c.outfit : "the default"));
    anim->avatar = "plumber";  // so that each case is a change of character (no badge for him)
    e->frame();
    steer(c.avatar, c.model, c.outfit);
    ASSERT_TRUE(find("PlayerBadge").active_self());
    EXPECT_LT(distance(clothes->color, hex(c.clothes)), 0.03f);
    EXPECT_LT(distance(hair->color, hex(c.hair)), 0.03f);
    // A face's colour: a light skin, neither the clothes' nor the hair's.
    EXPECT_GT(face->color.r, 0.75f);
    EXPECT_GT(distance(face->color, clothes->color), 0.1f);
  }
  EXPECT_EQ(e->log().count(fd::LogLevel::Error), 0);
}

TEST_F(PlayerBadgePortraitTest, ThePortraitChangesClothesWithTheCharacterWhileUp) {
  steer("son", "boychar1", "boyclothe1");
  ASSERT_TRUE(find("PlayerBadge").active_self());
  EXPECT_LT(distance(clothes->color, hex(0x4caf50)), 0.03f);
  find("boyclothe1").set_active(false);
  find("boycloth2").set_active(true);
  e->frame();
  EXPECT_LT(distance(clothes->color, hex(0x23326e)), 0.03f);
}

TEST_F(PlayerBadgePortraitTest, WithoutTheAvatarsModelShownTheTableColoursStay) {
  find("boychar1").get_component<fd::CharacterModel>()->model = "nosuchchild";
  steer("son", "boychar1", "boyclothe1");
  ASSERT_TRUE(find("PlayerBadge").active_self());
  // The son's model is not the shown one any more (another id): the table's colours.
  EXPECT_EQ(clothes->color, PlayerBadge::character("son")->clothes);
}

}  // namespace
