// The day table against the controllers that play it: every step a row names is a method
// its controller registers (and every step a controller registers has a row, so it has its
// text and delay), each level ends exactly once, at its last task, and opens once.
#include "gameplay/day_table.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/registry.hpp"
#include "gameplay/carplayerhandler.hpp"
#include "gameplay/playerhandler.hpp"

namespace {

using gameplay::DayTask;
using gameplay::Handler;

const fd::ClassInfo& class_of(Handler h) {
  const fd::ClassInfo* c = fd::Registry::global().find(gameplay::handler_name(h));
  EXPECT_NE(c, nullptr) << gameplay::handler_name(h);
  static const fd::ClassInfo none{};
  return c ? *c : none;
}

TEST(DayTable, EveryStepIsAMethodOfItsControllerAndEveryControllerStepHasARow) {
  std::map<std::string, std::set<std::string>> steps;  // class -> steps named by the table
  for (const DayTask& t : gameplay::day_tasks()) {
    if (!t.step) continue;
    EXPECT_NE(class_of(t.by).find_method(t.step), nullptr) << t.tag << ": " << t.step;
    EXPECT_GT(t.delay, 0.0f) << t.tag;
    steps[gameplay::handler_name(t.by)].insert(t.step);
  }
  for (const auto& o : gameplay::level_openings())
    if (o.step) {
      EXPECT_NE(class_of(Handler::Foot).find_method(o.step), nullptr) << o.step;
      steps["playerhandler"].insert(o.step);
    }
  // What the controllers register besides the steps.
  const std::set<std::string> others = {"dress", "changetocar", "changetoplayer", "FadeScreenOff"};
  for (Handler h : {Handler::Foot, Handler::Car})
    for (const fd::MethodInfo& m : class_of(h).methods) {
      if (others.count(m.name)) continue;
      EXPECT_TRUE(steps[gameplay::handler_name(h)].count(m.name))
          << gameplay::handler_name(h) << "." << m.name
          << " is called by name but has no row in the day table";
    }
}

TEST(DayTable, EachLevelOpensOnceAndEndsOnceAtItsLastTask) {
  std::map<int, std::vector<const DayTask*>> levels;
  for (const DayTask& t : gameplay::day_tasks())
    if (t.level >= 0) levels[t.level].push_back(&t);
  ASSERT_EQ(levels.size(), std::size_t(gameplay::kLevelCount));
  for (auto& [level, rows] : levels) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i]->completes, i + 1 == rows.size()) << "level " << level << " " << rows[i]->tag;
    const gameplay::LevelOpening* o = gameplay::find_opening(level);
    ASSERT_NE(o, nullptr) << "level " << level;
    EXPECT_NE(o->text, nullptr) << "level " << level;
  }
}

TEST(DayTable, TagsAreUniquePerControllerAndListedOnceForTheScenes) {
  std::set<std::string> seen;
  for (const std::string& t : gameplay::day_tags()) EXPECT_TRUE(seen.insert(t).second) << t;
  for (const DayTask& t : gameplay::day_tasks()) {
    EXPECT_EQ(gameplay::find_task(t.by, t.tag), &t) << t.tag;
    EXPECT_TRUE(seen.count(t.tag)) << t.tag;
  }
  EXPECT_TRUE(seen.count("Player"));
}

// A path or cutscene the table names must be a field the scene files can set (else the
// validator would find it unset and say nothing).
TEST(DayTable, EveryPathAndCutsceneIsARegisteredReferenceOfItsController) {
  auto check = [](const gameplay::FieldRef& f, const std::string& where) {
    if (!f) return;
    const fd::FieldInfo* fi = class_of(f.owner).find_field(f.name);
    ASSERT_NE(fi, nullptr) << where << ": " << f.label() << " is not registered";
    EXPECT_TRUE(fi->is_reference) << where << ": " << f.label();
  };
  for (const DayTask& t : gameplay::day_tasks()) {
    check(t.way, t.tag);
    check(t.cutscene, t.tag);
    if (t.level >= 0 && t.by != Handler::Clean) { EXPECT_TRUE(t.way) << t.tag << " has no guide path"; }
    EXPECT_EQ(bool(t.cutscene), t.step != nullptr)
        << t.tag << ": a cutscene and the step that ends it go together";
  }
  for (const auto& o : gameplay::level_openings()) check(o.cutscene, "opening " + std::to_string(o.level));
}

// The lookups a controller does at a spot and in a step.
TEST(DayTable, LookupsFindTheRowOfATagOrStepAndNothingForStrangers) {
  const DayTask* brush = gameplay::find_task(Handler::Foot, "brush");
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(gameplay::find_step("brushend"), brush);
  EXPECT_EQ(gameplay::find_task(Handler::Car, "brush"), nullptr);  // a tag of the other controller
  EXPECT_EQ(gameplay::find_task(Handler::Foot, "Brush"), nullptr);
  EXPECT_EQ(gameplay::find_step("nosuchend"), nullptr);
  EXPECT_EQ(gameplay::find_opening(10), nullptr);
  ASSERT_NE(gameplay::find_opening_step("cutscene45end"), nullptr);
  EXPECT_EQ(gameplay::find_opening_step("cutscene45end")->level, 6);
}

// A guide path or cutscene of the table is the field of that name on its controller.
TEST(DayTable, FieldsResolveOnTheirOwnController) {
  playerhandler p;
  carplayerhandler c;
  const DayTask* feed = gameplay::find_task(Handler::Foot, "feeddog");
  ASSERT_NE(feed, nullptr);
  EXPECT_EQ(feed->way.on(&p, &c), &c.waytofeeddog);
  EXPECT_EQ(feed->cutscene.on(&p, &c), &p.cutscene9);
  EXPECT_EQ(feed->way.on(&p, nullptr), nullptr);  // the driving controller is missing
  EXPECT_EQ(feed->way.label(), "carplayerhandler.waytofeeddog");
  EXPECT_EQ(gameplay::find_task(Handler::Foot, "picklunch")->cutscene.on(&p, &c), nullptr);
}

}  // namespace
