// Inputs the fuzzers (fuzz/) found that once broke the loader. Each must be refused with an
// issue naming the file, and loading it must leave the engine empty and running.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

struct FoundInput {
  const char* what;
  const char* text;
  const char* message;  // a piece of the first issue's message
};

class FuzzRegression : public ::testing::TestWithParam<FoundInput> {};

// A number beyond the range of a double made the JSON parser throw an out-of-range error
// (not a parse error), which went past the loader's catch and ended the process.
TEST_P(FuzzRegression, IsRefusedWithAnIssue) {
  LoaderOptions opt;
  opt.prefab_dir = FD_TEST_DATA "/prefabs";
  std::vector<LoadIssue> issues;
  std::shared_ptr<SceneData> data;
  ASSERT_NO_THROW(data = check_scene_text("found.json", GetParam().text, opt, issues));
  EXPECT_EQ(data, nullptr);
  ASSERT_FALSE(issues.empty());
  EXPECT_EQ(issues[0].file, "found.json");
  EXPECT_NE(issues[0].message.find(GetParam().message), std::string::npos) << issues[0].str();
}

TEST_P(FuzzRegression, LoadingItLeavesTheEngineEmptyAndRunning) {
  Engine e(test::quiet_config());
  e.scenes().set_build({"found"});
  e.scenes().add_scene_json("found", GetParam().text);
  e.scenes().load("found");
  ASSERT_NO_THROW(e.frame());
  EXPECT_EQ(e.object_count(), 0u);
  EXPECT_EQ(e.scenes().active_name(), "");
  EXPECT_GE(e.log().count(LogLevel::Error), 1);
  ASSERT_NO_THROW(e.run_frames(2));
}

INSTANTIATE_TEST_SUITE_P(
    Found, FuzzRegression,
    ::testing::Values(
        // fuzz_scene, first minute: 1e392 in a BoxCollider size.
        FoundInput{
            "number_beyond_double_in_a_component",
            R"({"objects": [{"id": "a", "components": [{"type": "BoxCollider", "size": [1, 1e392, 1]}]}]})",
            "malformed JSON"},
        FoundInput{"number_beyond_double_in_a_position",
                   R"({"objects": [{"id": "a", "position": [1e400, 0, 0]}]})", "malformed JSON"},
        FoundInput{"negative_number_beyond_double", R"({"objects": [{"id": "a", "comment": -1e309}]})",
                   "malformed JSON"}),
    [](const auto& tc) { return std::string(tc.param.what); });

// The same number inside a prefab file: the prefab's file is named, the scene builds nothing.
TEST(FuzzRegressionPrefab, NumberBeyondDoubleInAPrefabIsAnIssue) {
  // One folder per process: CTest runs tests side by side.
  const std::string dir = ::testing::TempDir() + "fd_fuzz_regression_prefabs_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  { std::ofstream(dir + "/huge.json") << R"({"id": "h", "position": [0, 1e999, 0]})"; }
  LoaderOptions opt;
  opt.prefab_dir = dir;
  std::vector<LoadIssue> issues;
  std::shared_ptr<SceneData> data;
  ASSERT_NO_THROW(
      data = check_scene_text("s.json", R"({"objects": [{"id": "x", "prefab": "huge"}]})", opt, issues));
  EXPECT_EQ(data, nullptr);
  ASSERT_FALSE(issues.empty());
  EXPECT_EQ(issues[0].file, dir + "/huge.json");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fd
