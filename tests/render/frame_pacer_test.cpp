// Window frames paced to the target rate, on a simulated clock: short frames wait for their
// deadline, long ones do not, and a hitch is not caught up with a burst.
#include <gtest/gtest.h>

#include <vector>

#include "render/frame_pacer.hpp"

namespace fd::render {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::duration;
using std::chrono::duration_cast;

Clock::duration ms(double v) { return duration_cast<Clock::duration>(duration<double, std::milli>(v)); }

// Frame start times over `frames` frames, each taking `work(i)` ms.
template <class Work>
std::vector<Clock::time_point> run(int rate, int frames, Work work) {
  FramePacer pacer;
  std::vector<Clock::time_point> starts;
  Clock::time_point t{};
  for (int i = 0; i < frames; ++i) {
    starts.push_back(t);
    t += ms(work(i));
    t = pacer.next_start(t, rate);
  }
  return starts;
}

double fps(const std::vector<Clock::time_point>& s) {
  return (s.size() - 1) / duration<double>(s.back() - s.front()).count();
}

struct Pace {
  const char* name;
  int rate;
  double work_ms;
  double fps_min, fps_max;
};

class FramePacing : public ::testing::TestWithParam<Pace> {};

TEST_P(FramePacing, FramesComeAtTheTargetRateOrAsFastAsTheWorkAllows) {
  const Pace& p = GetParam();
  const double got = fps(run(p.rate, 300, [&](int) { return p.work_ms; }));
  EXPECT_GE(got, p.fps_min);
  EXPECT_LE(got, p.fps_max);
}

INSTANTIATE_TEST_SUITE_P(Cases, FramePacing,
                         ::testing::Values(Pace{"light_frames_wait", 60, 2.0, 59.5, 60.5},
                                           Pace{"vsync_already_waited", 60, 16.5, 59.5, 60.5},
                                           Pace{"heavy_frames_run_as_they_can", 60, 30.0, 33.0, 33.5},
                                           Pace{"thirty", 30, 2.0, 29.8, 30.2},
                                           Pace{"no_target_no_wait", -1, 2.0, 499.0, 501.0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(FramePacer, AHitchIsNotCaughtUpWithABurst) {
  const auto s = run(60, 40, [](int i) { return i == 10 ? 250.0 : 2.0; });
  int short_frames = 0;
  for (std::size_t i = 12; i + 1 < s.size(); ++i)
    if (s[i + 1] - s[i] < ms(16.0)) ++short_frames;
  EXPECT_LE(short_frames, 1);
  EXPECT_NEAR(fps({s.begin() + 12, s.end()}), 60.0, 1.0);
}

}  // namespace
}  // namespace fd::render
