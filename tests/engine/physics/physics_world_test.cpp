/*
 * Drives a PhysicsWorld directly through body ids, with no engine or components around it. The
 * small builders fill a BodyDesc, the world turns it into an id, and the fixture's step() advances
 * the world once and hands back the trigger events of that step. Changes made between steps show
 * up as events in the next one, so the tests alternate a change with a step and compare the whole
 * list, which also catches extra or misordered events. Tables of named cases run the same scenario
 * over different shapes, motions and ways of dropping a body.
 */
#include "engine/physics/physics_world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace fd::phys {
namespace {

// Sixty steps make one simulated second, so the loops of 30, 240 and 360 steps below stand for
// 0.5, 4 and 6 seconds.
constexpr float kDt = 1.0f / 60.0f;

// Takes half extents: glm::vec3(1) at the origin spans -1 to 1 on each axis. A box is static and
// solid unless told otherwise, which makes the short form a wall or floor.
BodyDesc box(glm::vec3 pos, glm::vec3 half, Motion motion = Motion::Static, bool trigger = false) {
  BodyDesc d;
  d.shape.kind = ShapeKind::Box;
  d.shape.half_extents = half;
  d.position = pos;
  d.motion = motion;
  d.trigger = trigger;
  return d;
}

// Kinematic by default, unlike box(), because spheres and capsules mostly play the moving body
// here. A pair of static bodies would report nothing.
BodyDesc sphere(glm::vec3 pos, float radius, Motion motion = Motion::Kinematic, bool trigger = false) {
  BodyDesc d;
  d.shape.kind = ShapeKind::Sphere;
  d.shape.radius = radius;
  d.position = pos;
  d.motion = motion;
  d.trigger = trigger;
  return d;
}

BodyDesc capsule(glm::vec3 pos, float radius, float height, Motion motion = Motion::Kinematic,
                 bool trigger = false) {
  BodyDesc d;
  d.shape.kind = ShapeKind::Capsule;
  d.shape.radius = radius;
  d.shape.height = height;
  d.position = pos;
  d.motion = motion;
  d.trigger = trigger;
  return d;
}

// Holds the fields of a TriggerEvent with memberwise equality, so a step's events can be compared
// as one vector.
struct Ev {
  BodyId trigger, other;
  bool entered;
  bool operator==(const Ev&) const = default;
};

// Lets a failed comparison show readable events such as "enter(0:1, 2:1)". The generation is
// printed too, since two ids may share a slot index and differ only there.
std::ostream& operator<<(std::ostream& os, const Ev& e) {
  return os << (e.entered ? "enter(" : "leave(") << e.trigger.index << ":" << e.trigger.gen << ", "
            << e.other.index << ":" << e.other.gen << ")";
}

class PhysicsWorldTest : public ::testing::Test {
 protected:
  // Copies the events out, so a result stays usable after the next step. The tests count on
  // events() covering the latest step only: a silent step must give an empty list.
  std::vector<Ev> step(float dt = kDt) {
    world.step(dt);
    std::vector<Ev> out;
    for (const TriggerEvent& e : world.events()) out.push_back({e.trigger, e.other, e.entered});
    return out;
  }
  // Also resets the rotation to identity (glm takes w first), so a body added with a turn would
  // lose it here.
  void move(BodyId id, glm::vec3 p) { world.set_pose(id, p, glm::quat(1, 0, 0, 0)); }

  PhysicsWorld world;
};

// ---------------------------------------------------------------------------------------------
// Enter, stay, leave for the kinds of pairs that report.

struct PairCase {
  std::string name;
  BodyDesc still;              // stays at the origin
  BodyDesc mover;              // walks in from x = -6 and out to x = +6
  bool still_is_trigger_side;  // events are (still, mover), else (mover, still)
};
// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class TriggerPairs : public PhysicsWorldTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairs, EnterOnceStaySilentLeaveOnce) {
  const PairCase& c = GetParam();
  const BodyId still = world.add(c.still);
  BodyDesc md = c.mover;
  // Overrides the position in the table, which is why the mover cases leave it as {}. At x = -6
  // the shapes are more than 4 units apart.
  md.position = {-6, 0, 0};
  const BodyId mover = world.add(md);

  // One event per pair, also when both are triggers: the collider layer tells both sides.
  auto expected = [&](bool entered) {
    // A list of exactly one event, so a pair reported from both sides fails the comparison as
    // well.
    return std::vector<Ev>{c.still_is_trigger_side ? Ev{still, mover, entered} : Ev{mover, still, entered}};
  };

  EXPECT_TRUE(step().empty());
  move(mover, {0, 0, 0});
  EXPECT_EQ(step(), expected(true));
  EXPECT_TRUE(step().empty());
  move(mover, {0.3f, 0, 0});  // still inside
  EXPECT_TRUE(step().empty());
  // Leaves in a single jump. The dynamic sphere also falls between moves, but by a few centimetres
  // at most over these steps, so gravity does not take it out of the box early.
  move(mover, {6, 0, 0});
  EXPECT_EQ(step(), expected(false));
  EXPECT_TRUE(step().empty());
}

// The last argument turns the case name into the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerPairs,
    ::testing::Values(
        PairCase{"KinematicCapsuleIntoStaticTrigger", box({0, 0, 0}, glm::vec3(1), Motion::Static, true),
                 capsule({}, 0.4f, 1.8f), true},
        PairCase{"KinematicTriggerIntoStaticWall", box({0, 0, 0}, glm::vec3(1)),
                 sphere({}, 0.5f, Motion::Kinematic, true), false},
        // Both triggers: the static zone is the trigger side.
        PairCase{"KinematicTriggerIntoStaticTrigger", box({0, 0, 0}, glm::vec3(1), Motion::Static, true),
                 sphere({}, 0.5f, Motion::Kinematic, true), true},
        PairCase{"KinematicBoxIntoKinematicTrigger", sphere({0, 0, 0}, 1.0f, Motion::Kinematic, true),
                 box({}, glm::vec3(0.5f), Motion::Kinematic), true},
        PairCase{"DynamicSphereIntoKinematicTrigger", box({0, 0, 0}, glm::vec3(1), Motion::Kinematic, true),
                 sphere({}, 0.5f, Motion::Dynamic), true},
        // Both moving triggers: the lower id, found from both sides, reported once.
        PairCase{"KinematicTriggerIntoKinematicTrigger", sphere({0, 0, 0}, 1.0f, Motion::Kinematic, true),
                 sphere({}, 0.5f, Motion::Kinematic, true), true}),
    [](const auto& tc) { return tc.param.name; });

TEST_F(PhysicsWorldTest, NonTriggerPairsAndStaticPairsNeverReport) {
  // Two static bodies overlapping, trigger or not.
  world.add(box({0, 0, 0}, glm::vec3(1), Motion::Static, true));
  // The three static boxes lie at most 1 apart in x and are 2 wide, so they overlap one another:
  // trigger with trigger and trigger with solid.
  world.add(box({0.5f, 0, 0}, glm::vec3(1), Motion::Static, true));
  world.add(box({-0.5f, 0, 0}, glm::vec3(1), Motion::Static, false));
  // A moving solid inside a static solid: no trigger on either side.
  world.add(sphere({0, 3, 0}, 0.5f));
  // Spans y from 2 to 4, above the triggers' top at y = 1, so neither this box nor the sphere
  // inside it touches a trigger.
  world.add(box({0, 3, 0}, glm::vec3(1)));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(step().empty());
}

TEST_F(PhysicsWorldTest, StaticBodyMadeKinematicStartsReporting) {
  const BodyId trig = world.add(box({0, 0, 0}, glm::vec3(1), Motion::Static, true));
  // Spans x from 0 to 1, inside the trigger from the start. Nothing moves in this test, so the
  // change of motion alone must switch the pair on and off.
  const BodyId solid = world.add(box({0.5f, 0, 0}, glm::vec3(0.5f)));
  EXPECT_TRUE(step().empty());
  world.set_motion(solid, Motion::Kinematic);
  EXPECT_EQ(world.motion(solid), Motion::Kinematic);
  EXPECT_EQ(step(), (std::vector<Ev>{{trig, solid, true}}));
  // Back to static: the pair no longer counts and leaves.
  world.set_motion(solid, Motion::Static);
  EXPECT_EQ(step(), (std::vector<Ev>{{trig, solid, false}}));
}

TEST_F(PhysicsWorldTest, EventsComeSortedByTriggerThenOther) {
  // Movers first, so their ids are lower than the triggers' and the per-mover query order
  // (mover by mover) differs from the sorted order.
  const BodyId m0 = world.add(sphere({-20, 0, 0}, 0.3f));
  const BodyId m1 = world.add(sphere({-20, 5, 0}, 0.3f));
  const BodyId t0 = world.add(box({0, 0, 0}, glm::vec3(2), Motion::Static, true));
  const BodyId t1 = world.add(box({0.5f, 0, 0}, glm::vec3(2), Motion::Static, true));
  EXPECT_TRUE(step().empty());
  // Moved in the reverse order of their ids, so the order of the calls cannot produce the sorted
  // result either.
  move(m1, {0, 0, 0});
  move(m0, {0.2f, 0, 0});
  // The triggers span x from -2 to 2 and from -1.5 to 2.5, so both movers are inside both: four
  // events. The movers overlap each other too, but as two solids they add nothing.
  EXPECT_EQ(step(), (std::vector<Ev>{{t0, m0, true}, {t0, m1, true}, {t1, m0, true}, {t1, m1, true}}));
  move(m0, {-20, 0, 0});
  move(m1, {-20, 5, 0});
  EXPECT_EQ(step(), (std::vector<Ev>{{t0, m0, false}, {t0, m1, false}, {t1, m0, false}, {t1, m1, false}}));
}

// ---------------------------------------------------------------------------------------------
// Exact shapes: bounding boxes overlapping is not enough.

struct ShapeCase {
  std::string name;
  BodyDesc trigger;
  BodyDesc mover;
  bool overlaps;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ExactShapes : public PhysicsWorldTest, public ::testing::WithParamInterface<ShapeCase> {};

// The bodies are added in their final places, so an overlap must be found on the first step
// without a move. The second step checks that a hit is not repeated and a miss does not turn up
// late.
TEST_P(ExactShapes, OnlyTouchingShapesEnter) {
  const ShapeCase& c = GetParam();
  const BodyId trig = world.add(c.trigger);
  const BodyId mover = world.add(c.mover);
  std::vector<Ev> expected;
  if (c.overlaps) expected.push_back({trig, mover, true});
  EXPECT_EQ(step(), expected);
  EXPECT_TRUE(step().empty());
}

// Turned this way, a box of half extent 1 reaches 1.414 along x, while its faces stay 1 from the
// centre along the diagonals. A capsule at (1.2, 1.2) is 1.697 out, 0.697 from the face, so radius
// 0.3 misses. At (0.9, 0.9) the gap is 0.273 and it touches.
const glm::quat kYaw45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));

BodyDesc rotated(BodyDesc d, glm::quat q) {
  d.rotation = q;
  return d;
}
// Scale applies to the offset as well as the extents: half extent 0.5 and center x = 2 under scale
// 2 give a box from x = 3 to 5. Hence the sphere at 4 is inside and the one at the origin is not.
BodyDesc scaled(BodyDesc d, glm::vec3 s, glm::vec3 center = glm::vec3(0)) {
  d.scale = s;
  d.shape.center = center;
  return d;
}

// For the corner cases, measure from (1, 1): a centre at 1.45 is 0.636 away, beyond radius 0.5,
// while one at 1.3 is 0.424 away and touches. Straight off the face, 1.45 is only 0.45 away.
INSTANTIATE_TEST_SUITE_P(
    Physics, ExactShapes,
    ::testing::Values(
        // The sphere's box overlaps the trigger's corner, the sphere itself does not.
        ShapeCase{"SphereOffBoxCorner", box({}, glm::vec3(1), Motion::Static, true),
                  sphere({1.45f, 1.45f, 0}, 0.5f), false},
        ShapeCase{"SphereOnBoxCorner", box({}, glm::vec3(1), Motion::Static, true),
                  sphere({1.3f, 1.3f, 0}, 0.5f), true},
        ShapeCase{"SphereOnBoxFace", box({}, glm::vec3(1), Motion::Static, true), sphere({1.45f, 0, 0}, 0.5f),
                  true},
        // A box turned 45 degrees has a much larger bounding box than itself.
        ShapeCase{"CapsuleBesideTurnedBox", rotated(box({}, glm::vec3(1), Motion::Static, true), kYaw45),
                  capsule({1.2f, 0, 1.2f}, 0.3f, 2.0f), false},
        ShapeCase{"CapsuleTouchingTurnedBox", rotated(box({}, glm::vec3(1), Motion::Static, true), kYaw45),
                  capsule({0.9f, 0, 0.9f}, 0.3f, 2.0f), true},
        // The object's scale stretches the shape, and its offset too.
        ShapeCase{"ScaledBoxReachesFar", scaled(box({}, glm::vec3(0.5f), Motion::Static, true), {4, 1, 1}),
                  sphere({2.2f, 0, 0}, 0.3f), true},
        ShapeCase{"UnscaledBoxDoesNot", box({}, glm::vec3(0.5f), Motion::Static, true),
                  sphere({2.2f, 0, 0}, 0.3f), false},
        ShapeCase{"OffsetScaledWithObject",
                  scaled(box({}, glm::vec3(0.5f), Motion::Static, true), {2, 2, 2}, {2, 0, 0}),
                  sphere({4, 0, 0}, 0.3f), true},
        ShapeCase{"OffsetLeavesOrigin",
                  scaled(box({}, glm::vec3(0.5f), Motion::Static, true), {2, 2, 2}, {2, 0, 0}),
                  sphere({0, 0, 0}, 0.3f), false}),
    [](const auto& tc) { return tc.param.name; });

TEST_F(PhysicsWorldTest, SpherePassingTheCornerGivesNothing) {
  world.add(box({}, glm::vec3(1), Motion::Static, true));
  // A path whose every point has the sphere's bounds over the trigger's corner region but
  // keeps the sphere more than 0.1 away from the box.
  const BodyId s = world.add(sphere({1.45f, 1.45f, -4}, 0.5f));
  // Steps of 0.25 are exact in binary, so the loop reaches z = 4 itself. From z = -1 to 1 the
  // sphere runs beside the box's edge at distance 0.636; further out the gap grows.
  for (float z = -4; z <= 4; z += 0.25f) {
    move(s, {1.45f, 1.45f, z});
    EXPECT_TRUE(step().empty()) << "z=" << z;
  }
}

// ---------------------------------------------------------------------------------------------
// Removing or disabling drops the pair without a leave.

struct DropCase {
  std::string name;
  bool drop_trigger;  // else the other body
  bool remove;        // else disable
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DroppingPairs : public PhysicsWorldTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DroppingPairs, NoLeaveAndNoEnterUntilBack) {
  const DropCase& c = GetParam();
  const BodyId trig = world.add(box({}, glm::vec3(1), Motion::Static, true));
  const BodyId other = world.add(capsule({0, 0, 0}, 0.4f, 1.8f));
  // The rest only means something once the pair is inside, so a missing enter ends the test here.
  ASSERT_EQ(step(), (std::vector<Ev>{{trig, other, true}}));

  const BodyId dropped = c.drop_trigger ? trig : other;
  if (c.remove)
    world.remove(dropped);
  else
    world.set_enabled(dropped, false);
  // Holds for both kinds of drop: a removed id reads as not enabled instead of failing.
  EXPECT_FALSE(world.enabled(dropped));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(step().empty());
  // A removed id cannot be brought back, so only the disabled cases go on to the return.
  if (c.remove) {
    EXPECT_FALSE(world.valid(dropped));
    return;
  }
  // Neither body has moved, yet a new enter is due: disabling forgot the pair, so the overlap
  // counts as a fresh one.
  world.set_enabled(dropped, true);
  EXPECT_EQ(step(), (std::vector<Ev>{{trig, other, true}}));
}

INSTANTIATE_TEST_SUITE_P(Physics, DroppingPairs,
                         ::testing::Values(DropCase{"RemoveTrigger", true, true},
                                           DropCase{"RemoveOther", false, true},
                                           DropCase{"DisableTrigger", true, false},
                                           DropCase{"DisableOther", false, false}),
                         [](const auto& tc) { return tc.param.name; });

TEST_F(PhysicsWorldTest, DisabledBodiesDoNotCollideOrBlockRays) {
  const BodyId wall = world.add(box({5, 0, 0}, glm::vec3(0.5f, 5, 5)));
  world.set_enabled(wall, false);
  // No step runs in this test, so both queries must see the change of set_enabled at once. The
  // wall's near face at x = 4.5 lies well within their path.
  EXPECT_FALSE(world.raycast({0, 0, 0}, {10, 0, 0}));
  EXPECT_FALSE(world.sweep_capsule(0.4f, 1.8f, {0, 0, 0}, {10, 0, 0}));
  world.set_enabled(wall, true);
  EXPECT_TRUE(world.raycast({0, 0, 0}, {10, 0, 0}));
}

// ---------------------------------------------------------------------------------------------
// Ids.

TEST_F(PhysicsWorldTest, StaleAndEmptyIdsAreHarmless) {
  BodyDesc d = sphere({1, 2, 3}, 0.5f, Motion::Dynamic);
  // Not zero, so that it can be told apart from the 0 that user() gives for an id it does not
  // know.
  d.user = 77;
  const BodyId old = world.add(d);
  EXPECT_TRUE(world.valid(old));
  EXPECT_EQ(world.user(old), 77u);
  world.remove(old);
  world.remove(old);  // twice is fine
  EXPECT_EQ(world.body_count(), 0u);

  // The slot is reused under a new generation; the old id must not reach the new body.
  BodyDesc n = box({9, 9, 9}, glm::vec3(1), Motion::Kinematic);
  n.user = 5;
  const BodyId fresh = world.add(n);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(world.body_count(), 1u);

  const BodyId out_of_range{1000, 1};
  // Three ways to be invalid: a stale generation on a slot in use, a default id, and an index far
  // past the one slot used so far.
  for (const BodyId id : {old, BodyId{}, out_of_range}) {
    EXPECT_FALSE(world.valid(id));
    EXPECT_FALSE(world.enabled(id));
    EXPECT_EQ(world.user(id), 0u);
    EXPECT_EQ(world.position(id), glm::vec3(0));
    EXPECT_EQ(world.linear_velocity(id), glm::vec3(0));
    // From here on the calls would change a body if the id reached one. The checks after the loop
    // compare the fresh body, which shares the stale id's slot, with the values it was added with.
    world.set_pose(id, {1, 1, 1}, glm::quat(1, 0, 0, 0));
    world.set_enabled(id, false);
    world.set_motion(id, Motion::Dynamic);
    world.set_linear_velocity(id, {1, 0, 0});
    world.set_angular_velocity(id, {1, 0, 0});
    world.remove(id);
  }
  EXPECT_TRUE(world.valid(fresh));
  EXPECT_TRUE(world.enabled(fresh));
  EXPECT_EQ(world.user(fresh), 5u);
  EXPECT_EQ(world.position(fresh), glm::vec3(9));
  EXPECT_EQ(world.motion(fresh), Motion::Kinematic);
  EXPECT_EQ(world.body_count(), 1u);
  // Checks nothing by value; the world must still be able to step after the ignored calls.
  step();
}

TEST_F(PhysicsWorldTest, NonFiniteInputIsIgnored) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const BodyId b = world.add(sphere({1, 2, 3}, 0.5f, Motion::Dynamic));
  world.set_pose(b, {nan, 0, 0}, glm::quat(1, 0, 0, 0));
  world.set_linear_velocity(b, {0, nan, 0});
  world.step(nan);
  // Compared exactly: the body is dynamic, so a step that had run would have pulled it down, and a
  // pose that had been taken would show in x.
  EXPECT_EQ(world.position(b), glm::vec3(1, 2, 3));
  EXPECT_FALSE(world.raycast({nan, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}));  // zero length
  // An ordinary step follows because a NaN velocity stored earlier would reach the position only
  // now.
  step();
  const glm::vec3 p = world.position(b);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

// ---------------------------------------------------------------------------------------------
// Dynamics.

TEST_F(PhysicsWorldTest, DynamicSphereFallsThroughTriggerAndRestsOnFloor) {
  world.add(box({0, -0.5f, 0}, {10, 0.5f, 10}));  // top face at y = 0
  // Spans y from 2.75 to 3.25. The ball of radius 0.5 touches it once its centre has fallen 2.25,
  // after about 0.68 seconds, so both events come in the second loop, not in the first 30 steps.
  const BodyId zone = world.add(box({0, 3, 0}, {2, 0.25f, 2}, Motion::Static, true));
  const BodyId ball = world.add(sphere({0, 6, 0}, 0.5f, Motion::Dynamic));

  std::vector<Ev> seen;
  for (int i = 0; i < 30; ++i)
    for (const Ev& e : step()) seen.push_back(e);
  // Half a second of free fall: about 1.2 m.
  EXPECT_NEAR(world.position(ball).y, 6.0f - 0.5f * 9.81f * 0.25f, 0.15f);
  // Half a second at 9.81 gives about -4.9, so the bound leaves room for the integrator and
  // damping.
  EXPECT_LT(world.linear_velocity(ball).y, -4.0f);

  // Reaching the floor takes about 1.06 seconds from the start, which leaves more than three
  // seconds to settle.
  for (int i = 0; i < 240; ++i)
    for (const Ev& e : step()) seen.push_back(e);
  // Gathered over the whole run: one enter and one leave, with no repeats while the ball passes
  // through.
  EXPECT_EQ(seen, (std::vector<Ev>{{zone, ball, true}, {zone, ball, false}}));
  EXPECT_NEAR(world.position(ball).y, 0.5f, 0.05f);
  EXPECT_LT(glm::length(world.linear_velocity(ball)), 0.1f);
}

// A body at rest falls asleep; taking its floor away must wake it.
enum class FloorGoes { Removed, Disabled, MovedAway, MadeKinematicAndMoved };

class FloorTakenAway : public PhysicsWorldTest, public ::testing::WithParamInterface<FloorGoes> {};

TEST_P(FloorTakenAway, RestingBodyFalls) {
  const BodyId floor = world.add(box({0, -0.5f, 0}, {2, 0.5f, 2}));
  // Starts 0.1 above its resting height of 0.5, so it settles quickly.
  const BodyId ball = world.add(sphere({0, 0.6f, 0}, 0.5f, Motion::Dynamic));
  for (int i = 0; i < 360; ++i) step();  // long enough to go to sleep
  ASSERT_NEAR(world.position(ball).y, 0.5f, 0.05f);
  switch (GetParam()) {
    case FloorGoes::Removed: world.remove(floor); break;
    case FloorGoes::Disabled: world.set_enabled(floor, false); break;
    case FloorGoes::MovedAway: move(floor, {50, -0.5f, 0}); break;
    // Ends like MovedAway, but the floor is no longer static when it moves, so the ball must wake
    // on that path too.
    case FloorGoes::MadeKinematicAndMoved:
      world.set_motion(floor, Motion::Kinematic);
      move(floor, {50, -0.5f, 0});
      break;
  }
  // Half a second of free fall is about 1.2, which takes the ball from 0.5 to about -0.7. A ball
  // still asleep would stay at 0.5.
  for (int i = 0; i < 30; ++i) step();
  EXPECT_LT(world.position(ball).y, 0.0f);
}

// Without a name function the cases are numbered from 0 in the order listed here.
INSTANTIATE_TEST_SUITE_P(Physics, FloorTakenAway,
                         ::testing::Values(FloorGoes::Removed, FloorGoes::Disabled, FloorGoes::MovedAway,
                                           FloorGoes::MadeKinematicAndMoved));

TEST_F(PhysicsWorldTest, GravityCanBeChanged) {
  const BodyId ball = world.add(sphere({0, 0, 0}, 0.5f, Motion::Dynamic));
  world.set_gravity({0, 0, 0});
  for (int i = 0; i < 30; ++i) step();
  EXPECT_NEAR(world.position(ball).y, 0.0f, 1e-4f);
  // Points sideways, to show that gravity is a full vector and acts on a ball that has been still
  // for half a second. One second at 2 gives 0.5 * 2 * 1 = 1 along x.
  world.set_gravity({2, 0, 0});
  for (int i = 0; i < 60; ++i) step();
  EXPECT_NEAR(world.position(ball).x, 1.0f, 0.1f);
}

// ---------------------------------------------------------------------------------------------
// Queries.

struct QueryCase {
  std::string name;
  bool sweep;        // else a ray
  bool ignore_wall;  // the wall is the ignored body
};
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

class Queries : public PhysicsWorldTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(Queries, HitTheWallThroughTriggers) {
  const QueryCase& c = GetParam();
  const BodyId wall = world.add(box({10, 0, 0}, {0.5f, 5, 5}));  // face at x = 9.5
  world.add(box({5, 0, 0}, glm::vec3(1), Motion::Static, true));
  world.add(sphere({3, 0, 0}, 1.0f, Motion::Kinematic, true));
  // A default id matches no body, so nothing is ignored.
  const BodyId ignore = c.ignore_wall ? wall : BodyId{};
  const float radius = 0.5f;
  const glm::vec3 from{0, 0, 0}, to{20, 0, 0};
  const auto hit =
      c.sweep ? world.sweep_capsule(radius, 2.0f, from, to, ignore) : world.raycast(from, to, ignore);
  // With the wall ignored only the two triggers are left on the path, and they must not count as
  // hits.
  if (c.ignore_wall) {
    EXPECT_FALSE(hit);
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, wall);
  EXPECT_NEAR(hit->point.x, 9.5f, 0.05f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
  // The sweep's fraction follows the capsule's centre, which stops one radius short of the face: 9
  // / 20 = 0.45, against 9.5 / 20 = 0.475 for the ray. The contact point is on the face at 9.5 for
  // both.
  const float travelled = c.sweep ? 9.5f - radius : 9.5f;
  // A tolerance of 0.005 is 0.1 units of path, well below the 0.025 between the two answers, so
  // mixing them up fails.
  EXPECT_NEAR(hit->fraction, travelled / 20.0f, 0.005f);
}

INSTANTIATE_TEST_SUITE_P(Physics, Queries,
                         ::testing::Values(QueryCase{"Ray", false, false},
                                           QueryCase{"RayIgnoringWall", false, true},
                                           QueryCase{"Sweep", true, false},
                                           QueryCase{"SweepIgnoringWall", true, true}),
                         [](const auto& tc) { return tc.param.name; });

}  // namespace
}  // namespace fd::phys
