// Objects: the shown flag through the hierarchy, finds, transforms through parents.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "support/behaviours.hpp"

namespace fd {
namespace {

// Checks that hiding a parent hides its child and tells both in order, and that positions convert
// between local and world space through a turned parent.
class ObjectTest : public test::RecorderTest {};

TEST_F(ObjectTest, HierarchyShownFlagsAndEnableCallbacks) {
  auto& parent = make("p");
  auto& child = make("c");
  child.object().set_parent(&parent.object());
  calls.clear();
  parent.object().set_active(false);
  EXPECT_FALSE(child.object().active_in_hierarchy());
  EXPECT_TRUE(child.object().active_self());
  EXPECT_EQ(calls, (std::vector<std::string>{"disable p", "disable c"}));
  parent.object().set_active(true);
  EXPECT_TRUE(child.object().active_in_hierarchy());
  EXPECT_EQ(e().find_object("c"), &child.object());
  parent.object().set_active(false);
  // The plain find skips a child hidden only by its parent, while find_any still returns it.
  EXPECT_EQ(e().find_object("c"), nullptr);
  EXPECT_EQ(e().find_any("c"), &child.object());
}

TEST_F(ObjectTest, TransformsComposeThroughParents) {
  Object& p = e().create_object("p");
  Object& c = e().create_object("c", &p);
  p.set_position({10, 0, 0});
  p.set_euler_angles({0, 90, 0});
  // A 90 degree yaw turns the parent's +Z onto world +X, so local (0, 0, 1) lands at 10 + 1 = 11
  // on x and 0 on z.
  c.set_local_position({0, 0, 1});
  EXPECT_NEAR(c.position().x, 11.0f, 1e-4);
  EXPECT_NEAR(c.position().z, 0.0f, 1e-4);
  c.set_position({0, 0, 0});
  EXPECT_NEAR(c.position().x, 0.0f, 1e-4);
  EXPECT_NEAR(p.euler_angles().y, 90.0f, 1e-3);
  EXPECT_EQ(p.child(0), &c);
  EXPECT_EQ(p.child(1), nullptr);
}

}  // namespace
}  // namespace fd
