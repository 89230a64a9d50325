// The input layer: held while something covers the game, as long as any holder holds it.
#include "engine/input/input.hpp"

#include <gtest/gtest.h>

namespace fd {
namespace {

TEST(InputTest, HeldInputReadsAtRestUntilTheLastHolderLetsGo) {
  Input in;
  in.set_axis("move_x", 0.5f);
  in.set_button("brake", true);
  in.hold("ads", true);
  in.hold("ads", true);  // holding twice is one hold
  in.hold("form", true);
  EXPECT_EQ(in.axis("move_x"), 0.0f);
  EXPECT_FALSE(in.button("brake"));
  in.set_button("pause", true);
  EXPECT_FALSE(in.button_down("pause"));
  in.hold("ads", false);
  EXPECT_TRUE(in.held());
  EXPECT_EQ(in.axis("move_x"), 0.0f);
  in.clear();  // clearing what was written does not let go
  EXPECT_TRUE(in.held());
  in.set_axis("move_x", -1.0f);
  in.hold("form", false);
  EXPECT_FALSE(in.held());
  EXPECT_EQ(in.axis("move_x"), -1.0f);
}

}  // namespace
}  // namespace fd
