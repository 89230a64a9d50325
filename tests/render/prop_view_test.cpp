// What the view draws of a prop: its model's parts at the object's place while the object is
// shown, nothing while it is hidden, and a stand-in box (with one logged error) while the
// model is missing.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/anim/character_model.hpp"
#include "engine/anim/prop_model.hpp"
#include "engine/assets/asset_library.hpp"
#include "engine/scene/loader.hpp"
#include "engine/scene/visual.hpp"
#include "render/scene_view.hpp"
#include "support/engine_fixture.hpp"
#include "support/gltf_fixture.hpp"

namespace fd::render {
namespace {

class PropViewTest : public test::EngineTest {
 protected:
  void SetUp() override {
    auto m = std::make_shared<assets::Model>();
    m->source = "bowl.glb";
    for (const char* name : {"bowl", "food"}) {
      assets::MeshPart p;
      p.name = name;
      p.positions = {{-0.1f, 0, -0.1f}, {0.1f, 0, -0.1f}, {0, 0.1f, 0.1f}};
      p.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
      p.colours = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
      p.indices = {0, 1, 2};
      p.sections = {{0, 3, -1}};
      m->parts.push_back(p);
    }
    m->bounds_min = {-0.1f, 0, -0.1f};
    m->bounds_max = {0.1f, 0.1f, 0.1f};
    m->has_meshes = true;
    bowl = m;
    auto& lib = assets::asset_library(e());
    lib.meshes = true;
    lib.put(assets::Kind::Prop, "bowl", bowl);
    o = &e().create_object("cutscene9/bowl");
    o->set_position({80, 0, 61});
    prop = &o->add_component<PropModel>();
    prop->model = "bowl";
  }
  DrawList build() {
    DrawList list;
    view.build(e(), 1280, 720, {}, list);
    return list;
  }
  std::shared_ptr<const assets::Model> bowl;
  Object* o = nullptr;
  PropModel* prop = nullptr;
  SceneView view;
};

TEST_F(PropViewTest, DrawsEveryPartAtTheObjectsPlaceWhileShown) {
  e().run_frames(1);
  DrawList list = build();
  ASSERT_EQ(list.skinned.size(), 1u);
  const SkinnedItem& it = list.skinned[0];
  EXPECT_EQ(it.model, bowl);
  EXPECT_EQ(it.parts, (std::vector<int>{0, 1}));
  EXPECT_TRUE(it.prop);  // counted apart from the characters
  // No skeleton: the one matrix is the object's placement.
  ASSERT_EQ(it.bones.size(), 1u);
  EXPECT_FLOAT_EQ(it.bones[0][3].x, 80.0f);
  EXPECT_FLOAT_EQ(it.bones[0][3].z, 61.0f);
  EXPECT_NEAR(it.centre.x, 80.0f, 1e-4f);
  EXPECT_NEAR(it.centre.y, 0.05f, 1e-4f);
  EXPECT_GT(it.radius, 0.1f);
  EXPECT_TRUE(list.meshes.empty());
  EXPECT_EQ(errors(), 0);

  o->set_active(false);
  EXPECT_TRUE(build().skinned.empty());
}

TEST_F(PropViewTest, AMissingModelIsLoggedOnceAndABoxStandsIn) {
  prop->model = "no_such_prop";
  e().run_frames(1);
  for (int i = 0; i < 3; ++i) {
    DrawList list = build();
    EXPECT_TRUE(list.skinned.empty());
    ASSERT_EQ(list.meshes.size(), 1u);
    EXPECT_FLOAT_EQ(list.meshes[0].model[3].x, 80.0f);
  }
  EXPECT_EQ(errors(), 1);
}

// ---- props held by a bone -------------------------------------------------------------

// The bowl held by the two-bone mother (hips at her feet, spine 1 m up), who stands at
// (3, 0, 4).
class HeldPropTest : public PropViewTest {
 protected:
  void SetUp() override {
    PropViewTest::SetUp();
    const auto bytes = test::two_bone_character().glb();
    std::string error;
    mother = assets::load_model_memory(bytes.data(), bytes.size(), "mother.glb", {}, &error);
    ASSERT_TRUE(mother) << error;
    assets::asset_library(e()).put(assets::Kind::Character, "mother", mother);
    person = &e().create_object("cutscene9/mother");
    person->set_position({3, 0, 4});
    cm = &person->add_component<CharacterModel>();
    cm->model = "mother";
    prop->character.set(cm);
  }
  // The bowl's placement and the person's skin matrices in the same frame.
  std::pair<glm::mat4, std::vector<glm::mat4>> drawn() {
    DrawList list = build();
    glm::mat4 bowl_at(0.0f);
    std::vector<glm::mat4> skin;
    for (const SkinnedItem& it : list.skinned) {
      if (it.model == bowl) bowl_at = it.bones.at(0);
      if (it.model == mother) skin = it.bones;
    }
    return {bowl_at, skin};
  }
  std::shared_ptr<const assets::Model> mother;
  Object* person = nullptr;
  CharacterModel* cm = nullptr;
};

struct HeldCase {
  const char* what;
  const char* clip;
  const char* bone;
  glm::vec3 offset;
  glm::vec3 expected;  // where the bowl's origin is drawn
};

TEST_F(HeldPropTest, TheHeldPropIsDrawnAtItsBoneInTheSkinnedPose) {
  // "bend" turns the spine a quarter turn (the file's -X is the game's +X), "sit" lowers the
  // hips half a metre.
  const HeldCase cases[] = {
      {"idle_spine", "idle", "spine", {0, 0, 0}, {3, 1, 4}},
      {"idle_hips_offset", "idle", "hips", {0.2f, 0.5f, -0.1f}, {3.2f, 0.5f, 3.9f}},
      {"bend_spine", "bend", "spine", {0, 0, 0}, {3, 1, 4}},
      {"bend_spine_offset_turns_with_it", "bend", "spine", {0, 1, 0}, {4, 1, 4}},
      {"sit_hips", "sit", "hips", {0, 0, 0}, {3, -0.5f, 4}},
      {"sit_spine_offset", "sit", "spine", {0, 0, 0.3f}, {3, 0.5f, 4.3f}},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.what);
    cm->clip = c.clip;
    prop->bone = c.bone;
    prop->offset = c.offset;
    e().run_seconds(1.5);  // past the cross-fade and the bend
    auto [bowl_at, skin] = drawn();
    const glm::vec3 at(bowl_at[3]);
    EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(at.z, c.expected.z, 1e-4f);
    // The same place the skinning puts a vertex bound to that bone alone.
    const int b = mother->skeleton.find(c.bone);
    const glm::vec3 bind(glm::inverse(mother->skeleton.bones[b].inverse_bind)[3]);
    const glm::vec3 skinned =
        assets::skin_vertex(skin, bind + c.offset, glm::u8vec4(b, 0, 0, 0), {1, 0, 0, 0});
    EXPECT_NEAR(glm::distance(at, skinned), 0.0f, 1e-4f);
  }
  EXPECT_EQ(errors(), 0);
}

TEST_F(HeldPropTest, ItsRotationAndTheBonesTurnItsAxes) {
  prop->bone = "spine";
  prop->rotation = {0, 90, 0};  // its +Z along the bone's +X
  cm->clip = "idle";
  e().run_seconds(0.5);
  glm::vec3 forward(drawn().first[2]);
  EXPECT_NEAR(glm::distance(forward, glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
  // Bent a quarter turn about Z, the spine points the game's +X: its +Y carries the bowl's up.
  prop->rotation = {0, 0, 0};
  cm->clip = "bend";
  e().run_seconds(1.5);
  glm::vec3 up(drawn().first[1]);
  EXPECT_NEAR(glm::distance(up, glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
  // Not turning with the bone: at the bent spine, but upright and offset in the character's
  // own space.
  prop->turn_with_bone = false;
  prop->offset = {0, 1, 0};
  const glm::mat4 at = drawn().first;
  EXPECT_NEAR(glm::distance(glm::vec3(at[3]), glm::vec3(3, 2, 4)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(glm::vec3(at[1]), glm::vec3(0, 1, 0)), 0.0f, 1e-4f);
}

TEST_F(HeldPropTest, OnTheFloorItLeansToTheHandWithItsLowestCornerOnTheFloor) {
  // Held by the spine (1 m up standing, half a metre sitting) leant forward, like a vacuum
  // cleaner's handle in a hand: its lowest corner stays on the floor, the point it is held by
  // stays at the spine, and it leans further the lower the spine is.
  prop->bone = "spine";
  prop->turn_with_bone = false;
  prop->on_floor = true;
  prop->rotation = {-40, 0, 0};
  struct Case {
    const char* what;
    const char* clip;
    glm::vec3 offset;
    float spine_y;
    bool on_floor;  // false: the hand is too high for it to reach the floor, and it hangs
  };
  const Case cases[] = {
      {"standing", "idle", {0, -0.8f, 0.7f}, 1.0f, true},
      {"sitting", "sit", {0, -0.8f, 0.7f}, 0.5f, true},
      {"held_short_standing", "idle", {0, -0.3f, 0.2f}, 1.0f, false},
  };
  float lean_standing = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prop->offset = c.offset;
    cm->clip = c.clip;
    e().run_seconds(1.5);
    const glm::mat4 at = drawn().first;
    const glm::vec3 grip = glm::inverse(quat_from_euler(prop->rotation)) * -c.offset;
    EXPECT_NEAR(glm::distance(glm::vec3(at * glm::vec4(grip, 1)), glm::vec3(3, c.spine_y, 4)), 0.0f, 1e-3f);
    float low = 1e9f;
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 k(i & 1 ? 0.1f : -0.1f, i & 2 ? 0.1f : 0.0f, i & 4 ? 0.1f : -0.1f);
      low = std::min(low, (at * glm::vec4(k, 1)).y);
    }
    // Its up axis: leant forward (toward +Z, the person's front), never back.
    const glm::vec3 up = glm::normalize(glm::vec3(at[1]));
    EXPECT_LE(up.z, 1e-4f);
    if (c.on_floor) {
      EXPECT_NEAR(low, 0.0f, 0.01f);
    } else {
      EXPECT_GT(low, 0.3f);  // lifted, still in the hand
    }
    if (std::string(c.what) == "standing") lean_standing = up.y;
    if (std::string(c.what) == "sitting") { EXPECT_LT(up.y, lean_standing - 0.1f); }
  }
  EXPECT_EQ(errors(), 0);
}

TEST_F(HeldPropTest, AMissingBoneOrCharacterIsLoggedOnceAndItDrawsWhereItStands) {
  struct Broken {
    const char* what;
    std::function<void()> make;
  };
  // One after another: each new fault is logged once more.
  const Broken broken[] = {
      {"no_such_bone", [&] { prop->bone = "tail"; }},
      {"no_bone_named", [&] { prop->bone.clear(); }},
      {"character_gone",
       [&] {
         prop->bone = "spine";
         e().destroy(*person);
       }},
  };
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.what);
    const int before = errors();
    b.make();
    for (int i = 0; i < 3; ++i) {
      e().frame();
      const glm::vec3 at(drawn().first[3]);
      EXPECT_NEAR(glm::distance(at, glm::vec3(80, 0, 61)), 0.0f, 1e-4f);
    }
    EXPECT_EQ(errors() - before, 1);
  }
}

TEST(HeldPropScene, AnUnknownBoneOrAPropHeldByNoCharacterIsAnErrorAtItsField) {
  struct Bad {
    const char* what;
    const char* prop_fields;
    const char* path;
    const char* message;
  };
  const std::string p = "/objects/1/components/0/";
  const Bad bad[] = {
      {"unknown_bone", R"("character": "mum", "bone": "tail")", "bone", "unknown bone \"tail\""},
      {"not_a_character", R"("character": "table", "bone": "hand.R")", "character",
       "object \"table\" has no CharacterModel component"},
      {"no_such_object", R"("character": "nobody", "bone": "hand.R")", "character",
       "no object with id \"nobody\""},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    const std::string text =
        std::string(
            R"({"objects": [{"id": "mum", "components": [{"type": "CharacterModel", "model": "mother"}]},)") +
        R"({"id": "brush", "components": [{"type": "PropModel", "model": "toothbrush", )" + b.prop_fields +
        R"(}]}, {"id": "table"}]})";
    std::vector<LoadIssue> issues;
    EXPECT_FALSE(check_scene_text("level0.json", text, LoaderOptions{}, issues));
    ASSERT_FALSE(issues.empty());
    EXPECT_EQ(issues[0].file, "level0.json");
    EXPECT_EQ(issues[0].path, p + b.path) << issues[0].str();
    EXPECT_NE(issues[0].message.find(b.message), std::string::npos) << issues[0].str();
  }
  std::vector<LoadIssue> issues;
  EXPECT_TRUE(check_scene_text(
      "level0.json",
      R"({"objects": [{"id": "mum", "components": [{"type": "CharacterModel", "model": "mother"}]},)"
      R"({"id": "brush", "components": [{"type": "PropModel", "model": "toothbrush", "character": "mum",)"
      R"( "bone": "hand.R", "offset": [0, 0.05, 0], "rotation": [0, 90, 0]}]}]})",
      LoaderOptions{}, issues))
      << (issues.empty() ? "" : issues[0].str());
}

// A basin against the bathroom's west wall, the mirror over it hung on that wall, and a gym
// mirror on the wall across the view: when the on-foot camera lowers the walls, what hangs on
// a lowered wall where it is lowered goes with it; what stands on the floor stays, and a
// camera that lowers nothing draws them all.
TEST_F(PropViewTest, WhatHangsOnALoweredWallGoesDownWithIt) {
  auto& lib = assets::asset_library(e());
  auto model = [&](const char* id, glm::vec3 lo, glm::vec3 hi) {
    auto m = std::make_shared<assets::Model>(*bowl);
    m->source = std::string(id) + ".glb";
    m->bounds_min = lo;
    m->bounds_max = hi;
    lib.put(assets::Kind::Prop, id, m);
  };
  model("basin", {-0.29f, 0.0f, -0.22f}, {0.29f, 0.98f, 0.22f});
  model("basin_mirror", {-0.33f, 1.02f, 0.0f}, {0.33f, 1.88f, 0.09f});  // its back on the wall
  model("wall_mirror", {-0.9f, 0.3f, 0.0f}, {0.9f, 2.3f, 0.04f});
  o->set_active(false);  // the fixture's bowl
  auto wall = [&](const char* name, glm::vec3 at, glm::vec3 size) -> Object& {
    Object& w = e().create_object(name);
    w.set_position(at);
    auto& mr = w.add_component<MeshRenderer>();
    mr.mesh = fd::Primitive::Box;
    mr.size = size;
    return w;
  };
  auto place = [&](const char* name, const char* id, glm::vec3 at, float yaw) {
    Object& p = e().create_object(name);
    p.set_position(at);
    p.set_euler_angles({0, yaw, 0});
    p.add_component<PropModel>().model = id;
  };
  Object& west = wall("w_west", {-15.0f, 1.65f, 10.0f}, {0.3f, 3.3f, 8.0f});   // along the view
  Object& across = wall("gym_s", {-76.0f, 1.75f, 2.0f}, {16.0f, 3.5f, 0.3f});  // across it
  place("bath_sink", "basin", {-14.56f, 0, 10.5f}, 90);
  place("bath_mirror", "basin_mirror", {-14.85f, 0, 10.5f}, 90);
  place("gym_mirror_s1", "wall_mirror", {-82.0f, 0, 2.15f}, 0);
  place("gym_mirror_n1", "wall_mirror", {-79.0f, 0, 17.85f}, 180);  // on a wall left whole
  Object& cam = e().create_object("foot camera");
  auto& c = cam.add_component<fd::Camera>();
  c.lowered_walls.toward = {0, 1};
  e().run_frames(1);

  auto drawn = [&] {
    std::set<std::string> out;
    for (const SkinnedItem& it : build().skinned) out.insert(it.model->source);
    return out;
  };
  const std::set<std::string> all = {"basin.glb", "basin_mirror.glb", "wall_mirror.glb"};
  EXPECT_EQ(drawn(), all) << "nothing lowered: everything drawn";
  const struct {
    const char* name;
    std::vector<LoweredWall> walls;
    std::set<std::string> seen;
  } cases[] = {
      {"the west wall lowered past the basin", {{west.id(), 20.0f, 0.35f}}, {"basin.glb", "wall_mirror.glb"}},
      {"the west wall lowered short of the basin", {{west.id(), 9.0f, 0.35f}}, all},
      {"the west wall sinking, still over the mirror", {{west.id(), 20.0f, 2.5f}}, all},
      {"the gym's south wall lowered (the north mirror stays)", {{across.id(), 20.0f, 0.35f}}, all},
      {"both lowered",
       {{west.id(), 20.0f, 0.35f}, {across.id(), 20.0f, 0.35f}},
       {"basin.glb", "wall_mirror.glb"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    c.lowered_walls.walls = k.walls;
    EXPECT_EQ(drawn(), k.seen);
  }
  // The gym's south mirror is gone while its wall is low; the north one stays.
  c.lowered_walls.walls = {{across.id(), 20.0f, 0.35f}};
  int gym_mirrors = 0;
  for (const SkinnedItem& it : build().skinned) gym_mirrors += it.model->source == "wall_mirror.glb";
  EXPECT_EQ(gym_mirrors, 1);
  EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace fd::render
