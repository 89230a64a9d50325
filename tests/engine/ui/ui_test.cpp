// The UI model: buttons honour shown and interactable and pass their argument; sliders clamp.
#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

// Presses a button three times through the engine's UI and checks that only the press made while
// it is shown and interactable reaches the bound method, then checks slider limits and markup
// stripping. The binding names its method as text, which is matched to the names given in reflect.
// Results are read from both the handler's list and the trace.
class Clicker : public Behaviour {
 public:
  std::vector<int> got;
  void click() { got.push_back(-1); }
  void pick(int n) { got.push_back(n); }
  static void reflect(ClassBuilder<Clicker>& c) {
    c.method("click", &Clicker::click).method("pick", &Clicker::pick);
  }
};
FD_REGISTER_COMPONENT(Clicker)

class UiTest : public test::EngineTest {};

TEST_F(UiTest, ButtonsHonourShownAndInteractableAndPassTheirArgument) {
  Object& target = e().create_object("handler");
  auto& clicker = target.add_component<Clicker>();
  Object& canvas = e().create_object("canvas");
  canvas.add_component<Canvas>();
  // The button is a child of the canvas, so hiding the canvas alone must make the button refuse
  // presses.
  Object& bo = e().create_object("button", &canvas);
  auto& b = bo.add_component<Button>();
  UiBinding bind;
  bind.target = &target;
  bind.method = "pick";
  bind.arg = 7;
  bind.has_arg = true;
  b.onClick.push_back(bind);
  EXPECT_TRUE(e().ui().press(b));
  b.interactable = false;
  EXPECT_FALSE(e().ui().press(b));
  // Switched back on so that the next refusal can only come from the hidden canvas.
  b.interactable = true;
  canvas.set_active(false);
  EXPECT_FALSE(e().ui().press(b));
  EXPECT_EQ(clicker.got, (std::vector<int>{7}));
  auto ev = e().trace().events_of("button");
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0]["handler"], "pick");
  EXPECT_EQ(ev[0]["arg"], 7);
}

TEST_F(UiTest, SlidersClampAndMarkupIsStrippedForReading) {
  Object& o = e().create_object("s");
  auto& sl = o.add_component<Slider>();
  sl.set_value(1.7f);
  EXPECT_FLOAT_EQ(sl.value(), 1.0f);
  sl.set_value(-3);
  EXPECT_FLOAT_EQ(sl.value(), 0.0f);
  sl.set_value(std::nanf(""));
  EXPECT_FLOAT_EQ(sl.value(), 0.0f);
  EXPECT_EQ(strip_markup("<size=20>45%</size>"), "45%");
}

}  // namespace
}  // namespace fd
