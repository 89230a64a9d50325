// The command line: good flags parse, bad ones say why.
#include <gtest/gtest.h>

#include "app/options.hpp"

namespace fd::app {
namespace {

// The tests hand parse_options argument lists without the program's name and look at both of its
// results, the options and the error text. Lists that must be refused are rows of one table, each
// run as a test of its own. Lists that must parse have separate tests, which first make sure that
// there is a result and then read its fields. They cover ordinary values, values at the edges of
// what is allowed, and the splitting of timed shots.
struct BadFlag {
  std::vector<std::string> args;
  const char* says;
};

class BadFlags : public ::testing::TestWithParam<BadFlag> {};

TEST_P(BadFlags, AreRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(parse_options(GetParam().args, error));
  // Only a part of the message is compared, so the words around it can change, but it must be the
  // part that tells this refusal from the others.
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

// A bad value is expected to be reported before a missing partner: "--at soon" alone complains
// about seconds, while "--at 3" alone asks for --screenshot. Other rows give the partner too, so
// that only the value can be at fault. A value may begin with one dash, so -3 and -inf reach their
// flag's own check, but a following word such as --headless means that the value is missing. The
// seed 4294967296 is 2^32, one more than 32 bits hold. Tests are named by position from case0, so
// a row added in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Options, BadFlags,
    ::testing::Values(
        BadFlag{{"--bogus"}, "unknown option '--bogus'"}, BadFlag{{"--frames"}, "needs a value"},
        BadFlag{{"--frames", "ten"}, "whole number"}, BadFlag{{"--frames", "-3"}, "whole number"},
        BadFlag{{"--autoplay-level", "10"}, "0 to 9"}, BadFlag{{"--ads", "sometimes"}, "fill, nofill"},
        BadFlag{{"--at", "soon"}, "seconds"}, BadFlag{{"--size", "big"}, "WIDTHxHEIGHT"},
        BadFlag{{"--trace-poses", "0"}, "needs seconds"},
        BadFlag{{"--autoplay", "--autoplay-linger", "31"}, "from 0 to 30"},
        BadFlag{{"--autoplay", "--autoplay-linger", "-1"}, "from 0 to 30"},
        BadFlag{{"--autoplay-linger", "5"}, "give --autoplay"},
        // Bounds.
        BadFlag{{"--size", "2147483647x2147483647"}, "from 64 to 16384"},
        BadFlag{{"--size", "100000x720"}, "from 64 to 16384"},
        BadFlag{{"--size", "1280x16385"}, "from 64 to 16384"},
        BadFlag{{"--frames", "99999999999999999999"}, "whole number"},
        BadFlag{{"--screenshot", "a.png", "--at", "nan"}, "--at needs seconds"},
        BadFlag{{"--screenshot", "a.png", "--at", "inf"}, "--at needs seconds"},
        BadFlag{{"--screenshot", "a.png", "--at", "1e300"}, "to 1e+06"},
        BadFlag{{"--screenshot", "a.png", "--at", " 2"}, "--at needs seconds"},
        BadFlag{{"--trace", "t", "--trace-poses", "nan"}, "--trace-poses needs"},
        BadFlag{{"--trace", "t", "--trace-poses", "-inf"}, "--trace-poses needs"},
        BadFlag{{"--trace", "t", "--trace-poses", "0x10"}, "--trace-poses needs"},
        BadFlag{{"--seed", "4294967296"}, "whole number"},
        // A flag missing its value does not take the next flag as one.
        BadFlag{{"--trace", "--headless"}, "--trace needs a value"},
        BadFlag{{"--data-dir", "--memory-store"}, "--data-dir needs a value"},
        BadFlag{{"--frames", "--autoplay"}, "--frames needs a value"},
        BadFlag{{"--scene", "--validate"}, "--scene needs a value"},
        // Flags that contradict each other.
        BadFlag{{"--validate", "--autoplay"}, "--validate"},
        BadFlag{{"--validate", "--autoplay-level", "3"}, "--validate"},
        BadFlag{{"--validate", "--dump-day", "-"}, "give one"},
        BadFlag{{"--dump-day", "-", "--autoplay"}, "--dump-day"},
        BadFlag{{"--memory-store", "--data-dir", "/tmp/x"}, "--memory-store"},
        BadFlag{{"--data-dir", "/tmp/x", "--memory-store"}, "--memory-store"},
        BadFlag{{"--headless", "--screenshot", "a.png"}, "--headless has none"},
        BadFlag{{"--at", "3"}, "give --screenshot"}, BadFlag{{"--trace-poses", "0.2"}, "give --trace FILE"},
        // A timed shot: a moment and a file, in the window only.
        BadFlag{{"--shot", "a.png"}, "--shot takes"}, BadFlag{{"--shot", "3="}, "--shot takes"},
        BadFlag{{"--shot", "+3=a.png"}, "--shot takes"},
        BadFlag{{"--shot", "cutscene1+=a.png"}, "--shot takes"},
        BadFlag{{"--shot", "cutscene1+-1=a.png"}, "--shot takes"},
        BadFlag{{"--shot", "cutscene1+nan=a.png"}, "--shot takes"},
        BadFlag{{"--shot", "2e6=a.png"}, "--shot takes"},
        BadFlag{{"--headless", "--shot", "1=a.png"}, "--headless has none"},
        BadFlag{{"--shot", "1=a.png", "--screenshot", "b.png"}, "give one of them"}),
    [](const auto& tc) { return "case" + std::to_string(tc.index); });

TEST(Options, GoodFlagsParse) {
  std::string error;
  auto o = parse_options(
      {"--headless", "--frames", "120", "--data-dir", "/tmp/x", "--trace", "t.jsonl", "--ads", "flaky",
       "--seed", "7", "--autoplay-level", "4", "--autoplay-linger", "2.5", "--size", "800x600"},
      error);
  // Stops the test here on a refusal, since the lines below read through the result.
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->data_dir, "/tmp/x");
  EXPECT_EQ(o->trace_file, "t.jsonl");
  EXPECT_EQ(o->ads_profile, "flaky");
  EXPECT_EQ(o->seed, 7u);
  // --autoplay was not given: choosing a level turns it on, and that also satisfies
  // --autoplay-linger, which is refused when it stands alone.
  EXPECT_TRUE(o->autoplay);
  EXPECT_EQ(o->autoplay_level, 4);
  EXPECT_DOUBLE_EQ(o->autoplay_linger, 2.5);
  EXPECT_EQ(o->width, 800);
}

// The accepted side of limits that the table above tests from the refused side: 64 and 16384 for
// the size, and 2^32 - 1 for the seed.
TEST(Options, EdgesWithinTheBoundsParse) {
  std::string error;
  auto o =
      parse_options({"--frames", "5000000000", "--size", "16384x64", "--screenshot", "s.png", "--at", "0",
                     "--trace", "t", "--trace-poses", "3600", "--seed", "4294967295", "--dump-day", "-"},
                    error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->frames, 5000000000LL);  // past 2^32: the frame counters are 64-bit
  // Width comes first in 16384x64, so one flag tests the upper limit and the lower one together.
  EXPECT_EQ(o->width, 16384);
  EXPECT_EQ(o->height, 64);
  // Zero is a moment like any other and must not be mistaken for a flag that was not given.
  EXPECT_EQ(o->screenshot_at, 0.0);
  EXPECT_EQ(o->trace_poses, 3600.0);
  EXPECT_EQ(o->seed, 4294967295u);
  EXPECT_EQ(o->dump_day, "-");  // a lone dash is a value, not a flag
}

TEST(Options, TimedShotsKeepTheirOrderAndSplitAtTheLastPlus) {
  std::string error;
  auto o = parse_options(
      {"--shot", "2.5=start.png", "--shot", "cutscene29+1.75=dir/a=b.png", "--shot", "a+b+0=c.png"}, error);
  ASSERT_TRUE(o) << error;
  // Each --shot adds to the list, where a second one could otherwise have replaced the first.
  ASSERT_EQ(o->shots.size(), 3u);
  // With no plus in the moment there is nothing to wait for: the name is empty and all of 2.5 is
  // the time.
  EXPECT_EQ(o->shots[0].after, "");
  EXPECT_EQ(o->shots[0].seconds, 2.5);
  EXPECT_EQ(o->shots[0].file, "start.png");
  EXPECT_EQ(o->shots[1].after, "cutscene29");
  // 2.5, 1.75 and 0 have exact binary forms, so the seconds can be compared without a tolerance.
  EXPECT_EQ(o->shots[1].seconds, 1.75);
  EXPECT_EQ(o->shots[1].file, "dir/a=b.png");  // the first '=' ends the moment
  // The moment a+b+0 is cut at its last plus, into a+b and 0, which lets a name hold a plus
  // itself; a cut at the first would leave b+0, which is no number.
  EXPECT_EQ(o->shots[2].after, "a+b");
  EXPECT_EQ(o->shots[2].seconds, 0.0);
}

}  // namespace
}  // namespace fd::app
