// Trigger callbacks through the engine, and UI presses.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/ui/ui.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

// Steps a small engine one frame at a time and checks which trigger callbacks reach a behaviour,
// then what button presses, slider values and direct moves of a falling body do. The fixture keeps
// one walker; each trigger test puts a spot at the origin, moves the walker in or out, and reads
// the spot's counters and the engine's trace. The trace is the second witness, and the only one
// left once a spot has been destroyed.
class Spot : public Behaviour {
 public:
  int enters = 0;
  int leaves = 0;
  bool destroy_self = false;
  std::string last;
  void on_trigger_enter(Collider& other) override {
    ++enters;
    last = other.object().name();
    // Runs last, after the name has been copied, because it destroys the object this callback
    // belongs to.
    if (destroy_self) engine().destroy(object());
  }
  void on_trigger_exit(Collider&) override { ++leaves; }
};

class Clicker : public Behaviour {
 public:
  // click stores -1 and pick stores its argument, so one list shows which handler ran and with
  // what.
  std::vector<int> got;
  void click() { got.push_back(-1); }
  void pick(int n) { got.push_back(n); }
  static void reflect(ClassBuilder<Clicker>& c) { c.method("click", &Clicker::click).method("pick", &Clicker::pick); }
};
FD_REGISTER_COMPONENT(Clicker)

class TriggerTest : public test::EngineTest {
 protected:
  Object* walker = nullptr;
  Spot& spot(const std::string& name, glm::vec3 at) {
    Object& o = e().create_object(name);
    o.set_position(at);
    auto& box = o.add_component<BoxCollider>();
    box.is_trigger = true;
    box.size = {2, 2, 2};
    return o.add_component<Spot>();
  }
  // The walker starts at x = -10, clear of the origin, and one frame runs before any spot exists.
  // Being kinematic, it moves only when a test sets its position.
  void SetUp() override {
    walker = &e().create_object("walker");
    walker->set_position({-10, 0, 0});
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
  // Still inside the box after 0.2, so enters must stay at 1.
  walk_to({0.2f, 0, 0});
  EXPECT_EQ(s.enters, 1);
  EXPECT_EQ(s.last, "walker");
  walk_to({10, 0, 0});
  EXPECT_EQ(s.leaves, 1);
  auto ev = e().trace().events_of("trigger");
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0]["by"], "walker");
}

TEST_F(TriggerTest, ATriggerDestroyedInItsOwnEnterReportsNothingMore) {
  auto& s = spot("spot", {0, 0, 0});
  s.destroy_self = true;
  // Taken while the object lives; afterwards the test reads this reference and the trace, not s.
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
  // Leaves while the spot is still hidden, so the walk after reactivation is a fresh entry.
  walk_to({10, 0, 0});
  s.object().set_active(true);
  walk_to({0, 0, 0});
  EXPECT_EQ(s.enters, 1);
}

TEST_F(TriggerTest, ButtonsHonourShownAndInteractableAndPassTheirArgument) {
  Object& target = e().create_object("handler");
  auto& clicker = target.add_component<Clicker>();
  Object& canvas = e().create_object("canvas");
  canvas.add_component<Canvas>();
  Object& bo = e().create_object("button", &canvas);
  auto& b = bo.add_component<Button>();
  UiBinding bind;
  bind.target = &target;
  bind.method = "pick";
  bind.arg = 7;
  bind.has_arg = true;
  b.onClick.push_back(bind);
  EXPECT_TRUE(e().ui().press(b));
  b.interactable = false;
  EXPECT_FALSE(e().ui().press(b));
  b.interactable = true;
  canvas.set_active(false);
  EXPECT_FALSE(e().ui().press(b));
  EXPECT_EQ(clicker.got, (std::vector<int>{7}));
  auto ev = e().trace().events_of("button");
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0]["handler"], "pick");
  EXPECT_EQ(ev[0]["arg"], 7);
}

TEST_F(TriggerTest, SlidersClampAndMarkupIsStrippedForReading) {
  Object& o = e().create_object("s");
  auto& sl = o.add_component<Slider>();
  sl.set_value(1.7f);
  EXPECT_FLOAT_EQ(sl.value(), 1.0f);
  sl.set_value(-3);
  EXPECT_FLOAT_EQ(sl.value(), 0.0f);
  // The value is already 0 here, so NaN must leave it there.
  sl.set_value(std::nanf(""));
  EXPECT_FLOAT_EQ(sl.value(), 0.0f);
  EXPECT_EQ(strip_markup("<size=20>45%</size>"), "45%");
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
  // If the body kept its simulated place, x would stay near 0. The bound of 19 on y leaves room
  // for one frame of falling from 20.
  EXPECT_NEAR(ball.position().x, 50.0f, 1e-3);
  EXPECT_GT(ball.position().y, 19.0f);
}

}  // namespace
}  // namespace fd
