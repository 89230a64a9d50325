// Where the game finds its scene files: the flag, the environment, beside the executable,
// and the installed layout, in that order.
#include "app/data_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The fixture builds a small folder tree under the system's temporary folder, and the tests check
// which scenes and assets folders find_data_dirs picks from it. SetUp leaves only an empty bin,
// which stands for the executable's folder; a test then adds scene folders with scenes_at and asks
// again as the tree grows. The process id in the root's name keeps test processes running at the
// same time apart. The last tests turn to executable_dir, which supplies such a folder.
class DataDirTest : public ::testing::Test {
 protected:
  fs::path root = fs::temp_directory_path() / ("fd-data-dir-" + std::to_string(::getpid()));
  void SetUp() override {
    // Process ids are reused, so a run that was killed may have left this folder behind, and an
    // old build.json in it would change what is found.
    fs::remove_all(root);
    fs::create_directories(root / "bin");
  }
  void TearDown() override { fs::remove_all(root); }
  // An empty build list is enough for the folder to be picked.
  void scenes_at(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "build.json") << R"({"scenes": []})";
  }
  std::string bin() const { return (root / "bin").string(); }
};

TEST_F(DataDirTest, FlagThenEnvironmentAreTakenAsGiven) {
  // A usable folder lies beside the executable throughout, so the flag and the variable win by
  // rank and not for want of another.
  scenes_at(root / "bin" / "scenes");
  auto d = fd::app::find_data_dirs("/elsewhere/scenes", "/env/scenes", bin(), "game");
  EXPECT_EQ(d.scenes, "/elsewhere/scenes");
  EXPECT_EQ(d.assets, "/elsewhere/assets");
  d = fd::app::find_data_dirs("", "/env/scenes/", bin(), "game");
  EXPECT_EQ(d.scenes, "/env/scenes/");
  // The assets folder is the sibling of scenes, and the closing slash must not count as a level:
  // /env/scenes/ gives /env/assets, not /env/scenes/assets.
  EXPECT_EQ(d.assets, "/env/assets");
  // An empty variable counts as unset.
  d = fd::app::find_data_dirs("", "", bin(), "game");
  EXPECT_EQ(d.scenes, (root / "bin" / "scenes").string());
}

TEST_F(DataDirTest, BesideTheExecutableBeforeTheInstalledLayout) {
  scenes_at(root / "share" / "game" / "scenes");
  auto d = fd::app::find_data_dirs("", nullptr, bin(), "game");
  EXPECT_EQ(d.scenes, (root / "share" / "game" / "scenes").string());
  EXPECT_EQ(d.assets, (root / "share" / "game" / "assets").string());

  // The installed tree stays in place, so both places now qualify and the order decides.
  scenes_at(root / "bin" / "scenes");
  d = fd::app::find_data_dirs("", nullptr, bin(), "game");
  EXPECT_EQ(d.scenes, (root / "bin" / "scenes").string());
  EXPECT_EQ(d.assets, (root / "bin" / "assets").string());
}

TEST_F(DataDirTest, AFolderWithoutABuildListIsPassedOverAndNothingFoundSaysWhereItLooked) {
  fs::create_directories(root / "bin" / "scenes");  // no build.json
  fs::create_directories(root / "share" / "other" / "scenes");
  std::ofstream(root / "share" / "other" / "scenes" / "build.json") << "{}";  // another game's
  auto d = fd::app::find_data_dirs("", nullptr, bin(), "game");
  EXPECT_EQ(d.scenes, "");
  // The empty flag and the unset variable add no entry to the places tried.
  ASSERT_EQ(d.tried.size(), 2u);
  EXPECT_EQ(d.tried[0], (root / "bin" / "scenes").string());
  EXPECT_EQ(d.tried[1], (root / "share" / "game" / "scenes").string());
}

TEST(ExecutableDir, IsTheFolderOfTheRunningTest) {
  fs::path dir = fd::app::executable_dir("ignored");
  EXPECT_TRUE(fs::exists(dir / "test_app")) << dir;
}

// Where the system does not show the running executable: argv[0], made absolute, or looked
// up in PATH when it names no folder.
TEST_F(DataDirTest, WithoutTheSystemsLinkArgv0AndPathTell) {
  const std::string no_link = (root / "no-such-link").string();
  std::ofstream(root / "bin" / "game") << "";
  EXPECT_EQ(fd::app::executable_dir((root / "bin" / "game").c_str(), no_link.c_str()), bin());

  const char* old = std::getenv("PATH");
  // Copied before setenv, which may make the pointer from getenv stale.
  const std::string saved = old ? old : "";
  ::setenv("PATH", ("/nonexistent:" + bin() + ":/usr/bin").c_str(), 1);
  EXPECT_EQ(fd::app::executable_dir("game", no_link.c_str()), bin());
  // A bare name that no PATH folder holds falls back to the current folder.
  EXPECT_EQ(fd::app::executable_dir("not-there", no_link.c_str()), ".");
  ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
