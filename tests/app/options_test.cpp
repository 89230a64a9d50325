// The command line: good flags parse, bad ones say why.
#include <gtest/gtest.h>

#include "app/options.hpp"

namespace fd::app {
namespace {

struct BadFlag {
  std::vector<std::string> args;
  const char* says;
};

class BadFlags : public ::testing::TestWithParam<BadFlag> {};

TEST_P(BadFlags, AreRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(parse_options(GetParam().args, error));
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Options, BadFlags,
                         ::testing::Values(BadFlag{{"--bogus"}, "unknown option '--bogus'"},
                                           BadFlag{{"--frames"}, "needs a value"},
                                           BadFlag{{"--frames", "ten"}, "whole number"},
                                           BadFlag{{"--frames", "-3"}, "whole number"},
                                           BadFlag{{"--autoplay-level", "10"}, "0 to 9"},
                                           BadFlag{{"--ads", "sometimes"}, "fill, nofill"},
                                           BadFlag{{"--at", "soon"}, "seconds"},
                                           BadFlag{{"--size", "big"}, "WIDTHxHEIGHT"},
                                           BadFlag{{"--trace-poses", "0"}, "needs seconds"}),
                         [](const auto& tc) { return "case" + std::to_string(tc.index); });

TEST(Options, GoodFlagsParse) {
  std::string error;
  auto o = parse_options({"--headless", "--frames", "120", "--data-dir", "/tmp/x", "--trace", "t.jsonl", "--ads",
                          "flaky", "--seed", "7", "--autoplay-level", "4", "--size", "800x600"},
                         error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->data_dir, "/tmp/x");
  EXPECT_EQ(o->trace_file, "t.jsonl");
  EXPECT_EQ(o->ads_profile, "flaky");
  EXPECT_EQ(o->seed, 7u);
  EXPECT_TRUE(o->autoplay);
  EXPECT_EQ(o->autoplay_level, 4);
  EXPECT_EQ(o->width, 800);
}

}  // namespace
}  // namespace fd::app
