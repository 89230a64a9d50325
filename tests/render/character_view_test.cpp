// What the view draws of a character: its model in its pose with the body, the hair and only
// the shown outfit; the model the avatar names; a stand-in while the model is missing.
#include <gtest/gtest.h>

#include "engine/anim/character_model.hpp"
#include "engine/assets/asset_library.hpp"
#include "render/scene_view.hpp"
#include "support/engine_fixture.hpp"
#include "support/gltf_fixture.hpp"

namespace fd::render {
namespace {

class CharacterViewTest : public test::EngineTest {
 protected:
  void SetUp() override {
    const auto bytes = test::two_bone_character().glb();
    std::string error;
    mother = assets::load_model_memory(bytes.data(), bytes.size(), "mother.glb", {}, &error);
    son = assets::load_model_memory(bytes.data(), bytes.size(), "son.glb", {}, &error);
    ASSERT_TRUE(mother && son) << error;
    auto& lib = assets::asset_library(e());
    lib.meshes = true;
    lib.put(assets::Kind::Character, "mother", mother);
    lib.put(assets::Kind::Character, "son", son);
    player = &e().create_object("player1");
    player->set_position({3, 0, 4});
    anim = &player->add_component<Animator>();
    anim->avatar = "mother";
    body = &e().create_object("motherchr1", player);
    model = &body->add_component<CharacterModel>();
    e().create_object("blue", body).set_active(false);
    e().create_object("red", body);
  }
  DrawList build() {
    DrawList list;
    view.build(e(), 1280, 720, {}, list);
    return list;
  }
  std::vector<std::string> part_names(const SkinnedItem& it) {
    std::vector<std::string> out;
    for (int p : it.parts) out.push_back(it.model->parts[p].name);
    return out;
  }
  std::shared_ptr<const assets::Model> mother, son;
  Object* player = nullptr;
  Object* body = nullptr;
  Animator* anim = nullptr;
  CharacterModel* model = nullptr;
  SceneView view;
};

TEST_F(CharacterViewTest, DrawsTheBodyHairAndTheShownOutfitInItsPose) {
  e().run_frames(2);
  DrawList list = build();
  ASSERT_EQ(list.skinned.size(), 1u);
  const SkinnedItem& it = list.skinned[0];
  EXPECT_EQ(it.model, mother);
  EXPECT_EQ(part_names(it), (std::vector<std::string>{"body", "outfit:red", "hair"}));
  ASSERT_EQ(it.bones.size(), 3u);
  // Placed where the object stands: the static slot is its world matrix.
  EXPECT_FLOAT_EQ(it.bones[2][3].x, 3.0f);
  EXPECT_FLOAT_EQ(it.bones[2][3].z, 4.0f);
  EXPECT_EQ(it.clip, "idle");
  EXPECT_FALSE(it.prop);  // a person: counted among the characters
  EXPECT_TRUE(list.meshes.empty());

  // The chain changes the clothes: the other outfit shows.
  body->find_child("red")->set_active(false);
  body->find_child("blue")->set_active(true);
  list = build();
  EXPECT_EQ(part_names(list.skinned[0]), (std::vector<std::string>{"body", "outfit:blue", "hair"}));

  // A named clip poses the bones: the bent spine's skin matrix is no longer the bind pose's.
  model->clip = "bend";
  e().run_seconds(1.5);
  list = build();
  EXPECT_EQ(list.skinned[0].clip, "bend");
  const glm::vec3 tip = assets::skin_vertex(list.skinned[0].bones, {0, 2, 0}, {1, 0, 0, 0}, {1, 0, 0, 0});
  EXPECT_NEAR(tip.x, 3.0f + 1.0f, 1e-4f);  // the file's -X is the engine's +X
  EXPECT_NEAR(tip.y, 1.0f, 1e-4f);
}

TEST_F(CharacterViewTest, TheAvatarSwapShowsTheOtherModel) {
  e().frame();
  EXPECT_EQ(build().skinned.at(0).model, mother);
  anim->avatar = "son";
  e().frame();
  EXPECT_EQ(build().skinned.at(0).model, son);
  // Hidden models and those shown only with another object draw nothing.
  body->set_active(false);
  EXPECT_TRUE(build().skinned.empty());
  body->set_active(true);
}

// A model shown only with other objects (the driver at the wheel: with the driving controls
// or with a cutscene that films the car) draws while any one of them is shown.
TEST_F(CharacterViewTest, AModelShownWithOthersDrawsWhileAnyOfThemIsShown) {
  e().frame();
  Object& controls = e().create_object("RccCanvas");
  Object& cutscene = e().create_object("cutscene19");
  model->shown_with = {ObjRef(&controls), ObjRef(&cutscene)};
  struct Case {
    const char* name;
    bool controls, cutscene, drawn;
  };
  const Case cases[] = {
      {"neither shown", false, false, false},
      {"the controls shown", true, false, true},
      {"the cutscene shown", false, true, true},
      {"both shown", true, true, true},
  };
  for (const Case& c : cases) {
    controls.set_active(c.controls);
    cutscene.set_active(c.cutscene);
    EXPECT_EQ(build().skinned.size(), c.drawn ? 1u : 0u) << c.name;
  }
  // One of them gone for good counts as hidden; the other still decides.
  controls.set_active(false);
  cutscene.set_active(true);
  e().destroy(cutscene);
  e().frame();
  EXPECT_TRUE(build().skinned.empty());
  controls.set_active(true);
  EXPECT_EQ(build().skinned.size(), 1u);
  EXPECT_EQ(errors(), 0);
}

// A passenger: drawn along a drive, but not while a cutscene's own double of him or her acts,
// and hiding wins whatever shows it; with nothing to show it, drawn unless hidden.
TEST_F(CharacterViewTest, AModelHiddenWithAnotherIsNotDrawnWhileThatIsShown) {
  e().frame();
  Object& drive = e().create_object("waybactohomewithplumber");
  Object& cutscene = e().create_object("cutscene19");
  struct Case {
    const char* name;
    bool shown_only_with_drive, drive, cutscene, drawn;
  };
  const Case cases[] = {
      {"on the drive", true, true, false, true},
      {"the drive and the cutscene", true, true, true, false},
      {"the cutscene only", true, false, true, false},
      {"neither", true, false, false, false},
      {"no shown_with, the cutscene", false, false, true, false},
      {"no shown_with, no cutscene", false, false, false, true},
  };
  for (const Case& c : cases) {
    model->shown_with = c.shown_only_with_drive ? std::vector<ObjRef>{ObjRef(&drive)} : std::vector<ObjRef>{};
    model->hidden_with = {ObjRef(&cutscene)};
    drive.set_active(c.drive);
    cutscene.set_active(c.cutscene);
    EXPECT_EQ(build().skinned.size(), c.drawn ? 1u : 0u) << c.name;
  }
  // The cutscene gone for good hides nothing any more.
  model->shown_with = {ObjRef(&drive)};
  drive.set_active(true);
  cutscene.set_active(true);
  e().destroy(cutscene);
  e().frame();
  EXPECT_EQ(build().skinned.size(), 1u);
  EXPECT_EQ(errors(), 0);
}

TEST_F(CharacterViewTest, MissingModelDrawsAStandIn) {
  anim->avatar = "nobody";
  e().frame();
  const DrawList list = build();
  EXPECT_TRUE(list.skinned.empty());
  ASSERT_EQ(list.meshes.size(), 2u);  // a body and a head where it stands
  EXPECT_EQ(list.meshes[0].kind, Primitive::Capsule);
  EXPECT_FLOAT_EQ(list.meshes[0].model[3].x, 3.0f);
  EXPECT_EQ(errors(), 1);
}

}  // namespace
}  // namespace fd::render
