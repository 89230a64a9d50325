// Weak references: a handle answers whether its object still exists.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

class RefTest : public test::EngineTest {};

TEST_F(RefTest, HandlesGoStaleAfterDestruction) {
  Object& o = e().create_object("x");
  ObjRef r = &o;
  EXPECT_TRUE(r);
  e().destroy(o);
  EXPECT_TRUE(r);  // destruction is deferred to the end of the frame
  e().frame();
  EXPECT_FALSE(r);
  Object& again = e().create_object("y");  // may reuse the slot
  EXPECT_FALSE(r);
  EXPECT_NE(r.get(), &again);
}

}  // namespace
}  // namespace fd
