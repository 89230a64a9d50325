// Scene files that would hang, crash or exhaust the game: values out of their range, parent
// chains too long or looping, prefabs that multiply, files that are not files, a process out
// of file descriptors. Each is an error naming the file and JSON path, found quickly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/read_file.hpp"
#include "engine/scene/loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

// A component with number ranges and a rule across two fields.
class Ranged : public Behaviour {
 public:
  // The defaults matter to the cases below: a scene that leaves a field out is checked against
  // them, so a low given alone is compared with this high of 1, and the bare component has to
  // satisfy its own rules.
  float speed = 1.0f;
  float damping = 0.0f;
  glm::vec3 low{0.0f}, high{1.0f};
  std::vector<glm::vec3> points;
  // Each range here is tested from both sides: range_cases goes past a limit and expects an error,
  // and ValuesAtTheEdgesOfTheirRangesPass sits on it and expects none. Changing a number means
  // changing both, and the texts such as "at most 50" with them.
  static void reflect(ClassBuilder<Ranged>& c) {
    c.field("speed", &Ranged::speed, above_zero(50.0))
        .field("damping", &Ranged::damping, zero_to(10.0))
        .field("low", &Ranged::low)
        .field("high", &Ranged::high)
        .field("points", &Ranged::points, between(-100.0, 100.0))
        .check("high", [](const Ranged& r) -> std::string {
          // Compares axis by axis and stops at the first bad one. The negated less-than rejects
          // equal values too, and a NaN on either side. With low [0, 5, 0] and high [1, 2, 1],
          // axis 1 asks whether 5 < 2 and the rule fails.
          for (int i = 0; i < 3; ++i)
            if (!(r.low[i] < r.high[i])) return "high must be above low";
          // An empty string means the rule holds; a text becomes the message of an issue at the
          // field named in check, which is why both inverted cases expect a path ending in "high".
          return {};
        });
  }
};
// Makes the class known under the type name "Ranged" that the JSON in ranged() uses.
FD_REGISTER_COMPONENT(Ranged)

std::string dir_for(const char* what) {
  // The process id keeps test processes running side by side out of each other's folders. Within
  // one process the same `what` gives the same path each time, so set-up, test and tear-down can
  // each call this again.
  return ::testing::TempDir() + "fd_limits_" + what + "_" + std::to_string(getpid());
}

// One bad scene and the first issue it must give. `what` becomes part of the test's name, so it
// has to be unique and made of letters, digits and underscores.
struct Case {
  std::string what;
  std::string text;
  std::string path;     // JSON path of the first issue
  std::string message;  // a piece of it
};

// `fields` is spliced in right after the type's closing quote, so it must be empty or begin with a
// comma, as in `, "speed": 0`. The component is the first of the first object, which fixes the
// path prefix used in range_cases.
std::string ranged(const std::string& fields) {
  return R"({"objects": [{"id": "a", "components": [{"type": "Ranged")" + fields + "}]}]}";
}

std::vector<Case> range_cases() {
  const std::string c = "/objects/0/components/0/";
  // Paths go down to the element at fault: the 1e30 in the second point's y is "points/1/1". A
  // rule across fields has no single element to blame, so it stops at the field's name.
  return {
      {"speed_zero", ranged(R"(, "speed": 0)"), c + "speed", "must be above 0 and at most 50, got 0"},
      {"speed_negative", ranged(R"(, "speed": -2)"), c + "speed", "out of range"},
      {"speed_near_float_max", ranged(R"(, "speed": 1e38)"), c + "speed", "got 1e+38"},
      {"damping_below_zero", ranged(R"(, "damping": -0.5)"), c + "damping", "from 0 to 10"},
      {"point_far_away", ranged(R"(, "points": [[0, 0, 0], [0, 1e30, 0]])"), c + "points/1/1",
       "out of range"},
      {"inverted_bounds", ranged(R"(, "low": [0, 5, 0], "high": [1, 2, 1])"), c + "high",
       "high must be above low"},
      {"inverted_against_the_default", ranged(R"(, "low": [2, 2, 2])"), c + "high", "high must be above low"},
      {"position_near_1e30", R"({"objects": [{"id": "a", "position": [0, 0, 1e30]}]})",
       "/objects/0/position/2", "out of range: must be from -1e+06 to 1e+06"},
      {"zero_scale", R"({"objects": [{"id": "a", "scale": [1, 0, 1]}]})", "/objects/0/scale/1",
       "each axis of a scale"},
      {"tiny_scale", R"({"objects": [{"id": "a", "scale": [1e-9, 1, 1]}]})", "/objects/0/scale/0", "scale"},
      {"huge_rotation", R"({"objects": [{"id": "a", "rotation": [0, 1e20, 0]}]})", "/objects/0/rotation/1",
       "out of range"},
      {"zero_scale_of_a_child",
       R"({"objects": [{"id": "a", "children": [{"id": "b", "scale": [0, 0, 0]}]}]})",
       "/objects/0/children/0/scale/0", "scale"},
  };
}

class OutOfRange : public ::testing::TestWithParam<Case> {};

// The path must match exactly, while the message needs only to contain the given piece, so wording
// around it may change freely. Only the first issue is looked at; a case may give more.
TEST_P(OutOfRange, IsAnErrorAtItsPath) {
  std::vector<LoadIssue> issues;
  auto data = check_scene_text("r.json", GetParam().text, LoaderOptions{}, issues);
  EXPECT_FALSE(data);
  ASSERT_FALSE(issues.empty());
  EXPECT_EQ(issues[0].file, "r.json");
  EXPECT_EQ(issues[0].path, GetParam().path) << issues[0].str();
  EXPECT_NE(issues[0].message.find(GetParam().message), std::string::npos) << issues[0].str();
}

// The generator runs once when tests are registered, and each case's `what` is its name suffix, so
// a failure names the case instead of an index.
INSTANTIATE_TEST_SUITE_P(Loader, OutOfRange, ::testing::ValuesIn(range_cases()),
                         [](const auto& i) { return i.param.what; });

// The counterpart of the cases above: speed may equal its upper limit of 50 though 0 is refused,
// and damping may be exactly 0. A scale of -1 passes, so mirroring is allowed and only sizes too
// near zero or too large are errors.
TEST(OutOfRange, ValuesAtTheEdgesOfTheirRangesPass) {
  std::vector<LoadIssue> issues;
  auto data = check_scene_text(
      "r.json", ranged(R"(, "speed": 50, "damping": 0, "low": [-1, -1, -1], "points": [[100, -100, 0]])"),
      LoaderOptions{}, issues);
  EXPECT_TRUE(data) << (issues.empty() ? "" : issues[0].str());
  // Starts the second scene with an empty list, so that a failure there prints its own issue and
  // not one from the first.
  issues.clear();
  EXPECT_TRUE(check_scene_text(
      "r.json", R"({"objects": [{"id": "a", "position": [1e6, -1e6, 0], "scale": [-1, 1e-4, 1e4]}]})",
      LoaderOptions{}, issues))
      << (issues.empty() ? "" : issues[0].str());
}

// ---- parent chains ---------------------------------------------------------------------

// `n` objects, each the parent of the next by an explicit "parent" link.
std::string parent_chain(int n, int loop_back_at = -1) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < n; ++i) {
    if (i) s += ",";
    // Every object sits 1 along x from its parent, so object i ends up at x = i + 1 once the
    // transforms are composed.
    s += R"({"id": "o)" + std::to_string(i) + R"(", "position": [1, 0, 0])";
    if (i > 0) s += R"(, "parent": "o)" + std::to_string(i - 1) + "\"";
    if (i == 0 && loop_back_at >= 0) s += R"(, "parent": "o)" + std::to_string(loop_back_at) + "\"";
    s += "}";
  }
  return s + "]}";
}

TEST(ParentChains, ALongChainIsOneErrorAtTheFirstObjectTooDeep) {
  std::vector<LoadIssue> issues;
  LoaderOptions opt;
  // Object i is at depth i, so o64 at depth 64 is still allowed and o65 is the first past the cap.
  // The 99,934 objects after it are too deep as well, yet must not add issues of their own.
  EXPECT_FALSE(check_scene_text("chain.json", parent_chain(100000), opt, issues));
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].path, "/objects/65/parent");
  EXPECT_NE(issues[0].message.find("deeper than 64 levels"), std::string::npos) << issues[0].str();
}

TEST(ParentChains, ALoopAmongManyObjectsIsReportedOnce) {
  std::vector<LoadIssue> issues;
  // All 20,000 objects are in the ring and all of them could be blamed. The ring is also far
  // longer than 64 links, so this checks that it is called a loop, and once.
  EXPECT_FALSE(check_scene_text("loop.json", parent_chain(20000, 19999), LoaderOptions{}, issues));
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_NE(issues[0].message.find("loop"), std::string::npos) << issues[0].str();
}

TEST(ParentChains, AChainAtTheCapBuildsWithItsTransformsComposed) {
  std::vector<LoadIssue> issues;
  auto data = check_scene_text("chain.json", parent_chain(65), LoaderOptions{}, issues);  // depths 0..64
  ASSERT_TRUE(data) << issues[0].str();
  Engine e(test::quiet_config());
  // Building is a separate step that needs the checked data, so the assertion above has to stop
  // the test when the check gave null.
  build_scene(e, *data);
  Object* last = e.find_any("o64");
  ASSERT_TRUE(last);
  // o64 is the 65th object, each adding 1 along x, hence 65.
  EXPECT_NEAR(last->position().x, 65.0f, 1e-3f);
}

// Hierarchies made in code have no cap; every walk over them is a loop, not recursion.
TEST(ParentChains, AHundredThousandDeepHierarchyMadeInCodeWalksWithoutRecursion) {
  Engine e(test::quiet_config());
  Object* root = &e.create_object("root");
  Object* at = root;
  // Each pass hangs a new object under the last one, so `at` ends as the deepest, 100,000 levels
  // below the root.
  for (int i = 0; i < 100000; ++i) {
    at = &e.create_object("n", at);
    at->set_local_position({0.0f, 0.0f, 0.001f});
  }
  // The root moves after the whole chain is in place, so the next two checks also show that a late
  // change at the top reaches the deepest object.
  root->set_local_position({5.0f, 0.0f, 0.0f});
  EXPECT_NEAR(at->position().x, 5.0f, 1e-3f);
  // 100,000 steps of 0.001 make 100. The tolerance is wider than for x because 0.001 is not exact
  // in a float and rounding adds up over that many sums.
  EXPECT_NEAR(at->position().z, 100.0f, 0.05f);
  root->set_active(false);
  // Only the root was switched off; the deepest object has to find that out through its 100,000
  // ancestors, and again when the root is switched back on.
  EXPECT_FALSE(at->active_in_hierarchy());
  root->set_active(true);
  EXPECT_TRUE(at->active_in_hierarchy());
  e.destroy(root);
  e.frame();
  // The count is read after a frame has run, and zero means the whole chain went with its root.
  EXPECT_EQ(e.object_count(), 0u);
}

// ---- prefabs that multiply ---------------------------------------------------------------

class PrefabBomb : public ::testing::Test {
 protected:
  static std::string dir() { return dir_for("bomb"); }
  // Runs once for the suite, since the tests only read these files. They can therefore run in any
  // order, but none may change the folder.
  static void SetUpTestSuite() {
    std::filesystem::create_directories(dir() + "/prefabs");
    // Eight small files, each ten instances of the next: 10^8 objects in all.
    for (int level = 1; level <= 8; ++level) {
      std::string s = R"({"id": "b", "children": [)";
      for (int i = 0; i < 10; ++i) {
        if (i) s += ",";
        s += R"({"id": "c)" + std::to_string(i) + "\"";
        // Level 8 ends the chain: its children are plain objects. Without this test the last file
        // would name a bomb9 that does not exist, and the error would be about a missing prefab.
        if (level < 8) s += R"(, "prefab": "bomb)" + std::to_string(level + 1) + "\"";
        s += "}";
      }
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before anything reads it.
      std::ofstream(dir() + "/prefabs/bomb" + std::to_string(level) + ".json") << s << "]}";
    }
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir()); }
  // Checks a scene with a single instance of `prefab` under the given cap. It also holds the
  // loader to its contract in each call: null data exactly when there are issues.
  std::vector<LoadIssue> check(const std::string& prefab, std::size_t cap) {
    LoaderOptions opt;
    opt.prefab_dir = dir() + "/prefabs";
    opt.max_objects = cap;
    std::vector<LoadIssue> issues;
    auto data = check_scene_text("bomb.json", R"({"objects": [{"id": "x", "prefab": ")" + prefab + R"("}]})",
                                 opt, issues);
    EXPECT_EQ(data == nullptr, !issues.empty());
    return issues;
  }
};

TEST_F(PrefabBomb, StopsAtTheDefaultCapWithOneError) {
  // Takes the cap from a default LoaderOptions, so the 200000 in the expected message pins the
  // default itself.
  auto issues = check("bomb1", LoaderOptions{}.max_objects);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].file, "bomb.json");
  EXPECT_NE(issues[0].message.find("more than 200000 objects"), std::string::npos) << issues[0].str();
  // rfind with position 0 is a test for a prefix. The rest of the path depends on where in the
  // expansion the cap is hit, so only the start is fixed.
  EXPECT_EQ(issues[0].path.rfind("/objects/0 (prefab bomb1)/children/", 0), 0u) << issues[0].path;
}

TEST_F(PrefabBomb, TheCapIsASettingAndASceneWithinItLoads) {
  // bomb7 expands to 1 + 10 + 100 objects.
  EXPECT_TRUE(check("bomb7", 111).empty());
  // One less than the 111 objects the scene needs, which shows the cap is inclusive: 111 pass at
  // 111 and fail at 110.
  auto issues = check("bomb7", 110);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_NE(issues[0].message.find("more than 110 objects"), std::string::npos);
}

TEST_F(PrefabBomb, TheEnginesSettingReachesTheSceneManager) {
  EngineConfig c = test::quiet_config();
  // The manager finds bomb7 in the "prefabs" folder below this one. The cap and the folder reach
  // the loader only through the config here, as no LoaderOptions are passed.
  c.scenes_dir = dir();
  c.max_scene_objects = 50;
  Engine e(c);
  e.scenes().set_build({"s"});
  e.scenes().add_scene_json("s", R"({"objects": [{"id": "x", "prefab": "bomb7"}]})");
  std::vector<LoadIssue> issues;
  e.scenes().prepare("s", &issues);
  ASSERT_FALSE(issues.empty());
  EXPECT_NE(issues[0].message.find("more than 50 objects"), std::string::npos) << issues[0].str();
}

// ---- files that are not files --------------------------------------------------------------

class DataFiles : public ::testing::Test {
 protected:
  static std::string dir() { return dir_for("files"); }
  void SetUp() override {
    // Clears what an aborted run with the same process id may have left: mkfifo and create_symlink
    // both fail if the name is already taken.
    std::filesystem::remove_all(dir());
    std::filesystem::create_directories(dir() + "/prefabs");
  }
  void TearDown() override { std::filesystem::remove_all(dir()); }
  // The folder must exist already, and a failed write is not reported here; it would show up as an
  // unexpected issue in the test.
  static void write(const std::string& rel, const std::string& text) {
    std::ofstream(dir() + "/" + rel) << text;
  }
  // `opt` is a copy, so a caller sets just the limit it is testing and can use its own options
  // again. Issues name the full path that is passed on here, not `rel`.
  std::vector<LoadIssue> check_file(const std::string& rel, LoaderOptions opt = {}) {
    opt.prefab_dir = dir() + "/prefabs";
    std::vector<LoadIssue> issues;
    auto data = check_scene_file(dir() + "/" + rel, opt, issues);
    EXPECT_EQ(data == nullptr, !issues.empty());
    return issues;
  }
};

TEST_F(DataFiles, AFifoIsRefusedWithoutWaitingForAWriter) {
  // A plain blocking open of a FIFO for reading waits until someone opens it for writing. Nobody
  // does here, so a loader that opened it that way would hang the test instead of failing it.
  ASSERT_EQ(mkfifo((dir() + "/Splash.json").c_str(), 0600), 0);
  auto issues = check_file("Splash.json");
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].file, dir() + "/Splash.json");
  EXPECT_NE(issues[0].message.find("not a regular file"), std::string::npos) << issues[0].str();
}

TEST_F(DataFiles, ALinkToDevZeroIsRefused) {
  // /dev/zero never reaches an end, so reading it whole would use up memory. The link has to be
  // judged by what it points to.
  std::filesystem::create_symlink("/dev/zero", dir() + "/Splash.json");
  auto issues = check_file("Splash.json");
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_NE(issues[0].message.find("not a regular file"), std::string::npos) << issues[0].str();
}

TEST_F(DataFiles, APrefabThatIsAFifoIsRefusedAtTheInstance) {
  ASSERT_EQ(mkfifo((dir() + "/prefabs/spot.json").c_str(), 0600), 0);
  write("s.json", R"({"objects": [{"id": "x", "prefab": "spot"}]})");
  auto issues = check_file("s.json");
  ASSERT_EQ(issues.size(), 1u);
  // The issue belongs to the line that asks for the prefab, in the scene file, while the message
  // carries both the prefab's name and the reason it could not be read.
  EXPECT_EQ(issues[0].path, "/objects/0/prefab");
  EXPECT_NE(issues[0].message.find("prefab \"spot\" cannot be read"), std::string::npos) << issues[0].str();
  EXPECT_NE(issues[0].message.find("not a regular file"), std::string::npos) << issues[0].str();
}

TEST_F(DataFiles, AFileOverTheSizeCapIsRefused) {
  // The text is 338 bytes long: 300 for the name and 38 around it. That lies between the two caps,
  // so 200 refuses it and 400 lets the same file through.
  write("s.json", R"({"objects": [{"id": "a", "name": ")" + std::string(300, 'x') + R"("}]})");
  LoaderOptions opt;
  opt.max_file_bytes = 200;
  auto issues = check_file("s.json", opt);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_NE(issues[0].message.find("larger than 200 bytes"), std::string::npos) << issues[0].str();
  opt.max_file_bytes = 400;
  EXPECT_TRUE(check_file("s.json", opt).empty());
}

TEST_F(DataFiles, AMissingFileSaysSo) {
  auto issues = check_file("Nope.json");
  ASSERT_EQ(issues.size(), 1u);
  // This is the system's own text for ENOENT, so the message must carry the real cause.
  EXPECT_NE(issues[0].message.find("No such file"), std::string::npos) << issues[0].str();
}

// Out of file descriptors, the prefab is not "missing": the error says what went wrong.
TEST_F(DataFiles, RunningOutOfFileDescriptorsIsReportedAsSuch) {
  write("prefabs/spot.json", R"({"id": "s"})");
  write("s.json", R"({"objects": [{"id": "x", "prefab": "spot"}]})");
  std::string text;
  ReadFailure why;
  // Read while descriptors are still free. The check below then works from memory, and the prefab
  // is the first file it has to open.
  ASSERT_TRUE(read_regular_file(dir() + "/s.json", text, why));
  // A low limit, so that using it up is quick; restored before the checks.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit low = before;
  // Only the soft limit changes. The hard one stays, which is what lets an unprivileged process
  // raise the soft limit back later. The minimum avoids raising a limit that is already below 256.
  low.rlim_cur = std::min<rlim_t>(before.rlim_cur, 256);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> held;
  for (;;) {
    int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) break;
    held.push_back(fd);
    // Ends the loop after about a million descriptors if the lowered limit has no effect.
    ASSERT_LT(held.size(), 1u << 20) << "no file descriptor limit";
  }
  LoaderOptions opt;
  opt.prefab_dir = dir() + "/prefabs";
  std::vector<LoadIssue> issues;
  check_scene_text("s.json", text, opt, issues);
  // Descriptors and limit are given back before the first assertion, because a failed ASSERT
  // leaves the function at once and would leave later tests in this process without files to open.
  for (int fd : held) ::close(fd);
  setrlimit(RLIMIT_NOFILE, &before);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].path, "/objects/0/prefab");
  EXPECT_NE(issues[0].message.find("Too many open files"), std::string::npos) << issues[0].str();
  // "no prefab" is what a prefab that does not exist gives, and it would send the reader looking
  // for a file that is there.
  EXPECT_EQ(issues[0].message.find("no prefab"), std::string::npos) << issues[0].str();
}

}  // namespace
}  // namespace fd
