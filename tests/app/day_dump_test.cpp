// familyday --dump-day: what the scene tools read instead of the C++ sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/dump_day.hpp"

namespace {

using nlohmann::json;

// These tests check the JSON that day_json returns by sampling a few tasks, tags and classes whose
// values are known, not by comparing the whole. row_of finds a task by its tag and has_method
// finds a method by name within one class. The pointer from row_of leads into the document it was
// given, so each test keeps that document in a local for as long as it reads the row.
const json* row_of(const json& day, const std::string& tag) {
  for (const json& t : day["tasks"])
    if (t["tag"] == tag) return &t;
  return nullptr;
}

// The class must be in the dump: on a const json, [] cannot add a missing key, and reading one is
// undefined.
bool has_method(const json& day, const std::string& cls, const std::string& m) {
  for (const json& x : day["classes"][cls]["methods"])
    if (x["name"] == m) return true;
  return false;
}

TEST(DayDump, CarriesTheRowsOfTheDayAsTheGamePlaysThem) {
  const json day = fd::app::day_json();
  const json* brush = row_of(day, "brush");
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ((*brush)["level"], 0);
  EXPECT_EQ((*brush)["handler"], "playerhandler");
  EXPECT_EQ((*brush)["way"]["field"], "waytobrush");
  EXPECT_EQ((*brush)["cutscene"]["field"], "cutscene1");
  EXPECT_EQ((*brush)["step"], "brushend");
  // Compared as float because the JSON number is held as a double, and 6.18f widened to double is
  // not exactly 6.18.
  EXPECT_FLOAT_EQ((*brush)["delay"].get<float>(), 6.18f);
  EXPECT_EQ((*brush)["step_text"], "Now Go to the kitchen and prepare Launch");
  const json* park = row_of(day, "cofeeshopparking");
  ASSERT_NE(park, nullptr);
  EXPECT_EQ((*park)["handler"], "carplayerhandler");
  EXPECT_EQ((*park)["way"]["handler"], "playerhandler");  // the path is the on-foot controller's
  EXPECT_TRUE((*park)["by_car"].get<bool>());
  EXPECT_TRUE((*park)["completes"].get<bool>());
  const json* pick = row_of(day, "picklunch");
  ASSERT_NE(pick, nullptr);
  // A task without a cutscene or step must still carry the key, with null as its value, so that a
  // reader can tell "none" from a missing key.
  EXPECT_TRUE((*pick)["cutscene"].is_null());
  EXPECT_TRUE((*pick)["step"].is_null());
  EXPECT_EQ((*pick)["text"], "Mother Go To Serve BreakFast To Child");
  EXPECT_EQ(day["openings"][6]["step"], "cutscene45end");
}

TEST(DayDump, ListsTheTagsAndEveryClassWithItsFieldsAndMethods) {
  const json day = fd::app::day_json();
  const auto& tags = day["tags"];
  // Only Player has a fixed position; the tags below may stand anywhere in the list.
  EXPECT_EQ(tags[0], "Player");
  for (const char* t : {"brush", "Garbage", "coin", "checkpoint", "backhomeaftergym"})
    EXPECT_NE(std::find(tags.begin(), tags.end(), t), tags.end()) << t;
  EXPECT_TRUE(has_method(day, "playerhandler", "brushend"));
  EXPECT_TRUE(has_method(day, "GamePlayHandler", "pausebtn"));
  bool found = false;
  for (const json& f : day["classes"]["MeshRenderer"]["fields"]) found = found || f["name"] == "mesh";
  EXPECT_TRUE(found);
  for (const json& f : day["classes"]["playerhandler"]["fields"]) {
    if (f["name"] == "controller") {
      EXPECT_FALSE(f["required"].get<bool>());  // an optional reference
    }
  }
}

}  // namespace
