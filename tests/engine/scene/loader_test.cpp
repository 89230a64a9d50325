// Scene files: the checks before anything is built, prefabs, building and references.
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/scene/loader.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/ui.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

// Has one field for each kind of reference the loader resolves: to an object, to a component of a
// given type, inside a list of records, and one that may stay unset.
class Holder : public Behaviour {
 public:
  // A record is not a component: it lists its fields in its own table, and its errors carry the
  // index in the list, as in "entries/1/where".
  struct Entry {
    ObjRef where;
    int n = 0;
    static void reflect(RecordTable<Entry>& t) { t.field("where", &Entry::where).field("n", &Entry::n); }
  };
  ObjRef target;
  CompRef<Text> label;
  std::vector<Entry> entries;
  float speed = 0;
  ObjRef spare;
  // Shared by all Holders and never reset by the class, so a test that reads it must set it to 0
  // first.
  static int awakes_seen_with_label;
  void awake() override {
    // Counts only when the label already resolves, so the count tells whether references were
    // filled in before awake ran.
    if (label.get()) ++awakes_seen_with_label;
  }
  // The order here is the order in which UnsetRequiredReferencesAreReported expects target and
  // label. Optional keeps `spare` out of that report.
  static void reflect(ClassBuilder<Holder>& c) {
    c.field("target", &Holder::target)
        .field("label", &Holder::label)
        .field("entries", &Holder::entries)
        .field("speed", &Holder::speed)
        .field("spare", &Holder::spare, Optional);
  }
};
int Holder::awakes_seen_with_label = 0;
FD_REGISTER_COMPONENT(Holder)

LoaderOptions options() {
  // Static because the options hold only a pointer to the list; a local one would be gone when the
  // function returns.
  static const std::vector<std::string> tags = {"Player", "brush"};
  LoaderOptions o;
  o.prefab_dir = FD_TEST_DATA "/prefabs";
  o.tags = &tags;
  return o;
}

// Used for good and bad texts alike, so each call also checks that data is null exactly when
// issues were found.
std::vector<LoadIssue> check(const std::string& text) {
  std::vector<LoadIssue> issues;
  auto data = check_scene_text("t.json", text, options(), issues);
  EXPECT_EQ(data == nullptr, !issues.empty());
  return issues;
}

// The strings are not copied, so they must outlive the tests; literals do. An empty path stands
// for the file as a whole, as when the JSON cannot be parsed and there is no element to point to.
struct BadCase {
  const char* what;
  const char* text;
  const char* path;     // expected JSON path of the first issue
  const char* message;  // a piece of its message
};

// Each case breaks one rule in an otherwise valid scene, so the first issue is the one meant.
class BadSceneFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSceneFile, IsRejectedWithFileAndPath) {
  auto issues = check(GetParam().text);
  ASSERT_FALSE(issues.empty());
  EXPECT_EQ(issues[0].file, "t.json");
  EXPECT_EQ(issues[0].path, GetParam().path) << issues[0].str();
  EXPECT_NE(issues[0].message.find(GetParam().message), std::string::npos) << issues[0].str();
}

// Two numbers are chosen by type: 99999999999 does not fit the 32-bit int `n`, whose largest value
// is 2147483647, and 1e300 is a valid double but beyond a float's 3.4e38. Paths through prefabs
// name each prefab entered, so the cycle case shows the way from loop_a to loop_b and back. The
// last text is not a raw string because it needs escapes for the bytes ff and fe, which UTF-8
// never uses.
INSTANTIATE_TEST_SUITE_P(
    Loader, BadSceneFile,
    ::testing::Values(
        BadCase{"malformed", R"({"objects": [ {"id": "a",, ]})", "", "malformed JSON"},
        BadCase{"no objects", R"({"things": []})", "/objects", "\"objects\" array"},
        BadCase{"unknown type", R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})",
                "/objects/0/components/0/type", "unknown component type \"Nope\""},
        BadCase{"unknown field",
                R"({"objects": [{"id": "a", "components": [{"type": "BoxCollider", "sise": [1,1,1]}]}]})",
                "/objects/0/components/0/sise", "unknown field \"sise\""},
        BadCase{"wrong value type",
                R"({"objects": [{"id": "a", "components": [{"type": "Holder", "speed": "fast"}]}]})",
                "/objects/0/components/0/speed", "expected a number"},
        BadCase{"vector of the wrong size", R"({"objects": [{"id": "a", "position": [1, 2]}]})",
                "/objects/0/position", "array of 3 numbers"},
        BadCase{"dangling reference",
                R"({"objects": [{"id": "a", "components": [{"type": "Holder", "target": "ghost"}]}]})",
                "/objects/0/components/0/target", "no object with id \"ghost\""},
        BadCase{"reference to the wrong component",
                R"({"objects": [{"id": "a", "components": [{"type": "Holder", "label": "a"}]}]})",
                "/objects/0/components/0/label", "has no Text component"},
        BadCase{
            "dangling reference in a record",
            R"({"objects": [{"id": "a", "components": [{"type": "Holder", "entries": [{"where": "a"}, {"where": "x"}]}]}]})",
            "/objects/0/components/0/entries/1/where", "no object with id \"x\""},
        BadCase{"unknown tag", R"({"objects": [{"id": "a", "tag": "bruhs"}]})", "/objects/0/tag",
                "unknown tag \"bruhs\""},
        BadCase{"duplicate id", R"({"objects": [{"id": "a"}, {"id": "b", "children": [{"id": "a"}]}]})",
                "/objects/1/children/0/id", "duplicate id \"a\""},
        BadCase{"missing id", R"({"objects": [{"name": "x"}]})", "/objects/0/id", "non-empty string id"},
        BadCase{
            "integer out of range",
            R"({"objects": [{"id": "a", "components": [{"type": "Holder", "entries": [{"n": 99999999999}]}]}]})",
            "/objects/0/components/0/entries/0/n", "out of range"},
        BadCase{"huge number",
                R"({"objects": [{"id": "a", "components": [{"type": "Holder", "speed": 1e300}]}]})",
                "/objects/0/components/0/speed", "out of range"},
        BadCase{"parent loop", R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})",
                "/objects/0/parent", "loop"},
        BadCase{"prefab cycle", R"({"objects": [{"id": "x", "prefab": "loop_a"}]})",
                "/objects/0 (prefab loop_a)/children/0 (prefab loop_b)/children/0/prefab", "includes itself"},
        BadCase{"missing prefab", R"({"objects": [{"id": "x", "prefab": "nothing"}]})", "/objects/0/prefab",
                "no prefab"},
        BadCase{"prefab name with a path", R"({"objects": [{"id": "x", "prefab": "../secrets"}]})",
                "/objects/0/prefab", "bad prefab name"},
        BadCase{"prefab parameter not given",
                R"({"objects": [{"id": "x", "prefab": "spot", "params": {"name": "s"}}]})",
                "/objects/0 (prefab spot)", "parameter \"tag\""},
        BadCase{"invalid UTF-8", "{\"objects\": [{\"id\": \"\xff\xfe\"}]}", "", "malformed JSON"}),
    [](const auto& tc) {
      // Test names may hold only letters, digits and underscores, so "invalid UTF-8" becomes
      // "invalid_UTF_8". Two cases must not become the same name this way. The cast is needed
      // because isalnum is undefined for negative char values.
      std::string n = tc.param.what;
      for (auto& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(SceneFile, DeepNestingIsAnErrorNotAStackOverflow) {
  std::string text = R"({"objects": [)";
  // Opens 200 objects, each inside the children of the one before; the next loop closes them all,
  // and the innermost has an empty list. The JSON is well formed, so depth is the only thing to
  // object to.
  for (int i = 0; i < 200; ++i) text += R"({"id": "n)" + std::to_string(i) + R"(", "children": [)";
  for (int i = 0; i < 200; ++i) text += "]}";
  text += "]}";
  auto issues = check(text);
  ASSERT_FALSE(issues.empty());
  EXPECT_NE(issues[0].message.find("nested deeper"), std::string::npos);
}

TEST(SceneFile, ABadFileBuildsNothing) {
  Engine e(test::quiet_config());
  e.scenes().set_build({"bad"});
  // The first object is fine and comes before the bad one, so a loader that built while it checked
  // would leave "a" behind.
  e.scenes().add_scene_json("bad",
                            R"({"objects": [{"id": "a"}, {"id": "b", "components": [{"type": "Nope"}]}]})");
  e.scenes().load("bad");
  e.frame();
  EXPECT_EQ(e.object_count(), 0u);
  // Exactly one line: the error has to reach the log, and must not be repeated.
  EXPECT_EQ(e.log().count_containing("unknown component type"), 1);
  // The name stays empty because a scene that failed its check must not become the active one.
  EXPECT_EQ(e.scenes().active_name(), "");
}

class SceneBuild : public test::EngineTest {
 protected:
  // Replaces the base set-up without calling it, since the engine needs a config with its own
  // scenes_dir.
  void SetUp() override {
    EngineConfig c = test::quiet_config();
    c.scenes_dir = FD_TEST_DATA;  // prefabs from tests/data/prefabs
    engine = std::make_unique<Engine>(c);
  }
};

TEST_F(SceneBuild, BuildsObjectsComponentsReferencesAndPrefabs) {
  Holder::awakes_seen_with_label = 0;
  // Has to come before the load: the spot's tag arrives through a parameter, and "brush" would be
  // an unknown tag otherwise.
  e().set_tags({"Player", "brush"});
  e().scenes().set_build({"s"});
  // "spot1/marker" reaches into a prefab instance: first the instance's id in this scene, then the
  // object's id within the prefab. The label and the spot come before the Holder that refers to
  // them, at another level of the tree.
  e().scenes().add_scene_json("s", R"({"objects": [
    {"id": "house", "name": "House", "position": [10, 0, 0], "children": [
      {"id": "label", "name": "Label", "components": [{"type": "Text", "text": "hi"}]},
      {"id": "spot1", "prefab": "spot", "params": {"name": "brushspot", "tag": "brush"}, "position": [1, 0, 0],
       "active": false}
    ]},
    {"id": "h", "name": "Holder", "watch": true, "components": [{"type": "Holder", "target": "spot1/marker",
      "label": "label", "speed": 2.5, "entries": [{"where": "house", "n": 3}]}]}
  ]})");
  ASSERT_TRUE(e().scenes().load("s"));
  e().frame();
  // Turns every logged line into a failure that shows its text, so a warning during the load
  // cannot pass unnoticed.
  for (auto& l : e().log().lines()) ADD_FAILURE() << l.text;
  ASSERT_EQ(e().scenes().active_name(), "s");
  Object* holder_obj = e().find_object("Holder");
  ASSERT_NE(holder_obj, nullptr);
  auto* h = holder_obj->get_component<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Holder::awakes_seen_with_label, 1);  // references are set before awake
  ASSERT_TRUE(h->target);
  // The name given as a parameter on the instance shows up in a child of the prefab, so parameters
  // are filled in below its root too.
  EXPECT_EQ(h->target->name(), "brushspot marker");
  EXPECT_EQ(h->label->text, "hi");
  EXPECT_FLOAT_EQ(h->speed, 2.5f);
  ASSERT_EQ(h->entries.size(), 1u);
  EXPECT_EQ(h->entries[0].where->name(), "House");
  EXPECT_EQ(h->entries[0].n, 3);
  Object* spot = e().find_any("brushspot");
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->tag(), "brush");
  EXPECT_FALSE(spot->active_self());
  // The house is at x = 10 and the spot 1 further in its space, so 11 shows that the position
  // written on the instance is relative to its parent.
  EXPECT_NEAR(spot->position().x, 11.0f, 1e-5);
  EXPECT_NE(spot->get_component<BoxCollider>(), nullptr);
  // The optional field is not reported; nothing else is unset.
  EXPECT_TRUE(unset_required_fields(e(), "s").empty());
}

TEST_F(SceneBuild, UnsetRequiredReferencesAreReported) {
  e().scenes().set_build({"s"});
  // All three references are left out, but `spare` is optional, so two reports are expected. The
  // scene still loads: an unset reference is reported on request and is not a load error.
  e().scenes().add_scene_json("s", R"({"objects": [{"id": "h", "components": [{"type": "Holder"}]}]})");
  e().scenes().load("s");
  e().frame();
  auto unset = unset_required_fields(e(), "s");
  ASSERT_EQ(unset.size(), 2u);
  EXPECT_NE(unset[0].message.find("Holder.target"), std::string::npos);
  EXPECT_NE(unset[1].message.find("Holder.label"), std::string::npos);
}

}  // namespace
}  // namespace fd

namespace fd {
namespace {

TEST(SceneFile, EnumerationNumbersMustNameAValue) {
  std::vector<LoadIssue> issues;
  LoaderOptions opt;
  // 99 is a valid integer, so a check of the type alone would let it through; it has to be
  // compared with the values the enumeration really has.
  EXPECT_EQ(
      check_scene_text("e.json",
                       R"({"objects": [{"id": "a", "components": [{"type": "MeshRenderer", "mesh": 99}]}]})",
                       opt, issues),
      nullptr);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].path, "/objects/0/components/0/mesh");
  issues.clear();
  // The same scene with 2 loads, which shows that numbers are accepted for this field and that 99
  // was refused for its value.
  EXPECT_NE(
      check_scene_text("e.json",
                       R"({"objects": [{"id": "a", "components": [{"type": "MeshRenderer", "mesh": 2}]}]})",
                       opt, issues),
      nullptr);
}

}  // namespace
}  // namespace fd
