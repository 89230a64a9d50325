// The world props through real triggers: a body with a kinematic Rigidbody and a collider is
// moved into and out of each prop's trigger and a frame runs.
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/animation.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "kits/path/path_follower.hpp"
#include "support/engine_fixture.hpp"
#include "world/avoidtrafic.hpp"
#include "world/changetalk.hpp"
#include "world/dooranimscript.hpp"
#include "world/doorhandler.hpp"
#include "world/moveawaytrafic.hpp"
#include "world/playhorn.hpp"
#include "world/rotatetyre.hpp"
#include "world/tyrerotate.hpp"

namespace fd {
namespace {

using kits::PathFollower;

// Scene helpers shared by the tests. The returned references belong to the current engine, so none
// may be used after a test replaces `engine`.
class PropsTest : public test::EngineTest {
 protected:
  // Starts at x = -30, well clear of the triggers near the origin, so the first move() into one
  // counts as an entry. The body is kinematic so that set_position alone decides where it is, not
  // gravity or contacts.
  Object& mover(const std::string& name, const std::string& tag) {
    Object& o = e().create_object(name);
    o.set_tag(tag);
    o.set_position({-30, 0, 0});
    o.add_component<Rigidbody>().isKinematic = true;
    o.add_component<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    return o;
  }
  Object& trigger(const std::string& name, glm::vec3 at = {0, 0, 0}) {
    Object& o = e().create_object(name);
    o.set_position(at);
    auto& box = o.add_component<BoxCollider>();
    box.is_trigger = true;
    box.size = {2, 2, 2};
    return o;
  }
  // The path has two points so the follower has somewhere to go; the tests read only whether it is
  // paused. The car has no collider, so it can't set off a trigger itself.
  Object& traffic_car(const std::string& name) {
    Object& car = e().create_object(name);
    car.set_position({0, 0, 40});
    auto& path = car.add_component<PathFollower>();
    path.points = {{0, 0, 40}, {0, 0, 140}};
    return car;
  }
  // The object's name matters: avoidtrafic searches for "horn" when the player enters. `impact` is
  // the clip name expected later in the drained sounds.
  Object& shared_horn() {
    Object& h = e().create_object("horn");
    auto& src = h.add_component<AudioSource>();
    auto& p = h.add_component<playhorn>();
    p.impact = "carhorn";
    p.audio = &src;
    return h;
  }
  // Runs exactly one frame after the change, so a check right after this call sees the effect of
  // that one enter or leave.
  void move(Object& o, glm::vec3 p) {
    o.set_position(p);
    e().frame();
  }
  static std::string flag(const char* name, bool v) { return std::string(name) + "=" + (v ? "1" : "0"); }
};

// One row of the table: the prop, whether the body is tagged "Player", and the state text expected
// before the entry, while inside and after the leave.
struct PropCase {
  const char* prop;
  bool player;
  const char* before;
  const char* inside;
  const char* after;
};

// Builds one prop on `spot` and returns what a player would see of it.
std::function<std::string()> build_prop(PropsTest& t, Engine& e, Object& spot, const std::string& prop);

// Each prop is run with a "Player" and with a "Cat". Only dooranimscript gives the same result for
// both, since it doesn't look at the tag.
TEST_F(PropsTest, EachPropReactsToItsEnterAndLeave) {
  const PropCase cases[] = {
      {"doorhandler", true, "open=0", "open=1", "open=0"},
      {"doorhandler", false, "open=0", "open=0", "open=0"},
      {"dooranimscript", true, "door=1", "door=0", "door=1"},
      {"dooranimscript", false, "door=1", "door=0", "door=1"},
      {"moveawaytrafic", true, "paused=0 horns=0", "paused=1 horns=1", "paused=0 horns=1"},
      {"moveawaytrafic", false, "paused=0 horns=0", "paused=0 horns=0", "paused=0 horns=0"},
      {"avoidtrafic", true, "walk=1 paused=0 horns=0", "walk=0 paused=1 horns=1", "walk=1 paused=0 horns=1"},
      {"avoidtrafic", false, "walk=1 paused=0 horns=0", "walk=1 paused=0 horns=0", "walk=1 paused=0 horns=0"},
  };
  for (const PropCase& c : cases) {
    SCOPED_TRACE(std::string(c.prop) + (c.player ? " / Player" : " / not the player"));
    // A fresh engine for each row keeps play and error counts at zero and leaves no "horn" or
    // "door" of the previous row to be found by name.
    engine = std::make_unique<Engine>(test::quiet_config());
    Object& who = mover("walker", c.player ? "Player" : "Cat");
    Object& spot = trigger("spot");
    auto state = build_prop(*this, e(), spot, c.prop);
    // A frame before the first check lets start() run: avoidtrafic's `walk` is false until then,
    // and its row expects walk=1.
    e().frame();
    EXPECT_EQ(state(), c.before);
    move(who, {0, 0, 0});
    EXPECT_EQ(state(), c.inside);
    // Leaves on the far side. The horn count stays at 1 in the traffic rows because a leave
    // resumes the car without sounding anything.
    move(who, {30, 0, 0});
    EXPECT_EQ(state(), c.after);
    EXPECT_EQ(errors(), 0);
  }
}

// Picks the prop by name; a name that matches none of the tests below is built as avoidtrafic. The
// returned functions refer to objects held by the engine, not to locals, so they stay usable after
// this returns but not after the engine is replaced.
std::function<std::string()> build_prop(PropsTest&, Engine& e, Object& spot, const std::string& prop) {
  if (prop == "doorhandler") {
    Object& door = e.create_object("door");
    auto& anim = door.add_component<Animator>();
    spot.add_component<doorhandler>().dooranim = &anim;
    return [&anim] { return std::string("open=") + (anim.get_bool("OpenDoor") ? "1" : "0"); };
  }
  if (prop == "dooranimscript") {
    Object& door = e.create_object("door");
    spot.add_component<dooranimscript>().door = &door;
    return [&door] { return std::string("door=") + (door.active_self() ? "1" : "0"); };
  }
  Object& car = e.create_object("traficCar");
  car.set_position({0, 0, 40});
  auto& path = car.add_component<PathFollower>();
  path.points = {{0, 0, 40}, {0, 0, 140}};
  if (prop == "moveawaytrafic") {
    // moveawaytrafic is handed its audio source directly, so here the source sits on the car and
    // no object named "horn" is needed.
    auto& src = car.add_component<AudioSource>();
    auto& m = spot.add_component<moveawaytrafic>();
    m.traficCar = &car;
    m.hornsound = &src;
    return [&path, &src] {
      return std::string("paused=") + (path.paused() ? "1" : "0") +
             " horns=" + std::to_string(src.play_count());
    };
  }
  // Nothing links this horn to the prop: avoidtrafic finds it by name at the entry.
  Object& h = e.create_object("horn");
  auto& src = h.add_component<AudioSource>();
  auto& p = h.add_component<playhorn>();
  p.impact = "carhorn";
  p.audio = &src;
  auto& a = spot.add_component<avoidtrafic>();
  a.car = &car;
  return [&a, &path, &src] {
    return std::string("walk=") + (a.walk ? "1" : "0") + " paused=" + (path.paused() ? "1" : "0") +
           " horns=" + std::to_string(src.play_count());
  };
}

// The trigger keeps no count of who is inside, so the first exit shows the door whoever remains.
// The second body is a "Cat" because this prop accepts any collider.
TEST_F(PropsTest, ADoorTriggerShowsTheDoorWhenTheFirstOfTwoLeaves) {
  Object& a = mover("a", "Player");
  Object& b = mover("b", "Cat");
  Object& door = e().create_object("door");
  trigger("spot").add_component<dooranimscript>().door = &door;
  move(a, {0, 0, 0});
  move(b, {0.5f, 0, 0});
  EXPECT_FALSE(door.active_self());
  move(a, {30, 0, 0});
  EXPECT_TRUE(door.active_self());  // b is still inside
}

// Entries aren't counted either: each player entry pauses and sounds the horn again, and the first
// leave resumes the car while b is still at x = 0.3.
TEST_F(PropsTest, TwoEntriesWithoutALeaveRestartTheHornAndOneLeaveResumes) {
  e().audio().set_backend_attached(true);  // keep the plays to look at them
  Object& a = mover("a", "Player");
  Object& b = mover("b", "Player");
  Object& car = traffic_car("traficCar");
  auto& src = car.add_component<AudioSource>();
  auto& m = trigger("spot").add_component<moveawaytrafic>();
  m.traficCar = &car;
  m.hornsound = &src;
  move(a, {0, 0, 0});
  move(b, {0.3f, 0, 0});
  auto* path = car.get_component<PathFollower>();
  EXPECT_TRUE(path->paused());
  EXPECT_EQ(src.play_count(), 2);
  move(a, {30, 0, 0});
  EXPECT_FALSE(path->paused());
  // The horn plays from its start each time: two plays, not two one-shots.
  auto sounds = e().audio().drain();
  // An assertion rather than an expectation, since the next line indexes the list.
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_FALSE(sounds[0].one_shot);
}

TEST_F(PropsTest, EveryTrafficCarSoundsTheOneHornFoundByName) {
  e().audio().set_backend_attached(true);
  Object& player = mover("player1", "Player");
  Object& horn = shared_horn();
  // Half volume makes the scaling visible: 0.5 * 0.7 gives the 0.35 expected of each sound below.
  horn.get_component<AudioSource>()->volume = 0.5f;
  std::vector<Object*> own_horns;
  std::vector<avoidtrafic*> stops;
  for (int i = 0; i < 2; ++i) {
    Object& car = traffic_car("car" + std::to_string(i));
    Object& own = e().create_object("ownhorn" + std::to_string(i));
    auto& own_src = own.add_component<AudioSource>();
    auto& own_p = own.add_component<playhorn>();
    own_p.audio = &own_src;
    own_p.impact = "ownhorn";
    own_horns.push_back(&own);
    // The stops are 10 apart, so at x = 10 the player has left the first one and each stop is
    // entered once: two plays in all.
    auto& a = trigger("stop" + std::to_string(i), {i * 10.0f, 0, 0}).add_component<avoidtrafic>();
    a.car = &car;
    a.horn = &own;  // set in the scene; replaced by the search
    stops.push_back(&a);
  }
  move(player, {0, 0, 0});
  move(player, {10, 0, 0});
  EXPECT_EQ(stops[0]->horn.get(), &horn);
  EXPECT_EQ(stops[1]->horn.get(), &horn);
  EXPECT_EQ(horn.get_component<AudioSource>()->play_count(), 2);
  // The preset horns stay silent because the entry overwrites `horn` before anything is played.
  for (Object* o : own_horns) EXPECT_EQ(o->get_component<AudioSource>()->play_count(), 0);
  // One-shots at 0.7 of the source's volume that overlap rather than cut each other off.
  auto sounds = e().audio().drain();
  ASSERT_EQ(sounds.size(), 2u);
  for (auto& s : sounds) {
    EXPECT_TRUE(s.one_shot);
    EXPECT_EQ(s.clip, "carhorn");
    EXPECT_FLOAT_EQ(s.volume, 0.35f);
  }
}

// A missing horn is only logged; on_trigger_enter goes on to stop1(), so both `walk` and the
// follower change. One entry gives one error line.
TEST_F(PropsTest, WithoutAHornTheCarStillStopsAndOneErrorIsLogged) {
  Object& player = mover("player1", "Player");
  Object& car = traffic_car("car");
  auto& a = trigger("stop").add_component<avoidtrafic>();
  a.car = &car;
  move(player, {0, 0, 0});
  EXPECT_FALSE(a.walk);
  EXPECT_TRUE(car.get_component<PathFollower>()->paused());
  EXPECT_EQ(errors(), 1);
}

TEST_F(PropsTest, WheelsOfAWaitingCarStopAndTurnAgainFromTheNextFrameAfterItGoes) {
  Object& player = mover("player1", "Player");
  shared_horn();
  Object& car = traffic_car("car");
  // The stop's trigger rides on the car; the wheel's `mycar` is the object with the avoidtrafic.
  Object& stop = trigger("stop");
  auto& a = stop.add_component<avoidtrafic>();
  a.car = &car;
  Object& wheel = e().create_object("wheel", &car);
  wheel.add_component<rotatetyre>().mycar = &stop;
  // This first frame already turns the wheel by 10 degrees, the 1 in the sum below.
  e().frame();
  // The angle of a quaternion doesn't count whole turns, which is enough here as the totals stay
  // at 60 degrees or less.
  auto turned = [&] { return glm::degrees(glm::angle(wheel.local_rotation())); };
  // 10 degrees a frame whatever the frame time.
  e().time().set_time_scale(0.1f);
  e().run_frames(3);
  EXPECT_NEAR(turned(), 40.0f, 1e-3f);  // 1 + 3 frames
  e().time().set_time_scale(1.0f);
  move(player, {0, 0, 0});
  // Measured after the entry's frame instead of assumed to be 40, so the test doesn't depend on
  // whether the wheel still turned in that frame.
  const float stopped = turned();
  e().run_frames(5);
  EXPECT_NEAR(turned(), stopped, 1e-4f);
  move(player, {30, 0, 0});
  // The one frame inside move() both delivers the leave and turns the wheel by a single step.
  EXPECT_NEAR(turned(), stopped + 10.0f, 1e-3f);
}

// Ten frames but one error: the missing component is reported once, not every frame. The rotation
// can be compared exactly because it is never written.
TEST_F(PropsTest, AWheelWhoseCarHasNoAvoidtraficStaysStillWithOneError) {
  Object& car = e().create_object("car");
  Object& wheel = e().create_object("wheel", &car);
  wheel.add_component<rotatetyre>().mycar = &car;
  e().run_frames(10);
  EXPECT_EQ(wheel.local_rotation(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(errors(), 1);
}

TEST_F(PropsTest, TyrerotateTurnsInGameTimeAndResetsToItsStartPose) {
  Object& wheel = e().create_object("wheel");
  // A start pose other than identity shows that the turn is applied on top of it and that the
  // reset returns to it, not to zero.
  const glm::quat start = quat_from_euler({0, 30, 0});
  wheel.set_local_rotation(start);
  auto& t = wheel.add_component<tyrerotate>();
  t.rotationSpeed = 360.0f;
  e().run_frames(15);  // a quarter second: a quarter turn about its own x axis
  const glm::quat quarter = start * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1 instead of the components.
  EXPECT_NEAR(std::abs(glm::dot(wheel.local_rotation(), quarter)), 1.0f, 1e-4f);
  t.ResetRotation();
  EXPECT_EQ(wheel.local_rotation(), start);
  e().time().set_time_scale(0.1f);  // paused game: ten times slower
  e().run_frames(15);
  // 360 degrees a second * 0.25 s * 0.1 = 9 degrees.
  const glm::quat slow = start * glm::angleAxis(glm::radians(9.0f), glm::vec3(1, 0, 0));
  EXPECT_NEAR(std::abs(glm::dot(wheel.local_rotation(), slow)), 1.0f, 1e-5f);
}

// Scene files refer to components and their methods by these strings, so renaming a class or
// dropping its registration must fail here.
TEST_F(PropsTest, PropsAreRegisteredForSceneFiles) {
  for (const char* name : {"doorhandler", "dooranimscript", "moveawaytrafic", "avoidtrafic", "playhorn",
                           "tyrerotate", "rotatetyre", "changetalk", "PlayerCamerascript", "CameraFollow"})
    EXPECT_NE(e().registry().find(name), nullptr) << name;
  const ClassInfo* a = e().registry().find("avoidtrafic");
  // Stops the test here on a null, because `a` is dereferenced next.
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a->find_method("stop1"), nullptr);
  EXPECT_NE(a->find_method("play1"), nullptr);
  EXPECT_NE(e().registry().find("playhorn")->find_method("playhorn1"), nullptr);
  EXPECT_NE(e().registry().find("tyrerotate")->find_method("ResetRotation"), nullptr);
}

}  // namespace
}  // namespace fd
