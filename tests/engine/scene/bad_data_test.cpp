// Broken scene data beyond the loader's own error list (scene_file_test.cpp): wrong
// encodings, cut-off files, prefab cycles made through parameters, very long strings, numbers
// a float cannot hold, arrays where objects belong at every level. Each is refused with an
// issue naming file and path, and loading it builds nothing. Then references that are
// missing only at run time: one error per use, and the frame goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/scene/loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

class BadDataUser : public Behaviour {
 public:
  struct Step {
    ObjRef where;
    float wait = 0;
    static void reflect(RecordTable<Step>& t) { t.field("where", &Step::where).field("wait", &Step::wait); }
  };
  ObjRef target;
  CompRef<Text> label;
  std::vector<Step> steps;
  ObjRef spare;
  static int updates_after_use;  // counts update calls that got past the reference use
  void start() override { label->set_text("started"); }
  void update() override {
    (void)target->name();
    ++updates_after_use;
  }
  void late() { (void)target->position(); }
  static void reflect(ClassBuilder<BadDataUser>& c) {
    c.field("target", &BadDataUser::target)
        .field("label", &BadDataUser::label)
        .field("steps", &BadDataUser::steps)
        .field("spare", &BadDataUser::spare, Optional)
        .method("late", &BadDataUser::late);
  }
};
int BadDataUser::updates_after_use = 0;
FD_REGISTER_COMPONENT(BadDataUser)

// Counts its frames; it stands for every other behaviour of the scene.
class BadDataCounter : public Behaviour {
 public:
  int updates = 0;
  int late_updates = 0;
  void update() override { ++updates; }
  void late_update() override { ++late_updates; }
  static void reflect(ClassBuilder<BadDataCounter>&) {}
};
FD_REGISTER_COMPONENT(BadDataCounter)

// A scenes folder of its own with the prefabs the cases use; one per process, since CTest
// runs the cases of this file side by side.
std::string bad_data_dir() { return ::testing::TempDir() + "fd_bad_data_scenes_" + std::to_string(getpid()); }

class BadData : public test::EngineTest {
 protected:
  static std::string dir() { return bad_data_dir(); }
  static void write(const std::string& name, const std::string& text) {
    std::ofstream(dir() + "/prefabs/" + name + ".json", std::ios::binary) << text;
  }
  static void SetUpTestSuite() {
    std::filesystem::remove_all(dir());
    std::filesystem::create_directories(dir() + "/prefabs");
    write("plain", R"({"id": "p", "name": "plain", "children": [{"id": "kid"}]})");
    write("spot",
          R"({"id": "s", "name": "$name", "children": [{"id": "marker", "name": "${name} marker"}]})");
    // The next prefab comes from a parameter, handed down to the child.
    write("relay",
          R"({"id": "r", "children": [{"id": "next", "prefab": "$next", "params": {"next": "$next"}}]})");
    // Two prefabs that swap their parameters: ping -> pong -> ping.
    write(
        "ping",
        R"({"id": "a", "children": [{"id": "c", "prefab": "$to", "params": {"to": "$from", "from": "$to"}}]})");
    write(
        "pong",
        R"({"id": "b", "children": [{"id": "c", "prefab": "$to", "params": {"to": "$from", "from": "$to"}}]})");
    // The name built inside a string, and the whole parameter object handed down.
    write("spliced", R"({"id": "s", "children": [{"id": "c", "prefab": "${kind}d", "params": "$all"}]})");
    write("array_prefab", R"([{"id": "p"}])");
    write("prefab_children_object", R"({"id": "p", "children": {"id": "kid"}})");
    write("prefab_utf16", std::string("\xff\xfe{\0}\0", 6));
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir()); }

  void SetUp() override {
    EngineConfig c = test::quiet_config();
    c.scenes_dir = dir();
    engine = std::make_unique<Engine>(c);
    e().set_tags({"Player"});
  }

  std::vector<LoadIssue> check(const std::string& text) {
    LoaderOptions o;
    o.prefab_dir = dir() + "/prefabs";
    o.tags = &e().tags();
    std::vector<LoadIssue> issues;
    auto data = check_scene_text("bad.json", text, o, issues);
    EXPECT_EQ(data == nullptr, !issues.empty());
    return issues;
  }

  // Loads the text as scene "bad" through the scene manager and runs two frames.
  void load(const std::string& text) {
    e().scenes().set_build({"bad"});
    e().scenes().add_scene_json("bad", text);
    e().scenes().load("bad");
    e().frame();
    e().frame();
  }
};

struct BadCase {
  std::string what;
  std::string text;
  std::string path;     // JSON path of the first issue
  std::string message;  // a piece of its message
  std::string file = "bad.json";
};

std::string long_string(std::size_t n) { return std::string(n, 'x'); }

std::string with_value(const std::string& component_field) {
  return R"({"objects": [{"id": "a", "components": [)" + component_field + "]}]}";
}

std::vector<BadCase> bad_cases() {
  const std::string utf16le_body = R"({"objects": []})";
  std::string utf16le = "\xff\xfe";
  for (char ch : utf16le_body) {
    utf16le.push_back(ch);
    utf16le.push_back('\0');
  }
  std::string utf16be = "\xfe\xff";
  for (char ch : utf16le_body) {
    utf16be.push_back('\0');
    utf16be.push_back(ch);
  }
  const std::string pfx = "/objects/0 (prefab ";
  return {
      // Encodings.
      {"utf16_le_with_bom", utf16le, "", "malformed JSON"},
      {"utf16_be_with_bom", utf16be, "", "malformed JSON"},
      {"nul_between_tokens", std::string("{\"objects\": [\0]}", 16), "", "malformed JSON"},
      {"nul_inside_a_string", std::string("{\"objects\": [{\"id\": \"a\0b\"}]}", 28), "", "malformed JSON"},
      {"nul_before_the_document", std::string("\0{\"objects\": []}", 16), "", "malformed JSON"},
      {"overlong_utf8", "{\"objects\": [{\"id\": \"a\xc0\xaf\"}]}", "", "malformed JSON"},
      {"lone_surrogate_escape", R"({"objects": [{"id": "a\ud800"}]})", "", "malformed JSON"},
      {"empty_file", "", "", "malformed JSON"},
      {"prefab_in_utf16", R"({"objects": [{"id": "x", "prefab": "prefab_utf16"}]})", "", "malformed JSON",
       bad_data_dir() + "/prefabs/prefab_utf16.json"},
      // Prefab cycles made through parameters.
      {"cycle_through_a_parameter",
       R"({"objects": [{"id": "x", "prefab": "relay", "params": {"next": "relay"}}]})",
       pfx + "relay)/children/0/prefab", "\"relay\" includes itself"},
      {"cycle_through_swapped_parameters",
       R"({"objects": [{"id": "x", "prefab": "ping", "params": {"to": "pong", "from": "ping"}}]})",
       pfx + "ping)/children/0 (prefab pong)/children/0/prefab", "\"ping\" includes itself"},
      {"cycle_through_a_spliced_name",
       R"({"objects": [{"id": "x", "prefab": "spliced", "params": {"kind": "splice", "all": {"kind": "splice"}}}]})",
       pfx + "spliced)/children/0/prefab", "\"spliced\" includes itself"},
      {"prefab_named_by_a_parameter_is_missing",
       R"({"objects": [{"id": "x", "prefab": "relay", "params": {"next": "nowhere"}}]})",
       pfx + "relay)/children/0/prefab", "no prefab \"nowhere\""},
      {"prefab_named_by_a_parameter_is_not_a_name",
       R"({"objects": [{"id": "x", "prefab": "relay", "params": {"next": 7}}]})",
       pfx + "relay)/children/0/prefab", "expected a prefab name"},
      // Very long strings: the error still comes, whole.
      {"very_long_component_type", with_value(R"({"type": ")" + long_string(1 << 20) + R"("})"),
       "/objects/0/components/0/type", "unknown component type \"xxxxxxxx"},
      {"very_long_reference",
       with_value(R"({"type": "BadDataUser", "target": ")" + long_string(1 << 20) + R"("})"),
       "/objects/0/components/0/target", "no object with id \"xxxxxxxx"},
      {"very_long_tag", R"({"objects": [{"id": "a", "tag": ")" + long_string(100000) + R"("}]})",
       "/objects/0/tag", "unknown tag"},
      {"very_long_field_name", with_value(R"({"type": "Text", ")" + long_string(100000) + R"(": 1})"),
       "/objects/0/components/0/" + long_string(100000), "unknown field"},
      // Numbers a float cannot hold, in every vector field kind.
      {"position_beyond_float", R"({"objects": [{"id": "a", "position": [1e39, 0, 0]}]})",
       "/objects/0/position/0", "expected a finite number"},
      {"rotation_beyond_float", R"({"objects": [{"id": "a", "rotation": [0, -1e39, 0]}]})",
       "/objects/0/rotation/1", "expected a finite number"},
      {"scale_beyond_float", R"({"objects": [{"id": "a", "scale": [1, 1, 3.5e38]}]})", "/objects/0/scale/2",
       "expected a finite number"},
      {"vec3_field_beyond_float", with_value(R"({"type": "BoxCollider", "size": [1, 1e39, 1]})"),
       "/objects/0/components/0/size/1", "expected a finite number"},
      {"vec4_field_beyond_float", with_value(R"({"type": "Text", "color": [1, 1, 1, -1e39]})"),
       "/objects/0/components/0/color/3", "expected a finite number"},
      {"vec2_field_beyond_float", with_value(R"({"type": "Text", "pos": [1e39, 0]})"),
       "/objects/0/components/0/pos/0", "expected a finite number"},
      {"float_in_a_record_beyond_float", with_value(R"({"type": "BadDataUser", "steps": [{"wait": 1e39}]})"),
       "/objects/0/components/0/steps/0/wait", "out of range"},
      {"prefab_position_beyond_float",
       R"({"objects": [{"id": "x", "prefab": "plain", "position": [0, 1e39, 0]}]})", "/objects/0/position/1",
       "expected a finite number"},
      // Arrays (or objects) where the other belongs, at every level.
      {"document_is_an_array", R"([{"objects": []}])", "/objects", "\"objects\" array"},
      {"objects_is_an_object", R"({"objects": {"id": "a"}})", "/objects", "\"objects\" array"},
      {"object_is_an_array", R"({"objects": [["a"]]})", "/objects/0", "expected an object, got an array"},
      {"child_is_an_array", R"({"objects": [{"id": "a", "children": [[]]}]})", "/objects/0/children/0",
       "expected an object, got an array"},
      {"children_is_an_object", R"({"objects": [{"id": "a", "children": {"id": "b"}}]})",
       "/objects/0/children", "expected an array"},
      {"components_is_an_object", R"({"objects": [{"id": "a", "components": {"type": "Text"}}]})",
       "/objects/0/components", "expected an array"},
      {"component_is_an_array", R"({"objects": [{"id": "a", "components": [["Text"]]}]})",
       "/objects/0/components/0", "\"type\" string"},
      {"record_is_an_array", with_value(R"({"type": "BadDataUser", "steps": [[1]]})"),
       "/objects/0/components/0/steps/0", "expected an object"},
      {"record_list_is_an_object", with_value(R"({"type": "BadDataUser", "steps": {"wait": 1}})"),
       "/objects/0/components/0/steps", "expected an array"},
      {"binding_is_an_array", with_value(R"({"type": "Button", "onClick": [["a", "x"]]})"),
       "/objects/0/components/0/onClick/0", "expected an object"},
      {"vector_is_an_object", R"({"objects": [{"id": "a", "position": {"x": 1, "y": 2, "z": 3}}]})",
       "/objects/0/position", "array of 3 numbers"},
      {"id_is_an_array", R"({"objects": [{"id": ["a"]}]})", "/objects/0/id", "non-empty string id"},
      {"params_is_an_array", R"({"objects": [{"id": "x", "prefab": "spot", "params": ["s"]}]})",
       pfx + "spot)", "parameter \"name\""},
      {"prefab_name_is_an_array", R"({"objects": [{"id": "x", "prefab": ["plain"]}]})", "/objects/0/prefab",
       "expected a prefab name"},
      {"prefab_file_is_an_array", R"({"objects": [{"id": "x", "prefab": "array_prefab"}]})",
       "/objects/0/prefab", "is not an object"},
      {"instance_components_is_an_object",
       R"({"objects": [{"id": "x", "prefab": "plain", "components": {"type": "Text"}}]})",
       "/objects/0/components", "expected an array"},
      {"instance_children_is_an_object",
       R"({"objects": [{"id": "x", "prefab": "plain", "children": {"id": "k"}}]})", "/objects/0/children",
       "expected an array"},
      {"prefab_children_is_an_object", R"({"objects": [{"id": "x", "prefab": "prefab_children_object"}]})",
       pfx + "prefab_children_object)/children", "expected an array"},
  };
}

class BadSceneData : public BadData, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneData, IsRefusedWithItsError) {
  auto issues = check(GetParam().text);
  ASSERT_FALSE(issues.empty()) << "accepted";
  EXPECT_EQ(issues[0].file, GetParam().file);
  EXPECT_EQ(issues[0].path, GetParam().path) << issues[0].str().substr(0, 300);
  EXPECT_NE(issues[0].message.find(GetParam().message), std::string::npos) << issues[0].str().substr(0, 300);
}

TEST_P(BadSceneData, LoadingItBuildsNothing) {
  load(GetParam().text);
  EXPECT_EQ(e().object_count(), 0u);
  EXPECT_EQ(e().scenes().active_name(), "");
  EXPECT_GE(e().log().count(LogLevel::Error), 1);
}

INSTANTIATE_TEST_SUITE_P(Loader, BadSceneData, ::testing::ValuesIn(bad_cases()),
                         [](const auto& tc) { return tc.param.what; });

// A good scene cut off anywhere is refused whole; never a part of it built.
TEST_F(BadData, ACutOffFileIsRefusedAtEveryLength) {
  const std::string good = R"({"objects": [
    {"id": "house", "name": "House", "position": [10, 0, 0], "children": [
      {"id": "label", "components": [{"type": "Text", "text": "hi"}]},
      {"id": "s1", "prefab": "spot", "params": {"name": "brushspot"}}]},
    {"id": "u", "components": [{"type": "BadDataUser", "target": "house", "label": "label",
      "steps": [{"where": "s1/marker", "wait": 2.5}]}]}]})";
  ASSERT_TRUE(check(good).empty());
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::string cut = good.substr(0, n);
    if (cut.find_first_not_of(" \n") == std::string::npos && n > 0) continue;
    auto issues = check(cut);
    ASSERT_FALSE(issues.empty()) << "accepted when cut at " << n;
    EXPECT_NE(issues[0].message.find("malformed JSON"), std::string::npos) << n << ": " << issues[0].str();
  }
  load(good.substr(0, good.size() / 2));
  EXPECT_EQ(e().object_count(), 0u);
}

// Deep nesting inside a value (not objects in objects, which has its own limit): 2 MB of
// brackets must be an issue, not a stack overflow in the loader's copies of the value.
TEST_F(BadData, DeeplyNestedValueIsNoStackOverflow) {
  const int depth = 1000000;
  std::string text = R"({"objects": [{"id": "a", "comment": )";
  text += std::string(depth, '[') + std::string(depth, ']') + "}]}";
  auto issues = check(text);
  ASSERT_FALSE(issues.empty());
  EXPECT_EQ(issues[0].file, "bad.json");
  load(text);
  EXPECT_EQ(e().object_count(), 0u);
}

TEST_F(BadData, VeryLongNamesAndTextsAreKeptWhole) {
  const std::string name = long_string(1 << 20);
  load(R"({"objects": [{"id": "a", "name": ")" + name + R"(", "components": [{"type": "Text", "text": ")" +
       name + R"("}]}]})");
  EXPECT_EQ(e().log().count(LogLevel::Error), 0);
  ASSERT_EQ(e().object_count(), 1u);
  Object* o = e().find_any(name);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->get_component<Text>()->text.size(), name.size());
}

// References the file left unset, and one whose object goes away while the scene runs.
TEST_F(BadData, MissingReferencesAtRunTimeLogOneErrorPerUseAndTheFrameGoesOn) {
  BadDataUser::updates_after_use = 0;
  load(R"({"objects": [
    {"id": "u", "name": "User", "components": [{"type": "BadDataUser", "steps": [{"wait": 1}]}]},
    {"id": "c", "name": "Counter", "components": [{"type": "BadDataCounter"}]}]})");
  // Two frames ran: start used `label` once, update used `target` once a frame.
  auto* counter = e().find_object("Counter")->get_component<BadDataCounter>();
  auto* user = e().find_object("User")->get_component<BadDataUser>();
  EXPECT_EQ(e().log().count_containing("BadDataUser on 'User': missing reference 'label' in start"), 1);
  EXPECT_EQ(e().log().count_containing("BadDataUser on 'User': missing reference 'target' in update"), 2);
  EXPECT_EQ(BadDataUser::updates_after_use, 0);
  EXPECT_EQ(counter->updates, 2);
  EXPECT_EQ(counter->late_updates, 2);
  // A timed call that uses the reference: one error when it runs, nothing after.
  user->invoke("late", 0.1f);
  e().run_frames(20);
  EXPECT_EQ(e().log().count_containing("missing reference 'target'"), 22 + 1);
  EXPECT_EQ(counter->updates, 22);

  // A set reference whose object is destroyed: from the next frame the same error.
  Object& t = e().create_object("Target");
  user->target.set(&t);
  e().frame();
  int before = e().log().count(LogLevel::Error);
  EXPECT_EQ(BadDataUser::updates_after_use, 1);
  e().destroy(t);
  e().frame();  // still there during this frame's update
  e().frame();
  EXPECT_EQ(e().log().count(LogLevel::Error), before + 1);
  EXPECT_EQ(e().log().count_containing("missing reference 'target' in update"), 22 + 1);
  EXPECT_EQ(counter->updates, 25);
  EXPECT_EQ(counter->late_updates, 25);
}

}  // namespace
}  // namespace fd
