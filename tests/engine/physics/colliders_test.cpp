// Trigger callbacks through the engine; bodies moved by code.
#include "engine/physics/colliders.hpp"

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "support/behaviours.hpp"

namespace fd {
namespace {

class TriggerTest : public test::RecorderTest {
 protected:
  Object* walker = nullptr;
  // The recorder shares its object with the trigger box, so the counts a test reads from it belong
  // to this spot alone.
  test::Recorder& spot(const std::string& name, glm::vec3 at) {
    test::Recorder& r = make(name);
    r.object().set_position(at);
    auto& box = r.object().add_component<BoxCollider>();
    box.is_trigger = true;
    box.size = {2, 2, 2};
    return r;
  }
  void SetUp() override {
    RecorderTest::SetUp();
    walker = &e().create_object("walker");
    walker->set_position({-10, 0, 0});
    // Kinematic, so walk_to decides where the walker is and gravity does not move it between
    // frames.
    walker->add_component<Rigidbody>().isKinematic = true;
    walker->add_component<CapsuleCollider>();
    e().frame();
  }
  void walk_to(glm::vec3 p) {
    walker->set_position(p);
    e().frame();
  }
};

TEST_F(TriggerTest, EnterOnceStayQuietLeaveOnce) {
  auto& s = spot("spot", {0, 0, 0});
  walk_to({0, 0, 0});
  // A small step within the box must not count as a second enter.
  walk_to({0.2f, 0, 0});
  EXPECT_EQ(s.enters, 1);
  EXPECT_EQ(s.last_entered, "walker");
  walk_to({10, 0, 0});
  EXPECT_EQ(s.leaves, 1);
  auto ev = e().trace().events_of("trigger");
  // One enter and one leave give a single trace entry, so the leave adds none.
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0]["by"], "walker");
}

TEST_F(TriggerTest, ATriggerDestroyedInItsOwnEnterReportsNothingMore) {
  auto& s = spot("spot", {0, 0, 0});
  s.destroy_on_enter = true;
  // Taken before the walk because s goes away with its object; the later checks use this reference
  // and the trace.
  ObjRef gone = &s.object();
  walk_to({0, 0, 0});
  EXPECT_FALSE(gone);
  walk_to({10, 0, 0});
  walk_to({0, 0, 0});
  EXPECT_EQ(e().trace().events_of("trigger").size(), 1u);
}

TEST_F(TriggerTest, HiddenSpotsDoNotReport) {
  auto& s = spot("spot", {0, 0, 0});
  s.object().set_active(false);
  walk_to({0, 0, 0});
  EXPECT_EQ(s.enters, 0);
  // Walks out before the spot is shown again, so the one enter comes from walking in, not from
  // activation.
  walk_to({10, 0, 0});
  s.object().set_active(true);
  walk_to({0, 0, 0});
  EXPECT_EQ(s.enters, 1);
}

}  // namespace
}  // namespace fd

namespace fd {
namespace {

TEST(DynamicBodies, MovingOneByCodeTeleportsIt) {
  Engine e(test::quiet_config());
  Object& ball = e.create_object("ball");
  ball.set_position({0, 10, 0});
  ball.add_component<Rigidbody>();
  ball.add_component<SphereCollider>();
  e.run_frames(10);
  EXPECT_LT(ball.position().y, 10.0f);  // falling
  ball.set_position({50, 20, 0});
  e.frame();
  EXPECT_NEAR(ball.position().x, 50.0f, 1e-3);
  // Gravity still acts during that frame, so y gets a loose bound while x must match closely.
  EXPECT_GT(ball.position().y, 19.0f);
}

}  // namespace
}  // namespace fd
