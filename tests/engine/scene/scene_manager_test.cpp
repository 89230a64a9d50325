// Scene switching: synchronous and asynchronous loads, persistence, refusals.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "support/behaviours.hpp"

namespace fd {
namespace {

// Each builder makes one object with its own name, so a lookup by name tells which scene is
// loaded.
class SceneFlow : public test::RecorderTest {
 protected:
  // A load takes effect in a frame, so one is run here: each test starts with "in a" alive and one
  // "scene" event already in the trace.
  void SetUp() override {
    RecorderTest::SetUp();
    e().scenes().set_build({"a", "b"});
    e().scenes().add_scene("a", [](Engine& e) { e.create_object("in a"); });
    e().scenes().add_scene("b", [](Engine& e) { e.create_object("in b"); });
    e().scenes().load("a");
    e().frame();
  }
};

TEST_F(SceneFlow, SynchronousLoadHappensAtTheEndOfTheFrameThatAsked) {
  ASSERT_TRUE(e().scenes().load("b"));
  EXPECT_NE(e().find_object("in a"), nullptr);  // still the old scene within this frame
  e().frame();
  EXPECT_EQ(e().find_object("in a"), nullptr);
  EXPECT_NE(e().find_object("in b"), nullptr);
  // "b" is second in the list given to set_build, and indices count from 0.
  EXPECT_EQ(e().scenes().active_build_index(), 1);
  auto scenes = e().trace().events_of("scene");
  // The first event belongs to the load of "a" in SetUp, so this switch is scenes[1].
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["name"], "b");
  EXPECT_EQ(scenes[1]["index"], 1);
}

TEST_F(SceneFlow, LoadByBuildIndexReloadsTheActiveScene) {
  // The reloaded scene makes an object of the same name, so only the reference to the old one can
  // show that it was replaced.
  ObjRef first = e().find_object("in a");
  e().scenes().load(e().scenes().active_build_index());
  e().frame();
  EXPECT_FALSE(first);  // the old scene's object is gone
  EXPECT_NE(e().find_object("in a"), nullptr);
}

TEST_F(SceneFlow, SceneOutsideTheBuildIsRefusedWithOneLine) {
  EXPECT_FALSE(e().scenes().load("LevelHandler.scene"));
  e().frame();
  EXPECT_EQ(errors(), 1);
  EXPECT_EQ(e().log().count_containing("LevelHandler.scene"), 1);
  EXPECT_NE(e().find_object("in a"), nullptr);
  // The build holds two scenes, so 7 is past the last index; the error is counted without another
  // frame.
  EXPECT_FALSE(e().scenes().load(7));
  EXPECT_EQ(errors(), 2);
}

TEST_F(SceneFlow, PersistentObjectsAndTheirChildrenSurvive) {
  Object& keep = e().create_object("keep");
  Object& kid = e().create_object("kid", &keep);
  e().dont_destroy_on_load(kid);  // marks the root
  e().scenes().load("b");
  e().frame();
  EXPECT_NE(e().find_object("keep"), nullptr);
  EXPECT_NE(e().find_object("kid"), nullptr);
  EXPECT_EQ(e().find_object("in a"), nullptr);
}

TEST_F(SceneFlow, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  e().scenes().async_load_seconds = 0.5;
  auto op = e().scenes().load_async("b");
  op->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  // Half of the 0.5 s load has passed; the wide bounds leave room for the length of a frame.
  e().run_seconds(0.25);
  EXPECT_GT(op->progress(), 0.3f);
  EXPECT_LT(op->progress(), 0.6f);
  // Far longer than the load needs, so only the cleared flag still holds it back.
  e().run_seconds(2.0);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(e().find_object("in a"), nullptr);
  op->allowSceneActivation = true;
  e().frame();
  e().frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_NE(e().find_object("in b"), nullptr);
}

TEST_F(SceneFlow, AsyncLoadOfAMissingSceneFailsAtOnce) {
  auto op = e().scenes().load_async("nowhere");
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(errors(), 1);
}

TEST_F(SceneFlow, TimedCallsAndRoutinesOfTheOldSceneAreDropped) {
  Object* o = e().find_object("in a");
  auto& r = o->add_component<test::Recorder>();
  // Due after 1 s, so it would show in the 2 s run below if it outlived the scene.
  r.invoke("ring", 1.0f);
  r.start_routine(r.steps("step", 0.5f));
  e().scenes().load("b");
  e().frame();  // the old scene goes at the end of this frame
  calls.clear();
  e().run_seconds(2);
  EXPECT_EQ(calls, std::vector<std::string>{});
  EXPECT_EQ(e().scheduler().pending_count(e()), 0u);
}

}  // namespace
}  // namespace fd
