// What the window shows of the engine's state: meshes of shown objects, the active camera, the
// sun, and the UI laid out on the reference screen for any window size, with hit testing that
// matches the drawing.
#include "render/scene_view.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/visual.hpp"
#include "engine/ui/ui.hpp"
#include "kits/input/on_screen_controls.hpp"
#include "support/engine_fixture.hpp"

namespace fd::render {
namespace {

// Shared fixture: a test makes objects through e(), calls build() to turn them into one DrawList,
// then checks the list or questions the view. Each rectangle and hit test is in window pixels,
// while element positions and sizes are in reference-screen units, so the two agree only at scale
// 1 (1280 x 720).
class SceneViewTest : public test::EngineTest {
 protected:
  // The position is local, so a parent's scale and place apply on top of it. Size, offset, colour
  // and flags keep their defaults until the caller changes them on the returned object's
  // MeshRenderer.
  Object& mesh_object(const std::string& name, fd::Primitive p, glm::vec3 pos, Object* parent = nullptr) {
    Object& o = e().create_object(name, parent);
    o.set_local_position(pos);
    auto& mr = o.add_component<MeshRenderer>();
    mr.mesh = p;
    return o;
  }
  Object& canvas(int sort_order = 0) {
    Object& o = e().create_object("canvas");
    o.add_component<Canvas>().sort_order = sort_order;
    return o;
  }
  // Both anchors take the same point, so size is the element's full size and nothing stretches
  // with the parent. The corner lands at parent corner + anchor * parent size + pos - pivot *
  // size: anchor and pivot (1, 0.5) with size 100 x 50 on 1280 x 720 give x = 1280 - 100 = 1180
  // and y = 360 - 25 = 335.
  template <class T>
  T& element(Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos,
             glm::vec2 size) {
    Object& o = e().create_object(name, &parent);
    T& el = o.add_component<T>();
    el.anchor_min = el.anchor_max = anchor;
    el.pivot = pivot;
    el.pos = pos;
    el.size = size;
    return el;
  }
  // The list is new on each call but the view is not, so a later build in the same test also shows
  // that nothing from an earlier frame sticks.
  DrawList build(int w = 1280, int h = 720, PointerState pointer = {}) {
    DrawList list;
    view.build(e(), w, h, pointer, list);
    return list;
  }
  // Picks one kind of UI item out of the mixed list, keeping draw order. An index into the result
  // therefore counts items of that kind only: a bar drawn before a rectangle does not shift
  // rects[0]. The items are copied, so calling it on a temporary list is fine.
  template <class T>
  static std::vector<T> items(const DrawList& l) {
    std::vector<T> out;
    for (const auto& i : l.ui)
      if (const T* t = std::get_if<T>(&i)) out.push_back(*t);
    return out;
  }
  // The tolerance is a hundredth of a pixel, enough for float rounding in the scaling but not for
  // a misplaced element.
  static void expect_rect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.w, w, 0.01f);
    EXPECT_NEAR(r.h, h, 0.01f);
  }

  // Lives as long as the test, because ui_scale(), button_at() and rect_of() are asked after
  // build() has laid the UI out.
  SceneView view;
};

TEST_F(SceneViewTest, DrawsShownMeshesWithTheirTransformSizeAndOffset) {
  Object& parent = mesh_object("car", fd::Primitive::Box, {10, 0, 0});
  parent.set_local_scale({2, 2, 2});
  Object& wheel = mesh_object("wheel", fd::Primitive::Cylinder, {1, 0, 0}, &parent);
  auto* mr = wheel.get_component<MeshRenderer>();
  mr->size = {0.5f, 0.2f, 0.5f};
  mr->offset = {0, 1, 0};
  mr->color = {0.1f, 0.2f, 0.3f, 1.0f};
  mr->cast_shadows = false;
  // Two ways to be hidden: this object is switched off itself, while the one in the room below
  // stays active and is hidden only through its parent. Neither may reach the list.
  mesh_object("hidden", fd::Primitive::Sphere, {0, 0, 0}).set_active(false);
  Object& hidden_parent = e().create_object("room");
  hidden_parent.set_active(false);
  mesh_object("in hidden room", fd::Primitive::Sphere, {0, 0, 0}, &hidden_parent);

  const DrawList list = build();
  // Just the car and its wheel, in the order they were created, which is why the wheel is at index
  // 1.
  ASSERT_EQ(list.meshes.size(), 2u);
  const MeshItem& m = list.meshes[1];
  EXPECT_EQ(m.kind, Primitive::Cylinder);
  EXPECT_EQ(m.colour, mr->color);
  EXPECT_FALSE(m.casts_shadow);
  // The wheel's top: local (0, 0.5, 0) of the unit mesh -> size -> offset -> parent's scale.
  const glm::vec3 top = glm::vec3(m.model * glm::vec4(0, 0.5f, 0, 1));
  // Traced for the wheel: (0, 0.5, 0) times size is (0, 0.1, 0), plus the offset (0, 1.1, 0), plus
  // its local position (1, 1.1, 0), times the parent's scale (2, 2.2, 0), plus the parent's
  // position (12, 2.2, 0). Applying the offset before the size would give 2 * 0.3 = 0.6 for y
  // instead of 2.2.
  EXPECT_NEAR(top.x, 10 + 2 * 1, 1e-4f);
  EXPECT_NEAR(top.y, 2 * (1 + 0.5f * 0.2f), 1e-4f);
}

TEST_F(SceneViewTest, UsesTheShownCameraOfHighestDepthLookingAlongItsForward) {
  Object& low = e().create_object("low");
  low.add_component<fd::Camera>().depth = 0;
  Object& high = e().create_object("high");
  high.set_position({1, 2, 3});
  // A quarter turn takes forward well away from the unrotated axis, so a view that ignored the
  // rotation would fail the dot product below.
  high.set_euler_angles({0, 90, 0});
  auto& cam = high.add_component<fd::Camera>();
  cam.depth = 5;
  cam.fov = 45.0f;
  Object& hidden = e().create_object("hidden");
  // The highest depth of the three, but on an inactive object: being shown is decided before depth
  // is compared.
  hidden.add_component<fd::Camera>().depth = 9;
  hidden.set_active(false);

  const DrawList list = build();
  EXPECT_EQ(list.camera.position, glm::vec3(1, 2, 3));
  EXPECT_EQ(list.camera.fov_deg, 45.0f);
  EXPECT_TRUE(list.camera.plus_z_forward);
  // With plus_z_forward set, the rotation carries +Z onto the viewing direction, unlike the usual
  // OpenGL camera that looks along -Z. A dot product of 1 between unit vectors means the same
  // direction.
  const glm::vec3 f = list.camera.rotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::dot(f, high.forward()), 1.0f, 1e-5f);
}

// The on-foot camera looks down into the rooms; its cut-away fields say how high the world is
// drawn: a fixed height, or a height over the followed object (the player on the stairs).
// Only the drawing camera's plane counts.
TEST_F(SceneViewTest, CutAwayHeightComesFromTheDrawingCamerasFields) {
  Object& cam = e().create_object("cam");
  cam.set_position({4, 7.5f, -5});
  cam.set_euler_angles({52, 0, 0});
  auto& c = cam.add_component<fd::Camera>();
  c.depth = 5;
  // Setting a height alone cuts nothing; the cutaway flag is still off here. An infinite cut_above
  // stands for no cut, since no point lies above it.
  c.cutaway_height = 6.3f;
  EXPECT_TRUE(std::isinf(build().camera.cut_above)) << "cutaway off draws everything";
  Object& decoy = e().create_object("cutaway", &cam);  // a child of that name means nothing now
  decoy.set_position({0, 1.0f, 0});
  EXPECT_TRUE(std::isinf(build().camera.cut_above));

  c.cutaway = true;
  EXPECT_NEAR(build().camera.cut_above, 6.3f, 1e-4f) << "a world height, whatever the camera's pitch";

  Object& player = e().create_object("player");
  player.set_position({2, 3.0f, 1});
  c.cutaway_follow = &player;
  c.cutaway_height = 2.8f;
  // The followed object's world height plus the field: 3.0 + 2.8 = 5.8, and 0.5 + 2.8 = 3.3 after
  // she moves down. The sum is made anew in each build, so no call is needed when the object
  // moves.
  EXPECT_NEAR(build().camera.cut_above, 5.8f, 1e-4f) << "over the followed object";
  player.set_position({2, 0.5f, 1});
  EXPECT_NEAR(build().camera.cut_above, 3.3f, 1e-4f) << "and it moves with her";
  player.set_active(false);
  // It does not fall back to reading 2.8 as a world height, which would suddenly cut the view much
  // lower.
  EXPECT_TRUE(std::isinf(build().camera.cut_above)) << "a hidden follow object cuts nothing";
  player.set_active(true);

  // Depth 6 beats 5, and this camera's own cutaway is off. The settings of the camera that lost
  // are not carried over to it.
  Object& higher = e().create_object("car_cam");
  higher.add_component<fd::Camera>().depth = 6;
  EXPECT_TRUE(std::isinf(build().camera.cut_above)) << "another camera draws: its view is whole";
  EXPECT_EQ(errors(), 0);
}

// An empty scene is valid input: the list still holds a camera with a usable clip range, and no
// error is logged.
TEST_F(SceneViewTest, WithoutCameraOrLightTheDefaultsDraw) {
  const DrawList list = build();
  EXPECT_TRUE(list.meshes.empty());
  EXPECT_GT(list.camera.far_clip, list.camera.near_clip);
  EXPECT_EQ(errors(), 0);
}

TEST_F(SceneViewTest, SunShinesAlongTheLightsForward) {
  Object& sun = e().create_object("sun");
  sun.set_euler_angles({50, 30, 0});
  auto& l = sun.add_component<fd::Light>();
  l.intensity = 0.5f;
  l.color = {1, 1, 1, 1};
  const DrawList list = build();
  // The direction is the way the light travels, not the way towards the sun; the opposite sign
  // would give -1. It is normalised first, so its length is left open.
  EXPECT_NEAR(glm::dot(glm::normalize(list.light.sun_direction), sun.forward()), 1.0f, 1e-5f);
  // Intensity is already multiplied into the colour: 1 * 0.5 = 0.5.
  EXPECT_NEAR(list.light.sun_colour.r, 0.5f, 1e-6f);
}

// One window size with the rectangles expected in it, in window pixels. The element sizes named
// below are in reference units, so the expected ones are those times the scale.
struct LayoutCase {
  // Becomes the end of the generated test's name, so it must be unique in the suite and use only
  // letters and digits.
  const char* name;
  int w, h;
  // The smaller of w / 1280 and h / 720, so the reference screen always fits: 2560 x 720 gives
  // min(2, 1) = 1 and 640 x 720 gives min(0.5, 1) = 0.5.
  float scale;
  Rect centre;  // a 200 x 100 element in the middle
  Rect right;   // a 100 x 50 element anchored to the middle of the right edge
};

class UiLayoutTest : public SceneViewTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(UiLayoutTest, ScalesTheReferenceScreenToTheWindow) {
  const LayoutCase& c = GetParam();
  Object& cv = canvas();
  auto& mid = element<Image>(cv, "mid", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  mid.color = {1, 0, 0, 1};
  element<Image>(cv, "right", {1.0f, 0.5f}, {1.0f, 0.5f}, {0, 0}, {100, 50});
  const DrawList list = build(c.w, c.h);
  // Read after build(), which works the scale out from the window size.
  EXPECT_NEAR(view.ui_scale(), c.scale, 1e-4f);
  const auto rects = items<UiRect>(list);
  ASSERT_EQ(rects.size(), 2u);
  expect_rect(rects[0].rect, c.centre.x, c.centre.y, c.centre.w, c.centre.h);
  expect_rect(rects[1].rect, c.right.x, c.right.y, c.right.w, c.right.h);
  EXPECT_EQ(rects[0].colour, glm::vec4(1, 0, 0, 1));
}

// The anchors work on the whole window, not on a letterboxed 16:9 area. In Tall the scale is 0.5,
// so the 100 x 50 element is 50 x 25 and sits at x = 640 - 50 = 590, y = 360 - 12.5 = 347.5. In
// Wide the right edge is 2560, so x = 2560 - 100 = 2460.
INSTANTIATE_TEST_SUITE_P(
    Windows, UiLayoutTest,
    ::testing::Values(LayoutCase{"Reference", 1280, 720, 1.0f, {540, 310, 200, 100}, {1180, 335, 100, 50}},
                      LayoutCase{"Double", 2560, 1440, 2.0f, {1080, 620, 400, 200}, {2360, 670, 200, 100}},
                      // Wider than 16:9: same scale as the height allows, edges still reached.
                      LayoutCase{"Wide", 2560, 720, 1.0f, {1180, 310, 200, 100}, {2460, 335, 100, 50}},
                      // Taller: the width sets the scale.
                      LayoutCase{"Tall", 640, 720, 0.5f, {270, 335, 100, 50}, {590, 347.5f, 50, 25}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(SceneViewTest, NestedElementsPlaceInTheirParentAndTextScalesWithTheScreen) {
  Object& cv = canvas();
  auto& panel = element<Image>(cv, "panel", {0, 0}, {0, 0}, {100, 50}, {400, 200});
  auto& label = element<fd::Text>(panel.object(), "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
  label.text = "Mother Go to Brush Her Teeth <size=40>now</size>";
  label.font_size = 28.0f;
  label.align = TextAlign::Left;
  label.bold = true;
  label.color = {1, 1, 0, 1};
  const DrawList list = build(2560, 1440);
  const auto texts = items<UiText>(list);
  ASSERT_EQ(texts.size(), 1u);
  const UiText& t = texts[0];
  // The label is centred in the panel, not in the screen: 400 / 2 - 300 / 2 = 50 and 200 / 2 - 60
  // / 2 = 70. Adding the panel's corner gives (150, 120), and the scale of 2 makes it (300, 240).
  expect_rect(t.box, (100 + 50) * 2.0f, (50 + 70) * 2.0f, 600, 120);
  EXPECT_EQ(t.text, label.text);  // mark-up kept for the renderer
  // The font size stays in reference units and the scale travels beside it. Multiplying it in here
  // as well would make a reader that applies the scale enlarge the text twice.
  EXPECT_EQ(t.font_px, 28.0f);
  EXPECT_EQ(t.scale, 2.0f);
  EXPECT_EQ(t.align, HAlign::Left);
  EXPECT_TRUE(t.bold);
}

TEST_F(SceneViewTest, HiddenElementsAndCanvasesAreNotDrawnAndCanvasesDrawBySortOrder) {
  // Created first but sorted last, so the order checked below can come only from sort_order. Both
  // images cover the same pixels, and their colours tell them apart.
  Object& top = canvas(10);
  element<Image>(top, "top", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}).color = {0, 0, 1, 1};
  Object& bottom = canvas(0);
  element<Image>(bottom, "bottom", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}).color = {0, 1, 0, 1};
  auto& hidden_panel = element<Image>(bottom, "hidden", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  // Active itself; it is left out because its parent panel is hidden.
  element<Image>(hidden_panel.object(), "child of hidden", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {5, 5});
  hidden_panel.object().set_active(false);
  Object& off = canvas(5);
  element<Image>(off, "off", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  off.set_active(false);

  const auto rects = items<UiRect>(build());
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].colour, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(rects[1].colour, glm::vec4(0, 0, 1, 1));
}

TEST_F(SceneViewTest, SlidersBecomeBarsAndImagesFillFromTheLeft) {
  Object& cv = canvas();
  auto& bar = element<Slider>(cv, "loading", {0, 0}, {0, 0}, {0, 0}, {400, 20});
  bar.minValue = 0;
  bar.maxValue = 1;
  bar.set_value(0.9f);
  element<Image>(cv, "fill", {0, 0}, {0, 0}, {0, 100}, {400, 20}).fill = 0.25f;
  const DrawList list = build();
  const auto bars = items<UiBar>(list);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_NEAR(bars[0].value, 0.9f, 1e-6f);
  // The slider's knob (two rounds) at 90% of the bar, then the image's fill.
  const auto rects = items<UiRect>(list);
  // The bar is an item of another kind and is not counted here: two rounds for the knob and one
  // rectangle for the image.
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].shape, UiShape::Round);
  // The centre of the knob marks the value, at 0.9 * 400 = 360. At scale 1 with the bar starting
  // at x = 0, that is also the window pixel.
  EXPECT_NEAR(rects[0].rect.x + rects[0].rect.w * 0.5f, 0.9f * 400.0f, 0.5f);
  // 0.25 * 400 = 100: the fill shortens the rectangle itself.
  EXPECT_NEAR(rects[2].rect.w, 100.0f, 1e-4f);
}

TEST_F(SceneViewTest, ButtonLooksFollowHoverPressAndInteractable) {
  Object& cv = canvas();
  auto& play = element<Button>(cv, "play", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80});
  play.color = {1, 1, 1, 1};
  // At scale 1 the button covers x 540 to 740 and y 320 to 400, so the first point is its centre
  // and the second is clear of it.
  const glm::vec2 inside{640, 360}, outside{10, 10};
  // Each call builds a new frame with the given pointer, because the look is chosen while the list
  // is made. Here the button is the only element, so item 0 is its plate.
  auto colour = [&](glm::vec2 p, bool down) { return items<UiRect>(build(1280, 720, {p, down}))[0].colour; };
  const glm::vec4 normal = colour(outside, false);
  const glm::vec4 hover = colour(inside, false);
  const glm::vec4 pressed = colour(inside, true);
  EXPECT_EQ(normal, glm::vec4(1, 1, 1, 1));
  // Looks are compared by order, not by exact shade: hovering darkens, pressing darkens further,
  // and a disabled button turns partly transparent.
  EXPECT_LT(hover.r, normal.r);
  EXPECT_LT(pressed.r, hover.r);
  play.interactable = false;
  EXPECT_LT(colour(outside, false).a, 1.0f);
}

// The mute box: off and on must not look alike (a white square either way read as a blank),
// on shows a tick inside the box, and the box takes the pointer's and the greyed looks.
TEST_F(SceneViewTest, TogglesShowTheirStateWithAFillAndATick) {
  Object& cv = canvas();
  auto& mute = element<Toggle>(cv, "mute", {0, 0}, {0, 0}, {100, 100}, {64, 64});
  // The settings' toggle carries a white image too, which must not paint over its state.
  auto& face = mute.object().add_component<Image>();
  face.anchor_min = face.anchor_max = face.pivot = {0.5f, 0.5f};
  face.size = {64, 64};
  // The box covers 100 to 164 on both axes, so 132 is its centre.
  const glm::vec2 inside{132, 132}, outside{10, 10};
  struct Look {
    glm::vec4 face;
    bool tick;
    Rect box;
  };
  // Sets the state, draws one frame and sums it up. The default pointer lies outside the window,
  // so a plain look(on) shows the toggle without hover.
  auto look = [&](bool on, glm::vec2 p = {-1, -1}, bool down = false) {
    mute.isOn = on;
    const DrawList list = build(1280, 720, {p, down});
    const auto rects = items<UiRect>(list);
    // One rectangle for an object that carries both a Toggle and an Image: a second one would be
    // the white image painted over the state.
    EXPECT_EQ(rects.size(), 1u);
    bool tick = false;
    for (const UiText& t : items<UiText>(list)) {
      tick = tick || t.text == "\u2713";
      // The tick sits in the box and is drawn after it (on top).
      EXPECT_GE(t.box.x, rects[0].rect.x);
      EXPECT_LE(t.box.x + t.box.w, rects[0].rect.x + rects[0].rect.w + 0.01f);
    }
    // ASSERT macros cannot be used in a lambda that returns a value, so the failed count above
    // does not stop the run and an empty list has to be handled here.
    return Look{rects.empty() ? glm::vec4(0) : rects[0].colour, tick, rects.empty() ? Rect{} : rects[0].rect};
  };
  const Look off = look(false), on = look(true);
  EXPECT_FALSE(off.tick);
  EXPECT_TRUE(on.tick);
  EXPECT_GT(glm::length(glm::vec3(off.face) - glm::vec3(on.face)), 0.5f);  // filled, not white
  expect_rect(off.box, 100, 100, 64, 64);
  const struct {
    const char* name;
    bool on;
  } states[] = {{"off", false}, {"on", true}};
  // Both states must react to the pointer; a toggle that darkened only when off would fail in the
  // second round, and the trace names the state.
  for (const auto& st : states) {
    SCOPED_TRACE(st.name);
    const glm::vec4 rest = look(st.on, outside).face, hover = look(st.on, inside).face,
                    pressed = look(st.on, inside, true).face;
    EXPECT_LT(hover.g, rest.g);
    EXPECT_LT(pressed.g, hover.g);
    mute.interactable = false;
    EXPECT_LT(look(st.on, outside).face.a, 1.0f);
    // Put back so that the next state starts from an enabled toggle.
    mute.interactable = true;
  }
}

TEST_F(SceneViewTest, ClicksReachTheButtonUnderTheirTextButNotUnderAPanel) {
  Object& cv = canvas();
  auto& play = element<Button>(cv, "play", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80});
  element<fd::Text>(play.object(), "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {180, 60}).text = "Play";
  auto& quit = element<Button>(cv, "quit", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {200, 80});
  // Scale 2 makes window pixels differ from reference units, so a hit test that forgot to convert
  // would miss.
  build(2560, 1440);
  EXPECT_EQ(view.button_at({1280, 720}), &play);        // on its label
  // The button spans x 1080 to 1480 and its label, 180 * 2 = 360 wide, spans 1100 to 1460. The
  // point 1090 falls in the 20-pixel strip between, on the button alone.
  EXPECT_EQ(view.button_at({1280 - 190, 720}), &play);  // on its edge, beside the label
  EXPECT_EQ(view.button_at({1280, 720 + 400}), &quit);
  EXPECT_EQ(view.button_at({10, 10}), nullptr);
  quit.interactable = false;
  // No build() lies between the change and the question, so interactable has to be read when the
  // hit is tested, not remembered from the last layout.
  EXPECT_EQ(view.button_at({1280, 720 + 400}), nullptr);

  // A modal panel drawn over everything swallows clicks meant for the buttons below it.
  Object& modal = canvas(100);
  // Half transparent, yet it blocks: what counts is that the image is on top, not how much shows
  // through it. At scale 2 it covers the whole 2560 x 1440 window.
  element<Image>(modal, "form", {0, 0}, {0, 0}, {0, 0}, {1280, 720}).color = {0, 0, 0, 0.5f};
  build(2560, 1440);
  EXPECT_EQ(view.button_at({1280, 720}), nullptr);
  Rect r;
  // Being covered stops clicks but not layout, so the button's rectangle can still be asked for.
  // It comes back in window pixels: 200 x 80 doubled, centred on (1280, 720).
  ASSERT_TRUE(view.rect_of(play.object(), r));
  expect_rect(r, 1080, 640, 400, 160);
}

TEST_F(SceneViewTest, SpritesPickTheShapeAndArrowsPointTheWayTheirControlPushes) {
  Object& cv = canvas();
  auto& coin = element<Image>(cv, "coin", {0, 0}, {0, 0}, {0, 0}, {40, 40});
  coin.sprite = "round";
  auto& left = element<Image>(cv, "left", {0, 0}, {0, 0}, {100, 0}, {40, 40});
  left.sprite = "arrow";
  // The arrow image itself has no direction; it is taken from the HoldButton on the same object.
  // The steer axis with a negative value points left, and the throttle axis further down, with its
  // value left at the default, points up.
  auto& steer_left = left.object().add_component<kits::HoldButton>();
  steer_left.axis = "steer";
  steer_left.value = -1.0f;
  auto& gas = element<Image>(cv, "gas", {0, 0}, {0, 0}, {200, 0}, {40, 40});
  gas.sprite = "arrow";
  gas.object().add_component<kits::HoldButton>().axis = "throttle";
  // An unknown sprite name is still drawn, as a plain rectangle, rather than dropped.
  element<Image>(cv, "plain", {0, 0}, {0, 0}, {300, 0}, {40, 40}).sprite = "no such look";

  const auto rects = items<UiRect>(build());
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(rects[0].shape, UiShape::Round);
  EXPECT_EQ(rects[1].shape, UiShape::ArrowLeft);
  EXPECT_EQ(rects[2].shape, UiShape::ArrowUp);
  EXPECT_EQ(rects[3].shape, UiShape::Rect);
}

TEST_F(SceneViewTest, AnImageOnAButtonIsItsFaceAndTakesItsLooks) {
  Object& cv = canvas();
  auto& b = element<Button>(cv, "level", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  b.color = {1, 1, 1, 1};
  // On the same object as the Button, not a child, which is what makes it the button's face.
  Image& face = b.object().add_component<Image>();
  face.anchor_min = face.anchor_max = {0.5f, 0.5f};
  face.size = {200, 100};
  face.color = {0.9f, 0.6f, 0.4f, 1.0f};
  auto face_colour = [&](PointerState p) {
    const auto rects = items<UiRect>(build(1280, 720, p));
    EXPECT_EQ(rects.size(), 1u);  // one face, not the button's plate under the image
    return rects.empty() ? glm::vec4(0.0f) : rects[0].colour;
  };
  // With no pointer on it the image's own colour comes through unchanged, although the button's
  // colour is white.
  EXPECT_EQ(face_colour({}), face.color);
  const glm::vec4 pressed = face_colour({{640, 360}, true});
  EXPECT_LT(pressed.r, face.color.r);
  // Pressing dims the image's colour without replacing it: red ends up between 0 and 0.9.
  EXPECT_GT(pressed.r, 0.0f);
  b.interactable = false;
  EXPECT_LT(face_colour({}).a, 1.0f);
}

TEST_F(SceneViewTest, GuideArrowsGlowAndOtherMeshesAreLit) {
  mesh_object("step", fd::Primitive::Arrow, {0, 0, 0});
  mesh_object("wall", fd::Primitive::Box, {0, 0, 2});
  const DrawList list = build();
  ASSERT_EQ(list.meshes.size(), 2u);
  EXPECT_FALSE(list.meshes[0].lit);
  EXPECT_TRUE(list.meshes[1].lit);
}

// The walls the drawing camera lowers are drawn in two boxes, the part beyond the plane whole
// and the near part up to its height, while the whole wall casts its shadow unseen; another
// camera drawing (a cutscene's, the car's) sees every wall whole.
TEST_F(SceneViewTest, TheDrawingCamerasLoweredWallsAreDrawnLowWhileOthersSeeThemWhole) {
  // Centre height 1.65 and size 3.3 put the wall's foot at y = 0 and its top at 3.3. It runs along
  // the view, so one part can be low while the rest stays whole.
  Object& side = mesh_object("side", fd::Primitive::Box, {1.5f, 1.65f, 0});
  side.get_component<MeshRenderer>()->size = {0.3f, 3.3f, 10.0f};  // along the view, z from -5 to 5
  Object& across = mesh_object("across", fd::Primitive::Box, {0, 1.65f, -2});
  across.get_component<MeshRenderer>()->size = {6.0f, 3.3f, 0.3f};
  mesh_object("ball", fd::Primitive::Sphere, {0, 0.5f, -2});  // not a box: never lowered
  Object& cam = e().create_object("cam");
  auto& c = cam.add_component<fd::Camera>();
  c.depth = 5;
  c.lowered_walls.toward = {0, 1};
  // Walls are named by object id, and the list belongs to the camera, so it has effect only while
  // that camera draws. The last number, 0.35, is the height a lowered part is checked against
  // below.
  c.lowered_walls.walls = {{side.id(), 1.0f, 0.35f}, {across.id(), 1.0f, 0.35f}};
  // The ball's object is listed too: only boxes are lowered.
  c.lowered_walls.walls.push_back({e().find_any("ball")->id(), 1.0f, 0.35f});

  struct Seen {
    int drawn = 0, shadow_only = 0;
    // Starts below any real top, so a part that was never drawn fails the height checks instead of
    // passing as 0.
    float highest_near_top = -1.0f, far_top = -1.0f;
  };
  auto look = [](const DrawList& list) {
    Seen s;
    for (const MeshItem& m : list.meshes) {
      if (m.kind != Primitive::Box) continue;
      if (!m.drawn) {
        ++s.shadow_only;
        EXPECT_TRUE(m.casts_shadow);
        continue;
      }
      ++s.drawn;
      // Drawn pieces must not cast as well, or the lowered wall would add shadows of its own to
      // the one from the unseen whole.
      EXPECT_FALSE(m.casts_shadow) << "the whole wall casts the shadow";
      const glm::vec3 centre(m.model[3]);
      // Column 3 of the matrix is the box's centre and, as these boxes are not turned, column 1's
      // y is its height. The unit box reaches 0.5 up, so the whole side wall gives 1.65 + 0.5 *
      // 3.3 = 3.3.
      const float top = centre.y + 0.5f * m.model[1].y;
      // Keeps the tallest near piece of both walls, so one that stayed high cannot hide behind
      // another that was lowered. Pieces are sorted by their centre: a side wall split at z = 1,
      // for instance, has centres at -2 and 3.
      if (centre.z < 1.0f) s.highest_near_top = std::max(s.highest_near_top, top);
      if (centre.z > 1.0f) s.far_top = top;
    }
    return s;
  };
  const Seen low = look(build());
  EXPECT_EQ(low.shadow_only, 2);
  EXPECT_EQ(low.drawn, 3) << "the side wall in two, the wall across in one";
  EXPECT_NEAR(low.highest_near_top, 0.35f, 1e-4f);
  EXPECT_NEAR(low.far_top, 3.3f, 1e-4f) << "the side wall beyond the plane, whole";

  Object& other = e().create_object("cutscene shot");
  other.add_component<fd::Camera>().depth = 20;
  const DrawList whole = build();
  // The two walls and the ball, one item each: no split pieces and no shadow-only copies.
  ASSERT_EQ(whole.meshes.size(), 3u);
  for (const MeshItem& m : whole.meshes) {
    EXPECT_TRUE(m.drawn);
    EXPECT_TRUE(m.casts_shadow);
  }
  // Compared exactly: an unlowered wall must get its renderer's own placement, not one put
  // together again from pieces.
  EXPECT_EQ(whole.meshes[0].model, side.get_component<MeshRenderer>()->placement());
  EXPECT_EQ(whole.meshes[1].model, across.get_component<MeshRenderer>()->placement());
  EXPECT_EQ(errors(), 0);
}

// The way-marking (guide arrows, spot marks) is drawn by the play cameras and left out by a
// camera that films a scene, whichever one draws now; everything else is drawn by both.
TEST_F(SceneViewTest, AFilmingCameraLeavesOutTheWayMarkingOnly) {
  mesh_object("arrow", fd::Primitive::Arrow, {0, 0, 0}).get_component<MeshRenderer>()->way_mark = true;
  mesh_object("spot_mark", fd::Primitive::Cylinder, {1, 0, 0}).get_component<MeshRenderer>()->way_mark = true;
  mesh_object("wall", fd::Primitive::Box, {0, 0, 2});
  Object& play = e().create_object("play_cam");
  play.add_component<fd::Camera>().depth = 5;
  Object& shot = e().create_object("shot");
  auto& filming = shot.add_component<fd::Camera>();
  filming.depth = 20;
  filming.way_marks = false;
  // Starts hidden so that the first case is drawn by the play camera; once shown, depth 20 beats
  // 5.
  shot.set_active(false);
  struct Case {
    const char* name;
    bool shot_shown;
    std::size_t meshes;
  };
  // Three meshes are the arrow, the spot mark and the wall; one is the wall alone. The last case
  // repeats the first with the same view, so marks dropped for one frame must return in the next.
  const Case cases[] = {
      {"the play camera draws", false, 3},
      {"the cutscene's shot draws", true, 1},
      {"the shot gone again", false, 3},
  };
  for (const Case& c : cases) {
    shot.set_active(c.shot_shown);
    const DrawList list = build();
    EXPECT_EQ(list.meshes.size(), c.meshes) << c.name;
    // The kind is checked only when a single mesh is expected, to show that the one left is the
    // wall and not a mark.
    if (c.meshes == 1) { EXPECT_EQ(list.meshes[0].kind, Primitive::Box) << c.name; }
  }
  // Without any camera the marks are drawn (nothing films).
  play.set_active(false);
  shot.set_active(false);
  EXPECT_EQ(build().meshes.size(), 3u);
}

}  // namespace
}  // namespace fd::render
