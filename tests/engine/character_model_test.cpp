// Which clip a character plays (the Animator's choice from its bools and speed), how clips
// cross-fade, which model (the avatar) and which outfit (the clothes objects) it shows.
#include <gtest/gtest.h>

#include "engine/anim/character_model.hpp"
#include "engine/assets/asset_library.hpp"
#include "support/engine_fixture.hpp"
#include "support/gltf_fixture.hpp"

namespace fd {
namespace {

std::shared_ptr<const assets::Model> fixture_model(const std::string& name) {
  const auto bytes = test::two_bone_character().glb();
  std::string error;
  auto m = assets::load_model_memory(bytes.data(), bytes.size(), name, {}, &error);
  EXPECT_TRUE(m) << error;
  return m;
}

TEST(AnimatorChoice, ClipFromBoolsAndSpeed) {
  // The fixture: walk covers 1.5 m/s, run 4 m/s, carry 1.2 m/s; it has sit and vacuum too.
  // Halfway between walk and run is 2.75 m/s; the band around it is a tenth of the gap.
  auto m = fixture_model("fixture.glb");
  struct Case {
    std::vector<std::string> on;
    float speed;
    const char* clip;
    float rate;
    const char* playing = "";
    const char* upper = "";
  };
  const std::vector<Case> cases = {
      {{}, 0.0f, "idle", 1.0f},
      {{}, 0.1f, "idle", 1.0f},        // shuffling on the spot is standing
      {{}, 0.2f, "idle", 1.0f},        // up to the moving speed itself
      {{"walk"}, 0.0f, "idle", 1.0f},  // the walk bool alone moves no feet
      {{}, 1.5f, "walk", 1.0f},
      {{"walk"}, 0.75f, "walk", 0.5f},  // half the stride's speed, half its pace
      {{}, 0.3f, "walk", 0.2f},         // a slow cutscene step still keeps to the ground
      {{}, 2.5f, "walk", 2.5f / 1.5f},  // below halfway between walk and run
      {{}, 3.0f, "run", 0.75f},
      {{}, 2.9f, "run", 2.9f / 4.0f},
      {{}, 2.9f, "walk", 2.9f / 1.5f, "walk"},  // walking on: not yet past the band
      {{}, 3.0f, "run", 0.75f, "walk"},
      {{}, 2.6f, "run", 2.6f / 4.0f, "run"},  // running on down to the band's lower edge
      {{}, 2.4f, "walk", 1.6f, "run"},
      {{}, 20.0f, "run", 3.0f},             // the pace is capped
      {{"pickfood"}, 0.0f, "carry", 0.0f},  // holds the food still
      {{"pickfood"}, 1.2f, "carry", 1.0f},
      {{"vacumnanim"}, 0.0f, "vacuum", 1.0f},
      {{"vacumnanim"}, 2.4f, "walk", 1.6f, "", "vacuum"},  // walking legs, the vacuum's arms
      {{"vacumnanim"}, 3.2f, "run", 0.8f, "", "vacuum"},
      {{"sit"}, 1.0f, "sit", 1.0f},  // a bool named after a clip wins
      {{"sit", "pickfood"}, 0.0f, "sit", 1.0f},
      {{"open"}, 0.0f, "idle", 1.0f},  // a bool that names no clip changes nothing
  };
  Engine e(test::quiet_config());
  Object& o = e.create_object("walker");
  auto& a = o.add_component<Animator>();
  for (const Case& c : cases) {
    for (const auto& [name, on] : std::map<std::string, bool>(a.bools())) a.set_bool(name, false);
    for (const auto& b : c.on) a.set_bool(b, true);
    const ClipChoice got = a.choose_clip(c.speed, *m, c.playing);
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " bools " << c.on.size() << " playing '"
                                    << c.playing << "'");
    EXPECT_EQ(got.clip, c.clip);
    EXPECT_NEAR(got.rate, c.rate, 1e-4f);
    EXPECT_EQ(got.upper, c.upper);
  }
}

class CharacterModelTest : public test::EngineTest {
 protected:
  void SetUp() override {
    auto& lib = assets::asset_library(e());
    mother = fixture_model("mother.glb");
    son = fixture_model("son.glb");
    lib.put(assets::Kind::Character, "mother", mother);
    lib.put(assets::Kind::Character, "son", son);
    player = &e().create_object("player1");
    anim = &player->add_component<Animator>();
    anim->avatar = "mother";
    body = &e().create_object("motherchr1", player);
    model = &body->add_component<CharacterModel>();
    e().frame();
  }
  std::shared_ptr<const assets::Model> mother, son;
  Object* player = nullptr;
  Object* body = nullptr;
  Animator* anim = nullptr;
  CharacterModel* model = nullptr;
};

TEST_F(CharacterModelTest, SwappingTheAvatarSwapsTheModel) {
  EXPECT_EQ(model->model_id(), "mother");
  EXPECT_EQ(model->resolved(), mother);
  anim->avatar = "son";
  e().frame();
  EXPECT_EQ(model->model_id(), "son");
  EXPECT_EQ(model->resolved(), son);
  EXPECT_EQ(model->current().clip, "idle");
  // A model named on the component itself wins over the avatar.
  model->model = "mother";
  e().frame();
  EXPECT_EQ(model->resolved(), mother);
  EXPECT_EQ(errors(), 0);
}

TEST_F(CharacterModelTest, MissingModelIsLoggedOnceNamingTheFile) {
  anim->avatar = "nobody";
  e().run_frames(3);
  EXPECT_EQ(model->resolved(), nullptr);
  ASSERT_EQ(errors(), 1);
  bool named = false;
  for (const auto& l : e().log().lines()) named |= l.text.find("characters/nobody.glb") != std::string::npos;
  EXPECT_TRUE(named);
  // A name that would reach outside the assets folder is refused the same way.
  anim->avatar = "../../secret";
  e().frame();
  EXPECT_EQ(model->resolved(), nullptr);
  EXPECT_EQ(errors(), 2);
}

TEST_F(CharacterModelTest, OutfitFollowsTheShownClothesObject) {
  Object& red = e().create_object("red", body);
  Object& blue = e().create_object("blue", body);
  Object& hat = e().create_object("hat", body);  // not an outfit of the model
  blue.set_active(false);
  e().frame();
  EXPECT_EQ(model->shown_outfit(*mother), "red");
  red.set_active(false);
  blue.set_active(true);
  EXPECT_EQ(model->shown_outfit(*mother), "blue");
  blue.set_active(false);
  // None shown: the component's outfit, else the model's first.
  EXPECT_EQ(model->shown_outfit(*mother), "red");
  model->outfit = "blue";
  EXPECT_EQ(model->shown_outfit(*mother), "blue");
  // Clothes objects elsewhere (a cutscene's actor wearing what the player wears).
  Object& actor = e().create_object("actor");
  auto& copy = actor.add_component<CharacterModel>();
  copy.model = "mother";
  copy.clothes = {ObjRef(&red), ObjRef(&blue)};
  red.set_active(true);
  body->set_active(false);  // the player's model hidden during the cutscene: its clothes still count
  EXPECT_EQ(copy.shown_outfit(*mother), "red");
  (void)hat;
}

TEST_F(CharacterModelTest, WalkingCrossFadesAndMatchesTheStride) {
  e().run_frames(5);
  EXPECT_EQ(model->current().clip, "idle");
  EXPECT_FLOAT_EQ(model->fade(), 1.0f);
  // 1.5 m/s along +X: the walk's own speed.
  const float step = 1.5f / 60.0f;
  bool saw_fade = false;
  for (int i = 0; i < 60; ++i) {
    player->set_position(player->position() + glm::vec3(step, 0, 0));
    e().frame();
    if (model->current().clip == "walk" && model->fade() < 1.0f) {
      saw_fade = true;
      EXPECT_EQ(model->previous().clip, "idle");
    }
  }
  EXPECT_TRUE(saw_fade);
  EXPECT_EQ(model->current().clip, "walk");
  EXPECT_NEAR(model->speed(), 1.5f, 0.05f);
  EXPECT_NEAR(model->current().rate, 1.0f, 0.05f);
  EXPECT_FLOAT_EQ(model->fade(), 1.0f);  // the fade is over within 0.2 s
  // Put somewhere else (a position marker): that is no walk.
  for (int i = 0; i < 30; ++i) e().frame();
  EXPECT_EQ(model->current().clip, "idle");
  player->set_position({100, 0, 100});
  e().frame();
  EXPECT_LT(model->speed(), 0.2f);
  EXPECT_EQ(model->current().clip, "idle");
}

TEST_F(CharacterModelTest, NamedClipPlaysAndEndsOnItsLastFrame) {
  model->clip = "bend";  // one second, not looping
  e().run_frames(2);
  EXPECT_EQ(model->current().clip, "bend");
  e().run_seconds(2.0);
  EXPECT_FLOAT_EQ(model->current().time, 1.0f);
  model->clip = "idle";  // loops: its time wraps
  e().run_seconds(2.5);
  EXPECT_LT(model->current().time, 1.0f);
  // A cutscene's key switches the clip.
  auto& keys = player->add_component<KeyframeClip>();
  keys.duration = 2.0f;
  Keyframe k;
  k.t = 1.0f;
  k.target = ObjRef(body);
  k.what = "clip";
  k.s = "sit";
  keys.keys = {k};
  keys.play();
  e().run_seconds(0.5);
  EXPECT_EQ(model->current().clip, "idle");
  e().run_seconds(0.7);
  EXPECT_EQ(model->current().clip, "sit");
}

TEST_F(CharacterModelTest, SpeedingUpRunsInStepWithTheWalk) {
  // Walking at the walk's speed, then faster than the line: the walk fades into the run, and
  // while it fades both are at the same point of the stride.
  auto move = [&](float speed, int frames) {
    for (int i = 0; i < frames; ++i) {
      player->set_position(player->position() + glm::vec3(speed / 60.0f, 0, 0));
      e().frame();
    }
  };
  move(1.5f, 50);
  ASSERT_EQ(model->current().clip, "walk");
  bool faded = false;
  for (int i = 0; i < 60; ++i) {
    move(3.6f, 1);
    if (model->current().clip == "run" && model->fade() < 1.0f) {
      faded = true;
      ASSERT_EQ(model->previous().clip, "walk");
      EXPECT_NEAR(model->previous().time / 1.0f, model->current().time / 0.5f, 1e-4f);
    }
  }
  EXPECT_TRUE(faded);
  EXPECT_EQ(model->current().clip, "run");
  EXPECT_NEAR(model->current().rate, 3.6f / 4.0f, 0.02f);
}

TEST_F(CharacterModelTest, ActorsWithoutAnAnimatorWalkAsTheyAreMoved) {
  // A cutscene's people have no Animator: its keys move them, and name a clip or none.
  Object& actor = e().create_object("actor");
  auto& cm = actor.add_component<CharacterModel>();
  cm.model = "mother";
  auto move = [&](float speed, int frames) {
    for (int i = 0; i < frames; ++i) {
      actor.set_position(actor.position() + glm::vec3(0, 0, speed / 60.0f));
      e().frame();
    }
  };
  struct Case {
    const char* named;
    float speed;
    const char* clip;
    float rate;
  };
  const Case cases[] = {
      {"", 0.0f, "idle", 1.0f},
      {"", 0.75f, "walk", 0.5f},      // no clip named: walks, at the pace the keys move it
      {"", 3.6f, "run", 0.9f},        // ...or runs
      {"walk", 0.45f, "walk", 0.3f},  // the named walk keeps to the ground
      {"walk", 3.6f, "walk", 2.4f},   // and stays the walk, however fast
      {"walk", 0.0f, "walk", 1.0f},   // standing, a named clip plays at its own pace
      {"sit", 1.0f, "sit", 1.0f},     // a clip without a stride is never paced
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "named '" << c.named << "' at " << c.speed);
    cm.clip = c.named;
    move(c.speed, 40);
    EXPECT_EQ(cm.current().clip, c.clip);
    EXPECT_NEAR(cm.current().rate, c.rate, 0.02f);
  }
  EXPECT_EQ(errors(), 0);
}

TEST_F(CharacterModelTest, VacuumingWhileWalkingKeepsTheArmsOnTheVacuum) {
  anim->set_bool("vacumnanim", true);
  e().run_frames(30);
  EXPECT_EQ(model->current().clip, "vacuum");
  EXPECT_FLOAT_EQ(model->upper_weight(), 0.0f);
  const float vacuum_time = model->current().time;
  // Off she goes: the legs walk, the arms go on pushing from where they were.
  player->set_position(player->position() + glm::vec3(1.5f / 60.0f, 0, 0));
  e().frame();
  for (int i = 0; i < 5 && model->current().clip != "walk"; ++i) {
    player->set_position(player->position() + glm::vec3(1.5f / 60.0f, 0, 0));
    e().frame();
  }
  ASSERT_EQ(model->current().clip, "walk");
  EXPECT_EQ(model->upper().clip, "vacuum");
  EXPECT_GT(model->upper_weight(), 0.0f);
  EXPECT_LT(model->upper_weight(), 1.0f);  // fading in
  EXPECT_GT(model->upper().time, vacuum_time);
  EXPECT_LT(model->upper().time, vacuum_time + 0.2f);
  for (int i = 0; i < 30; ++i) {
    player->set_position(player->position() + glm::vec3(1.5f / 60.0f, 0, 0));
    e().frame();
  }
  EXPECT_EQ(model->current().clip, "walk");
  EXPECT_FLOAT_EQ(model->upper_weight(), 1.0f);
  // Put away: the upper body fades back to the stride's own.
  anim->set_bool("vacumnanim", false);
  for (int i = 0; i < 30; ++i) {
    player->set_position(player->position() + glm::vec3(1.5f / 60.0f, 0, 0));
    e().frame();
  }
  EXPECT_FLOAT_EQ(model->upper_weight(), 0.0f);
  EXPECT_EQ(model->upper().clip, "");
}

}  // namespace
}  // namespace fd
