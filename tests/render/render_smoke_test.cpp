// Draws a small scene in a real (hidden) window and checks the screenshot: the shapes, the text,
// the shadow and the PNG itself. Needs a display: run under xvfb-run; skipped without one.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <memory>
#include <set>

#include "engine/assets/model.hpp"
#include "engine/assets/pose.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/scene/visual.hpp"
#include "render/primitive_mesh.hpp"
#include "render/renderer.hpp"
#include "render/scene_view.hpp"
#include "render/window.hpp"
#include "support/engine_fixture.hpp"
#include "support/gltf_fixture.hpp"
#include "world/foot_camera.hpp"

namespace fd::render {
namespace {

constexpr int kW = 640, kH = 360;

struct Image {
  int w = 0, h = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> data{nullptr, stbi_image_free};
  glm::ivec3 at(int x, int y) const {
    const unsigned char* p = data.get() + (static_cast<size_t>(y) * w + x) * 3;
    return {p[0], p[1], p[2]};
  }
};

Image load_png(const std::string& path) {
  Image img;
  int comp = 0;
  img.data.reset(stbi_load(path.c_str(), &img.w, &img.h, &comp, 3));
  return img;
}

glm::mat4 at(glm::vec3 p, glm::vec3 scale = glm::vec3(1.0f)) {
  return glm::scale(glm::translate(glm::mat4(1.0f), p), scale);
}

// One window for the whole suite: Xvfb resets itself when its last client goes, and a test that
// reconnects during the reset finds no display.
class RenderSmokeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    window_ = new Window();
    renderer_ = new Renderer();
    if (!window_->open(kW, kH, "render smoke test", false, &setup_error_)) {
      // DISPLAY names no reachable X server: as good as no display. A server without a
      // GL 3.3 core context is a failure.
      if (setup_error_.starts_with("cannot start GLFW")) {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
      } else {
        failed_ = true;
      }
    } else if (!renderer_->init(&setup_error_) || !renderer_->font().loaded()) {
      failed_ = true;
    }
  }
  static void TearDownTestSuite() {
    delete renderer_;  // needs the window's context
    delete window_;
    renderer_ = nullptr;
    window_ = nullptr;
  }
  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no display (run under xvfb-run)";
    ASSERT_FALSE(failed_) << setup_error_;
  }

  // Camera at (0, 3, 6) looking at the origin.
  static DrawList scene() {
    DrawList list;
    list.camera.position = {0.0f, 3.0f, 6.0f};
    const glm::mat4 look = glm::lookAt(list.camera.position, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    list.camera.rotation = glm::quat_cast(glm::inverse(look));
    list.camera.fov_deg = 50.0f;
    list.light.sun_direction = {0.5f, -1.0f, 0.0f};  // shadows fall towards +x
    list.meshes.push_back({Primitive::Plane, at({0, 0, 0}, {20, 1, 20}), {0.6f, 0.6f, 0.6f, 1.0f}});
    list.meshes.push_back({Primitive::Box, at({-1.5f, 0.5f, 0}), {0.9f, 0.1f, 0.1f, 1.0f}});
    list.meshes.push_back({Primitive::Sphere, at({1.5f, 0.5f, 0}), {0.1f, 0.2f, 0.9f, 1.0f}});
    list.ui.push_back(UiRect{{20, 20, 600, 80}, {0.05f, 0.05f, 0.1f, 0.85f}, {1, 1, 1, 1}, 2.0f});
    UiText text;
    text.text = "Hello <size=30>World</size>";
    text.box = {20, 20, 600, 80};
    text.font_px = 20.0f;
    text.colour = {1.0f, 1.0f, 0.0f, 1.0f};
    list.ui.push_back(text);
    list.ui.push_back(UiBar{{20, 320, 600, 16}, 0.5f, {0.1f, 0.1f, 0.1f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}});
    return list;
  }

  static glm::ivec2 project(const DrawList& list, glm::vec3 world) {
    const glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1.0f), list.camera.position) *
                                        glm::mat4_cast(list.camera.rotation));
    const glm::mat4 proj = glm::perspective(glm::radians(list.camera.fov_deg), float(kW) / kH,
                                            list.camera.near_clip, list.camera.far_clip);
    const glm::vec4 c = proj * view * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(c) / c.w;
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kW), static_cast<int>((0.5f - ndc.y * 0.5f) * kH)};
  }

  static Window* window_;
  static Renderer* renderer_;
  static bool failed_;
  static std::string setup_error_;
};
Window* RenderSmokeTest::window_ = nullptr;
Renderer* RenderSmokeTest::renderer_ = nullptr;
bool RenderSmokeTest::failed_ = false;
std::string RenderSmokeTest::setup_error_;

int count_in(const Image& img, int x0, int y0, int x1, int y1, bool (*pred)(glm::ivec3)) {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, img.h); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, img.w); ++x) n += pred(img.at(x, y)) ? 1 : 0;
  return n;
}

bool is_red(glm::ivec3 c) { return c.r > 60 && c.r > 3 * c.g && c.r > 3 * c.b; }
bool is_blue(glm::ivec3 c) { return c.b > 60 && c.b > 2 * c.r && c.b > 2 * c.g; }
bool is_yellow(glm::ivec3 c) { return c.r > 180 && c.g > 180 && c.b < 90; }
bool is_green(glm::ivec3 c) { return c.g > 200 && c.r < 40 && c.b < 40; }
int luminance(glm::ivec3 c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

TEST_F(RenderSmokeTest, ScreenshotShowsShapesTextShadowAndBar) {
  const DrawList list = scene();
  window_->poll();
  renderer_->draw(list, window_->framebuffer_width(), window_->framebuffer_height());
  ASSERT_EQ(window_->framebuffer_width(), kW);
  ASSERT_EQ(window_->framebuffer_height(), kH);
  const std::string path = ::testing::TempDir() + "fd_render_smoke.png";
  std::string error;
  ASSERT_TRUE(renderer_->screenshot(path, &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  window_->swap_buffers();

  const Image img = load_png(path);
  ASSERT_TRUE(img.data) << "not a PNG: " << path;
  ASSERT_EQ(img.w, kW);
  ASSERT_EQ(img.h, kH);

  // A real picture, not one flat colour.
  std::set<int> colours;
  for (int y = 0; y < img.h; y += 2)
    for (int x = 0; x < img.w; x += 2) {
      const glm::ivec3 c = img.at(x, y);
      colours.insert((c.r << 16) | (c.g << 8) | c.b);
    }
  EXPECT_GT(colours.size(), 100u);

  // The box on the left half, the sphere on the right half, each around where it should project.
  const glm::ivec2 box = project(list, {-1.5f, 0.5f, 0.0f});
  const glm::ivec2 ball = project(list, {1.5f, 0.5f, 0.0f});
  EXPECT_GT(count_in(img, box.x - 30, box.y - 30, box.x + 30, box.y + 30, is_red), 600);
  EXPECT_GT(count_in(img, ball.x - 30, ball.y - 30, ball.x + 30, ball.y + 30, is_blue), 600);
  EXPECT_EQ(count_in(img, kW / 2, 0, kW, kH, is_red), 0);
  EXPECT_EQ(count_in(img, 0, 0, kW / 2, kH, is_blue), 0);

  // Text pixels inside the panel, and none outside it.
  const int text_px = count_in(img, 20, 20, 620, 100, is_yellow);
  EXPECT_GT(text_px, 300);
  EXPECT_EQ(count_in(img, 0, 110, kW, kH, is_yellow), 0);

  // The bar is filled halfway from the left.
  EXPECT_GT(count_in(img, 22, 322, 318, 334, is_green), 290 * 10);
  EXPECT_EQ(count_in(img, 322, 322, 618, 334, is_green), 0);

  // The box's shadow falls on the ground to its +x side; further out in front it is sunlit.
  const int shadowed =
      luminance(img.at(project(list, {-0.75f, 0.0f, 0.0f}).x, project(list, {-0.75f, 0.0f, 0.0f}).y));
  const int sunlit =
      luminance(img.at(project(list, {-0.75f, 0.0f, 1.5f}).x, project(list, {-0.75f, 0.0f, 1.5f}).y));
  EXPECT_LT(shadowed + 40, sunlit) << "shadow " << shadowed << " vs sunlit " << sunlit;
}

TEST_F(RenderSmokeTest, PlusZForwardCameraKeepsPlusXOnTheRightAndFacesVisible) {
  // The engine's convention: the camera looks along its +Z and +X is to the right. From behind
  // (z = -6) looking at the origin, the box at x = -1.5 is still on the left, the sphere on the
  // right, and the mirrored view must not cull the faces turned towards the camera.
  DrawList list = scene();
  list.camera.position = {0.0f, 3.0f, -6.0f};
  list.camera.rotation = glm::quatLookAtLH(glm::normalize(-list.camera.position), glm::vec3(0, 1, 0));
  list.camera.plus_z_forward = true;
  list.ui.clear();
  renderer_->draw(list, kW, kH);
  const std::string path = ::testing::TempDir() + "fd_render_plus_z.png";
  std::string error;
  ASSERT_TRUE(renderer_->screenshot(path, &error)) << error;
  const Image img = load_png(path);
  ASSERT_TRUE(img.data);
  EXPECT_GT(count_in(img, 0, 0, kW / 2, kH, is_red), 1500);
  EXPECT_EQ(count_in(img, kW / 2, 0, kW, kH, is_red), 0);
  EXPECT_GT(count_in(img, kW / 2, 0, kW, kH, is_blue), 1500);
  EXPECT_EQ(count_in(img, 0, 0, kW / 2, kH, is_blue), 0);
}

TEST_F(RenderSmokeTest, MeshesOutOfViewAreNotDrawn) {
  DrawList list = scene();
  list.ui.clear();
  // Behind the camera, and out to the side: not drawn.
  list.meshes.push_back({Primitive::Box, at({0, 0.5f, 20}), {1, 1, 1, 1}});
  list.meshes.push_back({Primitive::Box, at({40, 0.5f, 0}), {1, 1, 1, 1}});
  renderer_->draw(list, kW, kH);
  EXPECT_EQ(renderer_->stats().meshes, 3);
}

// The stats count every call and triangle of each pass: the shadow map, the world (one call for
// all the opaque meshes), the sky's one triangle and the UI.
TEST_F(RenderSmokeTest, StatsCountTheDrawCallsAndTrianglesOfEachPass) {
  const long long box = static_cast<long long>(make_primitive_mesh(Primitive::Box).indices.size() / 3);
  ASSERT_GT(box, 0);
  struct Case {
    const char* what;
    std::vector<glm::vec3> boxes;
    bool ui;
    int calls, shadow_calls;
    long long triangles, shadow_triangles;
  };
  const Case cases[] = {
      {"two boxes in view", {{-1.5f, 0.5f, 0}, {1.5f, 0.5f, 0}}, false, 3, 1, 4 * box + 1, 2 * box},
      {"and a UI rectangle", {{-1.5f, 0.5f, 0}, {1.5f, 0.5f, 0}}, true, 4, 1, 4 * box + 3, 2 * box},
      // Out of view on the left: not drawn in the view, but it still shadows what the view
      // shows (the sun shines towards +x).
      {"one left of the view", {{-1.5f, 0.5f, 0}, {-7, 0.5f, 0}}, false, 3, 1, 3 * box + 1, 2 * box},
      // Behind the camera, its shadow falling behind it too: in neither pass.
      {"one behind the camera", {{-1.5f, 0.5f, 0}, {0, 0.5f, 10}}, false, 3, 1, 2 * box + 1, box},
      {"nothing", {}, false, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    DrawList list = scene();
    list.meshes.clear();
    list.ui.clear();
    for (const glm::vec3& p : c.boxes)
      list.meshes.push_back({Primitive::Box, at(p), {0.9f, 0.1f, 0.1f, 1.0f}});
    if (c.ui) list.ui.push_back(UiRect{{20, 20, 100, 40}, {0.1f, 0.1f, 0.1f, 1.0f}});
    renderer_->draw(list, kW, kH);
    const RenderStats& st = renderer_->stats();
    EXPECT_EQ(st.draw_calls, c.calls) << c.what;
    EXPECT_EQ(st.shadow_draw_calls, c.shadow_calls) << c.what;
    EXPECT_EQ(st.triangles, c.triangles) << c.what;
    EXPECT_EQ(st.shadow_triangles, c.shadow_triangles) << c.what;
  }
}

TEST_F(RenderSmokeTest, SizeMarkupMakesItsSpanTaller) {
  // Same string at one size and with a larger span: the larger span reaches higher on screen.
  auto yellow_top = [&](const std::string& text) {
    DrawList list = scene();
    list.meshes.clear();
    std::get<UiText>(list.ui[1]).text = text;
    renderer_->draw(list, kW, kH);
    const std::string path = ::testing::TempDir() + "fd_render_markup.png";
    std::string error;
    EXPECT_TRUE(renderer_->screenshot(path, &error)) << error;
    const Image img = load_png(path);
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x)
        if (is_yellow(img.at(x, y))) return y;
    return img.h;
  };
  const int plain = yellow_top("Hello World");
  const int marked = yellow_top("Hello <size=40>World</size>");
  EXPECT_LT(marked + 5, plain);
}

TEST_F(RenderSmokeTest, ScreenshotToUnwritablePathFailsAndLeavesNoFile) {
  renderer_->draw(scene(), kW, kH);
  std::string error;
  EXPECT_FALSE(renderer_->screenshot("/nonexistent-dir/shot.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
}

// The vertex shader skins as engine/assets/pose.hpp does: the two-bone fixture bent 90 degrees
// at its spine lands where the CPU sum puts it, and two of them draw as one instanced call.
TEST_F(RenderSmokeTest, SkinnedModelIsDrawnWhereTheCpuSkinningPutsIt) {
  const auto bytes = test::two_bone_character().glb();
  std::string error;
  auto model = assets::load_model_memory(bytes.data(), bytes.size(), "fixture.glb", {}, &error);
  ASSERT_TRUE(model) << error;
  const int body = model->find_part("body");
  auto item_at = [&](glm::vec3 where, bool bent) {
    SkinnedItem it;
    it.model = model;
    it.parts = {body};
    assets::Pose pose;
    assets::rest_pose(model->skeleton, pose);
    if (bent) assets::sample_clip(*model->find_clip("bend"), 1.0f, pose);
    assets::skin_matrices(model->skeleton, pose, glm::translate(glm::mat4(1.0f), where), it.bones);
    it.centre = where + glm::vec3(0, 1, 0);
    it.radius = 2.0f;
    it.clip = bent ? "bend" : "idle";
    return it;
  };
  DrawList list;
  list.camera.position = {0.0f, 1.0f, 6.0f};
  list.camera.fov_deg = 50.0f;
  list.light.sky_colour = list.light.horizon_colour = {0.1f, 0.9f, 0.1f};  // green where nothing is drawn
  list.skinned = {item_at({-1.5f, 0, 0}, true), item_at({1.5f, 0, 0}, true)};
  renderer_->draw(list, kW, kH);
  EXPECT_EQ(renderer_->stats().skinned_characters, 2);
  EXPECT_EQ(renderer_->stats().skinned_clips, 1);
  const std::string path = ::testing::TempDir() + "fd_render_skinned.png";
  ASSERT_TRUE(renderer_->screenshot(path, &error)) << error;
  const Image img = load_png(path);
  ASSERT_TRUE(img.data);
  // The centroid of the body's first triangle, skinned on the CPU, for both copies.
  const auto& part = model->parts[body];
  for (const SkinnedItem& it : list.skinned) {
    glm::vec3 c(0.0f);
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t v = part.indices[k];
      c += assets::skin_vertex(it.bones, part.positions[v], part.joints[v], part.weights[v]) / 3.0f;
    }
    const glm::ivec2 px = project(list, c);
    EXPECT_TRUE(is_red(img.at(px.x, px.y))) << "at " << px.x << "," << px.y;
    // Where the unbent body would be, and the bent one is not: nothing.
    const glm::ivec2 rest = project(list, glm::vec3(it.bones.back()[3]) + glm::vec3(0.6f, 1.7f, 0.0f));
    EXPECT_TRUE(is_green(img.at(rest.x, rest.y))) << "at " << rest.x << "," << rest.y;
  }

  // Unbent, the same pixel of the left copy shows the sky.
  list.skinned = {item_at({-1.5f, 0, 0}, false)};
  renderer_->draw(list, kW, kH);
  ASSERT_TRUE(renderer_->screenshot(path, &error)) << error;
  const Image rest = load_png(path);
  glm::vec3 c(0.0f);
  for (int k = 0; k < 3; ++k) {
    const std::uint32_t v = part.indices[k];
    c +=
        assets::skin_vertex(list.skinned[0].bones, part.positions[v], part.joints[v], part.weights[v]) / 3.0f;
  }
  const glm::ivec2 px = project(list, c);
  EXPECT_TRUE(is_red(rest.at(px.x, px.y)));
  const glm::ivec2 bent_spot = project(list, {-1.5f + 0.167f, 0.833f, 0.0f});
  EXPECT_TRUE(is_green(rest.at(bent_spot.x, bent_spot.y)));
}

// A skinned character is drawn in the view when its bounding sphere reaches into the view and
// covers a pixel or more; the triangles the view draws are its parts' (the shadow pass apart).
TEST_F(RenderSmokeTest, SkinnedCharactersOutOfViewAreNotDrawn) {
  const auto bytes = test::two_bone_character().glb();
  std::string error;
  auto model = assets::load_model_memory(bytes.data(), bytes.size(), "fixture.glb", {}, &error);
  ASSERT_TRUE(model) << error;
  const int body = model->find_part("body");
  const long long body_triangles = static_cast<long long>(model->parts[body].indices.size() / 3);
  ASSERT_GT(body_triangles, 0);
  const long long box_triangles =
      static_cast<long long>(make_primitive_mesh(Primitive::Box).indices.size() / 3);
  // The camera at (0, 1, 6) looks along -Z with 50 degrees vertically on a 16:9 screen: at
  // z = 0 the view reaches 5 m to either side. A wall may stand across the view at z = 3.
  struct Case {
    const char* what;
    glm::vec3 where;
    float radius;
    float wall_height;  // 0: no wall
    bool drawn;
  };
  const Case cases[] = {
      {"in front of the camera", {0, 0, 0}, 2.0f, 0.0f, true},
      {"behind the camera", {0, 0, 12}, 2.0f, 0.0f, false},
      {"partly in view at the right edge", {5.8f, 0, 0}, 2.0f, 0.0f, true},
      {"far out to the left", {-20, 0, 0}, 2.0f, 0.0f, false},
      {"a speck far ahead", {0, 0, -300}, 0.2f, 0.0f, false},
      {"behind a wall", {0, 1, 0}, 2.0f, 4.0f, false},
      {"behind a wall lower than its top", {0, 1, 0}, 2.0f, 1.0f, true},
  };
  for (const Case& c : cases) {
    SkinnedItem it;
    it.model = model;
    it.parts = {body};
    assets::Pose pose;
    assets::rest_pose(model->skeleton, pose);
    assets::skin_matrices(model->skeleton, pose, glm::translate(glm::mat4(1.0f), c.where), it.bones);
    it.centre = c.where + glm::vec3(0, 1, 0);
    it.radius = c.radius;
    it.casts_shadow = false;
    it.clip = "idle";
    DrawList list;
    list.camera.position = {0.0f, 1.0f, 6.0f};
    list.camera.fov_deg = 50.0f;
    list.skinned = {it};
    if (c.wall_height > 0.0f)
      list.meshes.push_back({Primitive::Box,
                             at({0, 0.5f * c.wall_height, 3}, {14, c.wall_height, 0.2f}),
                             {0.7f, 0.7f, 0.7f, 1.0f}});
    renderer_->draw(list, kW, kH);
    const RenderStats& st = renderer_->stats();
    EXPECT_EQ(st.skinned_characters, c.drawn ? 1 : 0) << c.what;
    EXPECT_EQ(st.skinned_clips, c.drawn ? 1 : 0) << c.what;
    // Less the sky and the wall.
    EXPECT_EQ(st.triangles - st.shadow_triangles - 1 - (c.wall_height > 0.0f ? box_triangles : 0),
              c.drawn ? body_triangles : 0)
        << c.what;
  }
}

// The stats count the people the view draws and the clips they play, and the props apart:
// props are drawn by the same machinery, but a sofa is not a character.
TEST_F(RenderSmokeTest, StatsCountPeopleAndPropsApart) {
  const auto bytes = test::two_bone_character().glb();
  std::string error;
  auto model = assets::load_model_memory(bytes.data(), bytes.size(), "fixture.glb", {}, &error);
  ASSERT_TRUE(model) << error;
  const int body = model->find_part("body");
  // The camera at (0, 1, 6) looks along -Z; x = -20 is out of view.
  struct Item {
    float x;
    bool prop;
    const char* clip;
  };
  struct Case {
    const char* what;
    std::vector<Item> items;
    int characters, clips, props;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 0, 0},
      {"two people, one clip", {{-1, false, "idle"}, {1, false, "idle"}}, 2, 1, 0},
      {"two people, two clips", {{-1, false, "idle"}, {1, false, "walk"}}, 2, 2, 0},
      {"props only", {{-1, true, ""}, {1, true, ""}}, 0, 0, 2},
      {"a person and a prop", {{-1, false, "walk"}, {1, true, ""}}, 1, 1, 1},
      {"a person playing no clip", {{0, false, ""}}, 1, 0, 0},
      {"out of view counts nothing", {{-20, false, "idle"}, {-20, true, ""}, {0, true, ""}}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    DrawList list;
    list.camera.position = {0.0f, 1.0f, 6.0f};
    list.camera.fov_deg = 50.0f;
    for (const Item& i : c.items) {
      SkinnedItem it;
      it.model = model;
      it.parts = {body};
      assets::Pose pose;
      assets::rest_pose(model->skeleton, pose);
      assets::skin_matrices(model->skeleton, pose, glm::translate(glm::mat4(1.0f), {i.x, 0, 0}), it.bones);
      it.centre = {i.x, 1, 0};
      it.radius = 1.5f;
      it.prop = i.prop;
      it.clip = i.clip;
      list.skinned.push_back(it);
    }
    renderer_->draw(list, kW, kH);
    const RenderStats& st = renderer_->stats();
    EXPECT_EQ(st.skinned_characters, c.characters) << c.what;
    EXPECT_EQ(st.skinned_clips, c.clips) << c.what;
    EXPECT_EQ(st.skinned_props, c.props) << c.what;
  }
}

// A prop from a file seen through the game's camera: the model faces +Z, a red panel on its
// left (the file's +X) and a blue one on its right. Standing in front of it and looking at it,
// its left is on our right; from behind, its panels turn their backs and are culled.
TEST_F(RenderSmokeTest, PropFacesUsWithItsLeftOnOurRightAndItsBackCulled) {
  test::GltfBuilder b;
  auto panel = [](float x0, float x1) {
    return std::vector<float>{x0, 0.2f, 0, x1, 0.2f, 0, x1, 1.4f, 0, x0, 1.4f, 0};
  };
  std::vector<float> pos = panel(0.2f, 1.0f), blue = panel(-1.0f, -0.2f);
  pos.insert(pos.end(), blue.begin(), blue.end());
  std::vector<float> col;
  for (int v = 0; v < 8; ++v)
    col.insert(col.end(), {v < 4 ? 0.9f : 0.05f, 0.05f, v < 4 ? 0.05f : 0.9f, 1.0f});
  std::vector<float> nor;
  for (int v = 0; v < 8; ++v) nor.insert(nor.end(), {0, 0, 1});
  tinygltf::Primitive prim;
  prim.attributes = {{"POSITION", b.floats(pos, TINYGLTF_TYPE_VEC3, 3)},
                     {"NORMAL", b.floats(nor, TINYGLTF_TYPE_VEC3, 3)},
                     {"COLOR_0", b.floats(col, TINYGLTF_TYPE_VEC4, 4)}};
  // Counter-clockwise seen from +Z, as the file's front faces are.
  prim.indices = b.u16({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
  prim.mode = TINYGLTF_MODE_TRIANGLES;
  b.m.meshes.emplace_back().primitives.push_back(prim);
  tinygltf::Node node;
  node.name = "panels";
  node.mesh = 0;
  b.m.nodes.push_back(node);
  b.m.scenes.emplace_back().nodes = {0};
  b.m.defaultScene = 0;
  const auto bytes = b.glb();
  std::string error;
  auto model = assets::load_model_memory(bytes.data(), bytes.size(), "panels.glb", {}, &error);
  ASSERT_TRUE(model) << error;

  auto shot = [&](glm::vec3 eye) {
    DrawList list;
    list.camera.position = eye;
    list.camera.rotation = glm::quatLookAtLH(glm::normalize(glm::vec3(0, 0.8f, 0) - eye), glm::vec3(0, 1, 0));
    list.camera.plus_z_forward = true;
    list.camera.fov_deg = 50.0f;
    list.light.sky_colour = list.light.horizon_colour = {0.1f, 0.9f, 0.1f};
    SkinnedItem it;
    it.model = model;
    it.parts = {0};
    assets::Pose none;
    assets::skin_matrices(model->skeleton, none, glm::mat4(1.0f), it.bones);
    it.centre = {0, 0.8f, 0};
    it.radius = 1.5f;
    list.skinned.push_back(it);
    renderer_->draw(list, kW, kH);
    const std::string path = ::testing::TempDir() + "fd_render_panels.png";
    std::string err;
    EXPECT_TRUE(renderer_->screenshot(path, &err)) << err;
    return load_png(path);
  };
  const Image front = shot({0, 0.8f, 4});
  ASSERT_TRUE(front.data);
  EXPECT_GT(count_in(front, kW / 2, 0, kW, kH, is_red), 2000);
  EXPECT_EQ(count_in(front, 0, 0, kW / 2, kH, is_red), 0);
  EXPECT_GT(count_in(front, 0, 0, kW / 2, kH, is_blue), 2000);
  EXPECT_EQ(count_in(front, kW / 2, 0, kW, kH, is_blue), 0);
  const Image back = shot({0, 0.8f, -4});
  ASSERT_TRUE(back.data);
  EXPECT_EQ(count_in(back, 0, 0, kW, kH, is_red), 0);
  EXPECT_EQ(count_in(back, 0, 0, kW, kH, is_blue), 0);
}

// A 0.6 x 1.2 m sheet facing +Z, vertices 1 cm apart, bound to no bone; in one colour, or in a
// colour of its own at every vertex (nothing on it looks like its neighbour).
std::shared_ptr<assets::Model> sheet_model(bool colour_each) {
  auto model = std::make_shared<assets::Model>();
  assets::MeshPart part;
  part.name = "body";
  const int nx = 60, ny = 120;
  for (int y = 0; y <= ny; ++y)
    for (int x = 0; x <= nx; ++x) {
      part.positions.push_back({0.01f * static_cast<float>(x) - 0.3f, 0.01f * static_cast<float>(y), 0.0f});
      part.normals.push_back({0.0f, 0.0f, 1.0f});
      part.colours.push_back(
          colour_each ? glm::vec4(static_cast<float>(x) / nx, static_cast<float>(y) / ny, 0.5f, 1.0f)
                      : glm::vec4(0.9f, 0.1f, 0.1f, 1.0f));
      part.joints.push_back({0, 0, 0, 0});
      part.weights.push_back({1.0f, 0.0f, 0.0f, 0.0f});
    }
  const auto at = [&](int x, int y) { return static_cast<std::uint32_t>(y * (nx + 1) + x); };
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x)
      part.indices.insert(part.indices.end(), {at(x, y), at(x + 1, y), at(x, y + 1), at(x + 1, y),
                                               at(x + 1, y + 1), at(x, y + 1)});
  part.sections.push_back({0, static_cast<std::uint32_t>(part.indices.size()), -1});
  model->parts.push_back(part);
  model->bounds_min = {-0.3f, 0.0f, 0.0f};
  model->bounds_max = {0.3f, 1.2f, 0.0f};
  model->has_meshes = true;
  model->source = "sheet";
  return model;
}

// The stats of drawing one sheet standing at `where`, from (0, 1, 6) looking along -Z (50
// degrees vertically: at z = 0 the view reaches 5 m to either side), the sun towards +X.
RenderStats draw_sheet(Renderer& renderer, const std::shared_ptr<assets::Model>& model, glm::vec3 where,
                       bool shadow, bool prop = false) {
  SkinnedItem it;
  it.model = model;
  it.parts = {0};
  it.bones = {glm::translate(glm::mat4(1.0f), where)};  // no bones: the placement alone
  it.centre = where + glm::vec3(0, 0.6f, 0);
  it.radius = 0.7f;
  it.casts_shadow = shadow;
  it.prop = prop;
  DrawList list;
  list.camera.position = {0.0f, 1.0f, 6.0f};
  list.camera.fov_deg = 50.0f;
  list.light.sun_direction = {0.5f, -1.0f, 0.0f};
  list.skinned = {it};
  renderer.draw(list, kW, kH);
  return renderer.stats();
}

long long triangles_of(const assets::Model& m) {
  return static_cast<long long>(m.parts[0].indices.size() / 3);
}

// A dense mesh seen small is drawn coarser: whole near the camera, with far fewer triangles far
// away, and coarser in the shadow map, whose texels are bigger than its vertices' spacing.
TEST_F(RenderSmokeTest, FarAndShadowedSkinnedModelsDrawFewerTriangles) {
  const auto model = sheet_model(false);
  const long long whole = triangles_of(*model);
  const RenderStats near = draw_sheet(*renderer_, model, {0, 0, 3}, false);
  const RenderStats far = draw_sheet(*renderer_, model, {0, 0, -34}, false);
  EXPECT_EQ(near.skinned_characters, 1);
  EXPECT_EQ(far.skinned_characters, 1);
  EXPECT_EQ(near.triangles - 1, whole);  // less the sky
  EXPECT_GT(far.triangles - 1, 0);
  EXPECT_LT(far.triangles - 1, whole / 4);
  const RenderStats shadowed = draw_sheet(*renderer_, model, {0, 0, 3}, true);
  EXPECT_EQ(shadowed.triangles - shadowed.shadow_triangles - 1, whole);
  EXPECT_GT(shadowed.shadow_triangles, 0);
  EXPECT_LT(shadowed.shadow_triangles, whole / 4);
}

// Props are drawn coarser as they get smaller on screen, by the same rule as people, and not at
// all once under a pixel or so: whole near the camera, coarser far away, only its outline when
// a few pixels across, nothing as a speck.
TEST_F(RenderSmokeTest, PropsAreDrawnCoarserFarAwayAndNotAtAllAsSpecks) {
  const auto model = sheet_model(true);  // every vertex its own colour: the view merges none
  const long long whole = triangles_of(*model);
  enum class Detail { Whole, Coarser, None };
  struct Case {
    const char* what;
    float z;
    Detail detail;
  };
  const Case cases[] = {
      {"near", 3.0f, Detail::Whole},
      {"about 10 pixels in radius: the view keeps every look", -21.0f, Detail::Whole},
      {"three pixels in radius: the outline", -84.0f, Detail::Coarser},
      {"under a pixel across, inside the far plane", -420.0f, Detail::None},
  };
  for (const Case& c : cases) {
    const RenderStats prop = draw_sheet(*renderer_, model, {0, 0, c.z}, false, true);
    const RenderStats person = draw_sheet(*renderer_, model, {0, 0, c.z}, false, false);
    const long long drawn = prop.triangles - 1;  // less the sky
    EXPECT_EQ(prop.skinned_props, c.detail == Detail::None ? 0 : 1) << c.what;
    EXPECT_EQ(prop.skinned_characters, 0) << c.what;
    EXPECT_EQ(drawn, person.triangles - 1) << c.what << ": a prop is drawn as a person would be";
    switch (c.detail) {
      case Detail::Whole: EXPECT_EQ(drawn, whole) << c.what; break;
      case Detail::Coarser:
        EXPECT_GT(drawn, 0) << c.what;
        EXPECT_LT(drawn, whole / 4) << c.what;
        break;
      case Detail::None: EXPECT_EQ(drawn, 0) << c.what; break;
    }
  }
}

// A model's versions are made when a frame first wants them, one at a time: the first frame
// makes only the versions it draws, and a version once made is not made again.
TEST_F(RenderSmokeTest, VersionsOfAModelAreMadeWhenFirstWanted) {
  const auto model = sheet_model(false);
  struct Step {
    const char* what;
    glm::vec3 where;
    bool shadow;
    int made;  // versions made by this frame
  };
  const Step steps[] = {
      {"near, no shadow: the whole mesh", {0, 0, 3}, false, 1},
      {"near again", {0, 0, 3}, false, 0},
      {"far: a coarser one", {0, 0, -34}, false, 1},
      {"far again", {0, 0, -34}, false, 0},
      {"near with its shadow: the shadow map's", {0, 0, 3}, true, 1},
      {"out of view and its shadow too", {0, 0, 40}, true, 0},
      {"far with its shadow", {0, 0, -34}, true, 0},
  };
  int before = draw_sheet(*renderer_, sheet_model(false), {0, 0, 40}, false).versions_made;
  for (const Step& s : steps) {
    const RenderStats st = draw_sheet(*renderer_, model, s.where, s.shadow);
    EXPECT_EQ(st.versions_made - before, s.made) << s.what;
    EXPECT_GE(st.versions_ms, 0.0) << s.what;
    before = st.versions_made;
  }
}

// In the view, vertices that look different do not merge, unless the model is only a few pixels
// across; the shadow map merges them anyway.
TEST_F(RenderSmokeTest, CoarserVersionsKeepWhatTheViewShows) {
  const auto model = sheet_model(true);
  const long long whole = triangles_of(*model);
  // About 10 pixels in radius: cells of a few centimetres would do, but every vertex differs.
  const RenderStats mid = draw_sheet(*renderer_, model, {0, 0, -21}, true);
  EXPECT_EQ(mid.skinned_characters, 1);
  EXPECT_EQ(mid.triangles - mid.shadow_triangles - 1, whole);
  EXPECT_LT(mid.shadow_triangles, whole / 4);
  // Three pixels in radius.
  const RenderStats tiny = draw_sheet(*renderer_, model, {0, 0, -84}, false);
  EXPECT_EQ(tiny.skinned_characters, 1);
  EXPECT_GT(tiny.triangles - 1, 0);
  EXPECT_LT(tiny.triangles - 1, whole / 4);
}

// A model out of view is drawn into the shadow map only where its shadow may fall into the
// view: the sun shines towards +X, so a model just left of the view shadows the ground in it,
// one just right of it or behind the camera shadows nothing that is seen.
TEST_F(RenderSmokeTest, ShadowsThatCannotBeSeenAreNotDrawn) {
  const auto model = sheet_model(false);
  struct Case {
    const char* what;
    glm::vec3 where;
    bool in_view, shadow;
  };
  const Case cases[] = {
      {"in view", {0, 0, 3}, true, true},
      {"left of the view", {-6.5f, 0, 0}, false, true},
      {"right of the view", {6.5f, 0, 0}, false, false},
      {"behind the camera", {0, 0, 12}, false, false},
  };
  for (const Case& c : cases) {
    const RenderStats st = draw_sheet(*renderer_, model, c.where, true);
    EXPECT_EQ(st.skinned_characters, c.in_view ? 1 : 0) << c.what;
    EXPECT_EQ(st.shadow_triangles > 0, c.shadow) << c.what;
  }
}

// A model or a mesh inside a closed house seen from outside neither shows nor casts into the
// shadow map: its shadow could only fall on floors and walls the house hides. With the door
// open it casts.
TEST_F(RenderSmokeTest, ShadowsInsideAClosedHouseAreNotDrawn) {
  const auto model = sheet_model(false);
  const glm::vec4 grey(0.7f, 0.7f, 0.7f, 1.0f);
  // 10 m square round (0, 0, -3), its front at z = 2 facing the camera at (0, 1, 6).
  auto house = [&](bool door_open) {
    std::vector<MeshItem> m = {{Primitive::Box, at({0, -0.5f, 0}, {200, 1, 200}), grey},
                               {Primitive::Box, at({0, 1.65f, -8}, {10.3f, 3.3f, 0.3f}), grey},
                               {Primitive::Box, at({-5, 1.65f, -3}, {0.3f, 3.3f, 10.3f}), grey},
                               {Primitive::Box, at({5, 1.65f, -3}, {0.3f, 3.3f, 10.3f}), grey},
                               {Primitive::Box, at({0, 3.4f, -3}, {10.3f, 0.2f, 10.3f}), grey}};
    if (door_open) {
      m.push_back({Primitive::Box, at({-3.1f, 1.65f, 2}, {4.1f, 3.3f, 0.3f}), grey});
      m.push_back({Primitive::Box, at({3.1f, 1.65f, 2}, {4.1f, 3.3f, 0.3f}), grey});
    } else {
      m.push_back({Primitive::Box, at({0, 1.65f, 2}, {10.3f, 3.3f, 0.3f}), grey});
    }
    return m;
  };
  enum class Inside { Nothing, Model, Mesh };
  auto shadow_of = [&](bool door_open, Inside inside) {
    DrawList list;
    list.camera.position = {0.0f, 1.0f, 6.0f};
    list.camera.fov_deg = 50.0f;
    list.light.sun_direction = {0.3f, -1.0f, 0.2f};
    list.meshes = house(door_open);
    if (inside == Inside::Mesh)
      list.meshes.push_back({Primitive::Sphere, at({0, 0.6f, -3}, glm::vec3(1.2f)), grey});
    if (inside == Inside::Model) {
      SkinnedItem it;
      it.model = model;
      it.parts = {0};
      it.bones = {glm::translate(glm::mat4(1.0f), {0, 0, -3})};
      it.centre = {0, 0.6f, -3};
      it.radius = 0.7f;
      list.skinned = {it};
    }
    renderer_->draw(list, kW, kH);
    return renderer_->stats();
  };
  struct Case {
    const char* what;
    Inside inside;
    bool door_open, seen_and_casts;
  };
  const Case cases[] = {{"a model, the door shut", Inside::Model, false, false},
                        {"a model, the door open", Inside::Model, true, true},
                        {"a mesh, the door shut", Inside::Mesh, false, false},
                        {"a mesh, the door open", Inside::Mesh, true, true}};
  for (const Case& c : cases) {
    const RenderStats without = shadow_of(c.door_open, Inside::Nothing);
    const RenderStats with = shadow_of(c.door_open, c.inside);
    if (c.inside == Inside::Model) {
      EXPECT_EQ(with.skinned_characters, c.seen_and_casts ? 1 : 0) << c.what;
    } else {
      EXPECT_EQ(with.meshes - without.meshes, c.seen_and_casts ? 1 : 0) << c.what;
    }
    EXPECT_EQ(with.shadow_triangles > without.shadow_triangles, c.seen_and_casts) << c.what;
  }
}

// The walls hide meshes of the world as they hide skinned models: a ball behind a wall is not
// drawn, one above the wall's top or beside it is.
TEST_F(RenderSmokeTest, MeshesBehindWallsAreNotDrawn) {
  struct Case {
    const char* what;
    glm::vec3 ball;
    float wall_height;
    bool drawn;
  };
  const Case cases[] = {
      {"behind a wall", {0, 1, -2}, 4.0f, false},
      {"behind a wall lower than its top", {0, 1, -2}, 1.0f, true},
      {"beside the wall", {4.5f, 1, -2}, 4.0f, true},
      {"in front of the wall", {0, 1, 4}, 4.0f, true},
  };
  for (const Case& c : cases) {
    DrawList list;
    list.camera.position = {0.0f, 1.0f, 6.0f};
    list.camera.fov_deg = 50.0f;
    list.meshes.push_back({Primitive::Box,
                           at({0, 0.5f * c.wall_height, 1}, {4, c.wall_height, 0.2f}),
                           {0.7f, 0.7f, 0.7f, 1.0f}});
    renderer_->draw(list, kW, kH);
    const int wall_only = renderer_->stats().meshes;
    list.meshes.push_back({Primitive::Sphere, at(c.ball, glm::vec3(1.0f)), {0.9f, 0.1f, 0.1f, 1.0f}});
    renderer_->draw(list, kW, kH);
    EXPECT_EQ(renderer_->stats().meshes - wall_only, c.drawn ? 1 : 0) << c.what;
  }
}

// A decal lies exactly on the surface under it and still shows whole: a path on a lawn.
TEST_F(RenderSmokeTest, DecalOnACoplanarSurfaceShowsWhole) {
  DrawList list = scene();
  list.ui.clear();
  list.meshes.clear();
  // The lawn nearer the camera's centre than the path, so it is drawn first; the path lies on
  // the same plane and, being a decal, must win every pixel it covers.
  list.meshes.push_back({Primitive::Plane, at({0, 0, 0.5f}, {8, 1, 8}), {0.1f, 0.9f, 0.1f, 1.0f}});
  MeshItem path{Primitive::Plane, at({0, 0, -1.5f}, {1.0f, 1, 3.0f}), {0.9f, 0.1f, 0.1f, 1.0f}};
  path.decal = 1;
  list.meshes.push_back(path);
  renderer_->draw(list, kW, kH);
  const std::string path_png = ::testing::TempDir() + "fd_render_decal.png";
  std::string error;
  ASSERT_TRUE(renderer_->screenshot(path_png, &error)) << error;
  const Image img = load_png(path_png);
  ASSERT_TRUE(img.data);
  const glm::ivec2 a = project(list, {-0.3f, 0, -2.6f}), b = project(list, {0.3f, 0, -0.4f});
  const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y),
            y1 = std::max(a.y, b.y);
  const int area = (x1 - x0) * (y1 - y0);
  ASSERT_GT(area, 400);
  EXPECT_EQ(count_in(img, x0, y0, x1, y1, is_red), area);
}

// A wall the cut-away plane runs through reads as a solid cut, not a hollow shell: looking down
// into it shows a flat section in a darker shade of its own colour where the ground would show
// through its open top, while uncut it shows its lit top.
TEST_F(RenderSmokeTest, CutAwayWallShowsAFlatSectionNotItsInside) {
  DrawList list;
  list.camera.position = {0.0f, 6.0f, 2.5f};
  const glm::mat4 look = glm::lookAt(list.camera.position, glm::vec3(0.0f, 1.5f, 0.0f), glm::vec3(0, 1, 0));
  list.camera.rotation = glm::quat_cast(glm::inverse(look));
  list.camera.fov_deg = 50.0f;
  list.light.sun_direction = {0.3f, -1.0f, 0.4f};
  list.meshes.push_back({Primitive::Plane, at({0, 0, 0}, {20, 1, 20}), {0.1f, 0.9f, 0.1f, 1.0f}});
  // A thick wall, 3 m high, its centre under the camera's view.
  list.meshes.push_back({Primitive::Box, at({0, 1.5f, 0}, {1.6f, 3.0f, 1.6f}), {0.9f, 0.1f, 0.1f, 1.0f}});
  struct Case {
    float cut;
    glm::vec3 look_at;  // a point inside the wall's outline, at the top we see
  };
  glm::ivec3 seen[2];
  const Case cases[] = {{std::numeric_limits<float>::infinity(), {0, 3.0f, 0}}, {1.5f, {0, 1.5f, 0}}};
  for (int i = 0; i < 2; ++i) {
    list.camera.cut_above = cases[i].cut;
    renderer_->draw(list, kW, kH);
    const std::string path = ::testing::TempDir() + "fd_render_cut.png";
    std::string error;
    ASSERT_TRUE(renderer_->screenshot(path, &error)) << error;
    const Image img = load_png(path);
    ASSERT_TRUE(img.data);
    const glm::ivec2 px = project(list, cases[i].look_at);
    ASSERT_TRUE(px.x > 20 && px.x < kW - 20 && px.y > 20 && px.y < kH - 20);
    // The whole patch around it is the wall's red, not the green ground, and all one shade.
    EXPECT_EQ(count_in(img, px.x - 10, px.y - 10, px.x + 10, px.y + 10, is_red), 400)
        << "cut " << cases[i].cut;
    EXPECT_EQ(count_in(img, px.x - 10, px.y - 10, px.x + 10, px.y + 10, is_green), 0)
        << "cut " << cases[i].cut;
    int spread = 0;
    for (int y = px.y - 10; y < px.y + 10; ++y)
      for (int x = px.x - 10; x < px.x + 10; ++x)
        spread = std::max(spread, std::abs(img.at(x, y).r - img.at(px.x, px.y).r));
    EXPECT_LE(spread, 3) << "cut " << cases[i].cut;
    seen[i] = img.at(px.x, px.y);
  }
  // The section is darker than the sunlit top: it reads as cut.
  EXPECT_LT(seen[1].r + 20, seen[0].r);
}

// The on-foot camera behind her in a room: the wall between it and her is lowered to a
// skirting, so the picture shows her and the floor where its face stood, while the wall beyond
// her stands whole. The whole chain draws: the camera behaviour, the engine's scene, the view.
TEST_F(RenderSmokeTest, OnFootTheWallBetweenCameraAndHerIsLowAndTheOneBeyondWhole) {
  Engine engine(test::quiet_config());
  auto box = [&](const char* name, glm::vec3 centre, glm::vec3 size, glm::vec4 colour,
                 Object* parent = nullptr) {
    Object& o = engine.create_object(name, parent);
    o.set_local_position(centre);
    auto& mr = o.add_component<MeshRenderer>();
    mr.size = size;
    mr.color = colour;
    return &o;
  };
  Object& ground = engine.create_object("ground");
  auto& plane = ground.add_component<MeshRenderer>();
  plane.mesh = fd::Primitive::Plane;
  plane.size = {40, 1, 40};
  plane.color = {0.55f, 0.5f, 0.45f, 1.0f};
  Object& her = engine.create_object("player1");
  box("body", {0, 0.8f, 0}, {0.6f, 1.6f, 0.6f}, {0.1f, 0.2f, 0.9f, 1.0f}, &her);
  // Solid walls, as the house's: the camera would climb over the near one if it stood whole.
  Object* near_wall = box("near wall", {0, 1.65f, -1.5f}, {8, 3.3f, 0.3f}, {0.9f, 0.1f, 0.1f, 1.0f});
  near_wall->add_component<BoxCollider>().size = {8, 3.3f, 0.3f};
  Object* far_wall = box("far wall", {0, 1.65f, 2.0f}, {8, 3.3f, 0.3f}, {0.1f, 0.8f, 0.2f, 1.0f});
  far_wall->add_component<BoxCollider>().size = {8, 3.3f, 0.3f};
  Object& cam = engine.create_object("PlayerCamera");
  auto& c = cam.add_component<fd::Camera>();
  c.depth = 5;
  c.near_clip = 0.3f;
  c.cutaway = true;
  c.cutaway_follow = &her;
  c.cutaway_height = 2.8f;
  cam.add_component<FootCamera>().target = &her;
  engine.run_frames(60);
  EXPECT_LT(cam.get_component<FootCamera>()->steepness(), 0.05f) << "no climbing over a lowered wall";

  SceneView view;
  DrawList list;
  view.build(engine, kW, kH, {}, list);
  renderer_->draw(list, kW, kH);
  const std::string path = ::testing::TempDir() + "fd_render_near_walls.png";
  std::string error;
  ASSERT_TRUE(renderer_->screenshot(path, &error)) << error;
  const Image img = load_png(path);
  ASSERT_TRUE(img.data);
  // The view as the renderer takes it: along +Z with +X on the right.
  const glm::mat4 eye = glm::inverse(glm::translate(glm::mat4(1.0f), list.camera.position) *
                                     glm::mat4_cast(list.camera.rotation));
  const glm::mat4 vp = glm::perspective(glm::radians(list.camera.fov_deg), float(kW) / kH,
                                        list.camera.near_clip, list.camera.far_clip) *
                       glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * eye;
  auto pixel = [&](glm::vec3 p) {
    const glm::vec4 q = vp * glm::vec4(p, 1.0f);
    return glm::ivec2(static_cast<int>((q.x / q.w * 0.5f + 0.5f) * kW),
                      static_cast<int>((0.5f - q.y / q.w * 0.5f) * kH));
  };
  auto greenish = [](glm::ivec3 px) { return px.g > 50 && px.g > 2 * px.r && px.g > 2 * px.b; };
  auto patch = [&](glm::vec3 p, auto pred) {
    const glm::ivec2 at = pixel(p);
    EXPECT_TRUE(at.x > 8 && at.x < kW - 8 && at.y > 8 && at.y < kH - 8) << at.x << ", " << at.y;
    int n = 0;
    for (int y = at.y - 6; y < at.y + 6; ++y)
      for (int x = at.x - 6; x < at.x + 6; ++x) n += pred(img.at(x, y)) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(patch({0, 1.0f, 0}, is_blue), 144) << "she shows";
  EXPECT_EQ(patch({-2.5f, 1.8f, -1.5f}, is_red), 0) << "the near wall's face is gone";
  EXPECT_EQ(patch({-2.5f, 1.8f, 2.0f}, greenish), 144) << "the far wall stands whole";
  // What is left of the near wall: its skirting, in its colour.
  EXPECT_GT(patch({-2.5f, 0.3f, -1.5f}, is_red), 0);
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0);
}

// A round-cornered rectangle with a border: the border is an outline that follows the corners,
// and a clear face lets what is under it show (a focus ring), a see-through one likewise.
TEST_F(RenderSmokeTest, RoundBordersAreOutlinesThatFollowTheCorners) {
  DrawList list = scene();
  list.ui.clear();
  list.ui.push_back(UiRect{{0, 0, float(kW), float(kH)}, {0.9f, 0.1f, 0.1f, 1.0f}, {}, 0.0f});
  const struct {
    const char* name;
    Rect rect;
    glm::vec4 face;
  } rings[] = {{"clear face", {40, 40, 240, 120}, {0, 0, 0, 0}},
               {"see-through face", {360, 40, 240, 120}, {0.9f, 0.1f, 0.1f, 0.3f}}};
  for (const auto& r : rings) {
    UiRect ring{r.rect, r.face, {0.1f, 0.2f, 1.0f, 1.0f}, 6.0f};
    ring.corner_radius = 30.0f;
    list.ui.push_back(ring);
  }
  window_->poll();
  renderer_->draw(list, window_->framebuffer_width(), window_->framebuffer_height());
  const std::string path = ::testing::TempDir() + "fd_render_rings.png";
  std::string error;
  ASSERT_TRUE(renderer_->screenshot(path, &error)) << error;
  window_->swap_buffers();
  const Image img = load_png(path);
  ASSERT_TRUE(img.data);
  for (const auto& r : rings) {
    SCOPED_TRACE(r.name);
    const int x = static_cast<int>(r.rect.x), y = static_cast<int>(r.rect.y);
    const int w = static_cast<int>(r.rect.w), h = static_cast<int>(r.rect.h);
    // The middle of the inside shows the red under it.
    EXPECT_EQ(count_in(img, x + 20, y + 20, x + w - 20, y + h - 20, is_blue), 0);
    EXPECT_GT(count_in(img, x + 20, y + 20, x + w - 20, y + h - 20, is_red), (w - 40) * (h - 40) * 9 / 10);
    // The straight edges are blue all along, two pixels in from the outside.
    EXPECT_TRUE(is_blue(img.at(x + w / 2, y + 2)));
    EXPECT_TRUE(is_blue(img.at(x + w / 2, y + h - 3)));
    EXPECT_TRUE(is_blue(img.at(x + 2, y + h / 2)));
    EXPECT_TRUE(is_blue(img.at(x + w - 3, y + h / 2)));
    // The corners are cut round: the very corner stays red, the ring passes inside it.
    EXPECT_TRUE(is_red(img.at(x + 2, y + 2)));
    EXPECT_TRUE(is_red(img.at(x + w - 3, y + h - 3)));
    // 45 degrees round the top-left corner, on the arc: 30 - 30/sqrt(2) ~ 8.8 px in, plus 2.
    EXPECT_TRUE(is_blue(img.at(x + 11, y + 11)));
  }
}

}  // namespace
}  // namespace fd::render
