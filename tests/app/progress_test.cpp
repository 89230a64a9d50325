// The player's progress through the day as the runs of the game keep it: a full disk does
// not stop the day (the player is told once), the autopilot fails when the day does not go
// on, one level can be autoplayed on a fresh data folder, and one data folder serves one
// game at a time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/autopilot.hpp"
#include "app/options.hpp"
#include "app/session.hpp"
#include "engine/scene/scene_manager.hpp"
#include "support/failing_store.hpp"

namespace fd::app {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "fd_progress_XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

Options headless(const std::string& data_dir = "") {
  Options opt;
  opt.headless = true;
  opt.quiet = true;
  opt.autoplay = true;
  opt.scenes_dir = FD_SOURCE_SCENES;
  if (data_dir.empty())
    opt.memory_store = true;
  else
    opt.data_dir = data_dir;
  return opt;
}

struct Played {
  bool ok = false;
  std::string reason;
  int levels_done = 0;
  std::vector<std::string> notices;
  std::vector<nlohmann::json> stored;  // the `store` trace lines
  std::vector<nlohmann::json> completes, scenes;
};

// The autopilot plays from the splash (the whole day, or one level).
Played play(Engine& e, int only_level, double linger = 0.0) {
  e.trace().set_capture(true);
  Played p;
  {
    Autopilot::Config cfg;
    cfg.only_level = only_level;
    cfg.print = false;
    cfg.linger_seconds = linger;
    Autopilot pilot(e, cfg);
    e.scenes().load(e.scenes().build().front());
    for (int i = 0; i < 60 * 60 * 60 && !e.app().quit_requested(); ++i) e.frame();
    p.ok = pilot.succeeded();
    p.reason = pilot.reason();
    p.levels_done = pilot.levels_done();
  }
  for (auto& ev : e.trace().events_of("notice")) p.notices.push_back(ev.value("text", ""));
  p.stored = e.trace().events_of("store");
  p.completes = e.trace().events_of("complete");
  p.scenes = e.trace().events_of("scene");
  return p;
}

// ---- a full disk ----------------------------------------------------------------------

struct FullDisk {
  const char* name;
  int writes_before;  // writes that still fit
  friend void PrintTo(const FullDisk& c, std::ostream* os) { *os << c.name; }
};

class FullDiskTest : public ::testing::TestWithParam<FullDisk> {};

TEST_P(FullDiskTest, TheDayGoesOnAndThePlayerIsToldOnce) {
  std::string error;
  auto e = make_engine(headless(), error);
  ASSERT_TRUE(e) << error;
  auto failing = std::make_unique<test::FailingStore>();
  test::FailingStore& disk = *failing;
  disk.fail_after = GetParam().writes_before;
  e->set_store(std::move(failing));

  Played p = play(*e, -1);
  ASSERT_TRUE(p.ok) << p.reason;
  EXPECT_EQ(p.levels_done, 10);
  ASSERT_EQ(p.notices.size(), 1u);
  EXPECT_NE(p.notices[0].find("progress cannot be saved"), std::string::npos) << p.notices[0];
  EXPECT_NE(p.notices[0].find("database or disk is full"), std::string::npos) << p.notices[0];
  // The run saw its own progress; the disk kept what fitted.
  EXPECT_EQ(e->store().get_int("Unlock"), 10);
  EXPECT_EQ(e->store().get_int("Levels"), 10);
  EXPECT_GT(e->store().get_int("coins"), 0);
  EXPECT_LT(disk.get_int("Unlock"), 10);
  EXPECT_TRUE(e->run_store().unsaved());
  // The notice is on the screen.
  Object* shown = e->find_any("NoticeText");
  ASSERT_NE(shown, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskTest,
                         ::testing::Values(FullDisk{"from_the_start", 0}, FullDisk{"after_the_menus", 4},
                                           FullDisk{"in_the_middle_of_the_day", 40}),
                         [](const auto& i) { return std::string(i.param.name); });

// A store that loses the level played: the same level opens after every `next`. The
// autopilot counts distinct levels and fails rather than report the day done.
TEST(DayProgress, TheAutopilotFailsWhenTheDayDoesNotAdvance) {
  std::string error;
  auto e = make_engine(headless(), error);
  ASSERT_TRUE(e) << error;
  auto losing = std::make_unique<test::FailingStore>();
  losing->fail_after = INT_MAX;
  losing->drop = {"Levels"};
  e->set_store(std::move(losing));
  Played p = play(*e, -1);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.levels_done, 1);
  EXPECT_NE(p.reason.find("the day did not advance: level 0 was completed again"), std::string::npos)
      << p.reason;
}

// ---- one level, autoplayed ----------------------------------------------------------------

struct OneLevelCase {
  const char* name;
  int level;
  int unlock_before;  // -1: a fresh data folder
  int unlock_after;
  friend void PrintTo(const OneLevelCase& c, std::ostream* os) { *os << c.name; }
};

class AutoplayLevel : public ::testing::TestWithParam<OneLevelCase> {};

TEST_P(AutoplayLevel, PlaysTheLevelAndStoresOnlyWhatPlayingItStores) {
  const OneLevelCase& c = GetParam();
  TempDir dir;
  if (c.unlock_before >= 0) {
    auto s = open_sqlite_store(dir.path(), nullptr);
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->set_int("Unlock", c.unlock_before));
  }
  Options opt = headless(dir.path());
  opt.autoplay_level = c.level;
  std::string error;
  auto e = make_engine(opt, error);
  ASSERT_TRUE(e) << error;
  Played p = play(*e, c.level);
  ASSERT_TRUE(p.ok) << p.reason;
  EXPECT_EQ(p.levels_done, 1);
  e.reset();

  auto s = open_sqlite_store(dir.path(), nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->get_int("Levels"), c.level + 1);
  EXPECT_EQ(s->get_int("Unlock"), c.unlock_after);
  // Opening the level for the run stored nothing: every "Unlock" written is the final one.
  for (auto& ev : p.stored)
    if (ev.value("key", "") == "Unlock") { EXPECT_EQ(ev.value("value", -1), c.unlock_after) << ev.dump(); }
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoplayLevel,
                         ::testing::Values(OneLevelCase{"level0_fresh", 0, -1, 1},
                                           OneLevelCase{"level3_fresh", 3, -1, 4},
                                           OneLevelCase{"level9_fresh", 9, -1, 10},
                                           OneLevelCase{"level5_beyond_what_is_open", 5, 2, 6},
                                           OneLevelCase{"level3_replayed", 3, 9, 9},
                                           OneLevelCase{"level0_after_the_day", 0, 10, 10}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- the level-complete panel, left up for a look --------------------------------------

struct LingerCase {
  const char* name;
  double linger;
  double at_least, below;  // real seconds from the panel to the next scene
  friend void PrintTo(const LingerCase& c, std::ostream* os) { *os << c.name; }
};

class PanelLinger : public ::testing::TestWithParam<LingerCase> {};

TEST_P(PanelLinger, NextIsPressedOnlyAfterTheLinger) {
  const LingerCase& c = GetParam();
  Options opt = headless();
  opt.autoplay_level = 5;
  std::string error;
  auto e = make_engine(opt, error);
  ASSERT_TRUE(e) << error;
  Played p = play(*e, 5, c.linger);
  ASSERT_TRUE(p.ok) << p.reason;
  ASSERT_EQ(p.completes.size(), 1u);
  const double shown = p.completes[0].value("rt", -1.0);
  double next = -1.0;
  for (auto& s : p.scenes)
    if (s.value("rt", -1.0) > shown) {
      next = s.value("rt", -1.0);
      break;
    }
  ASSERT_GE(next, 0.0) << "no scene after the complete panel";
  EXPECT_GE(next - shown, c.at_least);
  EXPECT_LT(next - shown, c.below);
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelLinger,
                         ::testing::Values(LingerCase{"a_glance", 0.0, 0.0, 1.0},
                                           LingerCase{"a_look", 3.0, 3.0, 4.0}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- one game per data folder ------------------------------------------------------------

TEST(DataFolder, ASecondGameOnTheSameFolderIsRefusedUntilTheFirstEnds) {
  TempDir a, b;
  std::string error;
  auto first = make_engine(headless(a.path()), error);
  ASSERT_TRUE(first) << error;
  auto second = make_engine(headless(a.path()), error);
  EXPECT_FALSE(second);
  EXPECT_NE(error.find("already running on the data folder " + a.path()), std::string::npos) << error;
  EXPECT_NE(error.find("process " + std::to_string(getpid())), std::string::npos) << error;
  // Other folders and memory stores are not in the way.
  auto other = make_engine(headless(b.path()), error);
  EXPECT_TRUE(other) << error;
  auto mem1 = make_engine(headless(), error);
  auto mem2 = make_engine(headless(), error);
  EXPECT_TRUE(mem1 && mem2) << error;
  first.reset();
  auto third = make_engine(headless(a.path()), error);
  EXPECT_TRUE(third) << error;
}

TEST(DataFolder, TheLockGoesWithItsProcessHoweverItEnds) {
  TempDir a;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string err;
    auto e = make_engine(headless(a.path()), err);
    char c = e ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    pause();  // until killed
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  std::string error;
  EXPECT_FALSE(make_engine(headless(a.path()), error));
  EXPECT_NE(error.find("process " + std::to_string(pid)), std::string::npos) << error;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(ready[0]);
  close(ready[1]);
  auto after = make_engine(headless(a.path()), error);
  EXPECT_TRUE(after) << error;
}

}  // namespace
}  // namespace fd::app
