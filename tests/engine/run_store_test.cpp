// The run's view of the store: what a full disk refuses is kept for the run and announced
// once; values held for the run are never written.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/store/run_store.hpp"
#include "support/failing_store.hpp"

namespace fd {
namespace {

struct RunStoreTest : ::testing::Test {
  void SetUp() override {
    auto f = std::make_unique<test::FailingStore>();
    failing = f.get();
    failing->fail_after = 2;
    store = std::make_unique<RunStore>(std::move(f));
    store->on_first_unsaved = [this](const std::string& why) { told.push_back(why); };
  }
  test::FailingStore* failing = nullptr;
  std::unique_ptr<RunStore> store;
  std::vector<std::string> told;
};

TEST_F(RunStoreTest, WritesTheDiskRefusesAreKeptForTheRunAndAnnouncedOnce) {
  ASSERT_TRUE(store->set_int("Levels", 3));
  ASSERT_EQ(store->add_int("coins", 10), std::optional<int>(10));
  EXPECT_FALSE(store->unsaved());
  EXPECT_TRUE(told.empty());

  EXPECT_FALSE(store->set_int("Levels", 4));
  EXPECT_FALSE(store->set_int("Unlock", 4));
  EXPECT_FALSE(store->add_int("coins", 10));
  EXPECT_FALSE(store->add_int("coins", 10));
  // The run goes on with what it wrote...
  EXPECT_EQ(store->get_int("Levels"), 4);
  EXPECT_EQ(store->get_int("Unlock"), 4);
  EXPECT_TRUE(store->has_key("Unlock"));
  EXPECT_EQ(store->get_int("coins"), 30);
  EXPECT_TRUE(store->unsaved());
  // ...the stored values stay as they were, and the player is told once, with the reason.
  EXPECT_EQ(failing->get_int("Levels"), 3);
  EXPECT_FALSE(failing->has_key("Unlock"));
  EXPECT_EQ(failing->get_int("coins"), 10);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("database or disk is full"), std::string::npos);

  // Room again: the next write is stored, the run's value with it.
  failing->fail_after = 1000;
  EXPECT_EQ(store->add_int("coins", 10), std::optional<int>(40));
  EXPECT_EQ(failing->get_int("coins"), 40);
  ASSERT_TRUE(store->set_int("Levels", 5));
  EXPECT_EQ(failing->get_int("Levels"), 5);
  store->delete_key("Unlock");
  EXPECT_FALSE(store->has_key("Unlock"));
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(RunStoreTest, AHeldValueIsReadButNeverWritten) {
  failing->fail_after = 1000;
  store->hold("Unlock", 7);
  EXPECT_EQ(store->get_int("Unlock"), 7);
  EXPECT_TRUE(store->has_key("Unlock"));
  EXPECT_FALSE(failing->has_key("Unlock"));
  EXPECT_EQ(failing->writes, 0);
  EXPECT_FALSE(store->unsaved());
  // A write replaces it, in the store too.
  ASSERT_TRUE(store->set_int("Unlock", 8));
  EXPECT_EQ(failing->get_int("Unlock"), 8);
  EXPECT_EQ(store->get_int("Unlock"), 8);
}

}  // namespace
}  // namespace fd
