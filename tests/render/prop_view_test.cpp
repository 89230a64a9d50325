// What the view draws of a prop: its model's parts at the object's place while the object is
// shown, nothing while it is hidden, and a stand-in box (with one logged error) while the
// model is missing.
#include <gtest/gtest.h>

#include "engine/anim/prop_model.hpp"
#include "engine/assets/asset_library.hpp"
#include "render/scene_view.hpp"
#include "support/engine_fixture.hpp"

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

}  // namespace
}  // namespace fd::render
