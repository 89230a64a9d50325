// The walking character: speed and heading from the stick, walls and furniture, ramps and
// stairs between floors, the walking parameter, and no input while its controls are hidden.
#include <gtest/gtest.h>

#include "engine/anim/animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "kits/character/character_controller.hpp"
#include "support/engine_fixture.hpp"

namespace fd {
namespace {

using kits::CharacterController;

class CharacterTest : public test::EngineTest {
 protected:
  Object* walker = nullptr;
  CharacterController* cc = nullptr;
  Animator* anim = nullptr;

  Object& box(const std::string& name, glm::vec3 at, glm::vec3 size, glm::vec3 euler = {}) {
    Object& o = e().create_object(name);
    o.set_position(at);
    o.set_euler_angles(euler);
    o.add_component<BoxCollider>().size = size;
    return o;
  }
  void SetUp() override { box("floor", {0, -0.5f, 0}, {100, 1, 100}); }
  void make_walker(glm::vec3 at = {0, 0, 0}) {
    walker = &e().create_object("player1");
    walker->set_position(at);
    walker->add_component<Rigidbody>().isKinematic = true;
    auto& cap = walker->add_component<CapsuleCollider>();
    cap.radius = 0.3f;
    cap.height = 1.7f;
    cap.center = {0, 0.85f, 0};
    Object& model = e().create_object("motherchr1", walker);
    anim = &model.add_component<Animator>();
    cc = &walker->add_component<CharacterController>();
    e().run_frames(5);
  }
  void stick(float x, float y, double seconds) {
    e().input().set_axis("move_x", x);
    e().input().set_axis("move_y", y);
    run_seconds(seconds);
  }
};

TEST_F(CharacterTest, WalksAtItsSpeedAlongTheStickAndFacesTheWay) {
  make_walker();
  EXPECT_NEAR(walker->position().y, 0.0f, 0.05f);
  stick(0, 1, 1.0);
  EXPECT_NEAR(walker->position().z, cc->speed, 0.1f);
  EXPECT_NEAR(walker->position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(walker->position().y, 0.0f, 0.05f);
  EXPECT_TRUE(anim->get_bool("walk"));
  stick(1, 0, 1.0);
  EXPECT_NEAR(walker->euler_angles().y, 90.0f, 0.5f);
  stick(0, 0, 0.1);
  EXPECT_FALSE(anim->get_bool("walk"));
  EXPECT_FALSE(cc->walking());
}

TEST_F(CharacterTest, MovesRelativeToTheCameraWhenGivenOne) {
  make_walker();
  Object& cam = e().create_object("PlayerCamera");
  cam.set_euler_angles({0, 90, 0});  // looking along +X
  cc->camera = &cam;
  stick(0, 1, 1.0);
  EXPECT_NEAR(walker->position().x, cc->speed, 0.1f);
  EXPECT_NEAR(walker->position().z, 0.0f, 1e-3f);
}

TEST_F(CharacterTest, WallsBlockAndTheWalkerSlidesAlongThem) {
  box("wall", {0, 1.5f, 2}, {10, 3, 0.2f});  // near face at z = 1.9
  make_walker();
  stick(0, 1, 2.0);
  EXPECT_LT(walker->position().z, 1.9f - 0.3f + 0.01f);
  EXPECT_GT(walker->position().z, 1.9f - 0.3f - 0.1f);
  EXPECT_NEAR(walker->position().y, 0.0f, 0.05f);
  EXPECT_FALSE(cc->walking());  // pushing against a wall is not walking
  // Diagonally into the wall: it goes on sideways.
  stick(0.7071f, 0.7071f, 1.0);
  EXPECT_GT(walker->position().x, 1.2f);
  EXPECT_LT(walker->position().z, 1.9f - 0.3f + 0.01f);
}

TEST_F(CharacterTest, FurnitureTallerThanAStepBlocksLowOnesAreSteppedOn) {
  box("sofa", {-2, 0.4f, 2}, {1.5f, 0.8f, 1});  // too tall to step on
  box("rug", {2, 0.1f, 2}, {1.5f, 0.2f, 1});    // a step
  make_walker({-2, 0, 0});
  stick(0, 1, 2.0);
  EXPECT_LT(walker->position().z, 1.5f - 0.3f + 0.01f);
  EXPECT_NEAR(walker->position().y, 0.0f, 0.05f);

  engine = std::make_unique<Engine>(test::quiet_config());
  SetUp();
  box("rug", {2, 0.1f, 2}, {1.5f, 0.2f, 1});
  make_walker({2, 0, 0});
  stick(0, 1, 0.9);
  EXPECT_NEAR(walker->position().z, 2.0f + 0.25f, 0.3f);
  EXPECT_NEAR(walker->position().y, 0.2f, 0.05f);
}

TEST_F(CharacterTest, ClimbsARampAndStairsToTheUpperFloorAndComesBackDown) {
  // A 20 degree ramp from z = 2 up to an upper floor at y = 2 (z from 7.5).
  const float angle = 20.0f, rise = 2.0f;
  const float run = rise / std::tan(glm::radians(angle));
  const float len = rise / std::sin(glm::radians(angle));
  box("ramp", {0, rise * 0.5f - 0.05f, 2 + run * 0.5f}, {2, 0.1f, len}, {-angle, 0, 0});
  box("upper", {0, rise - 0.5f, 2 + run + 5}, {4, 1, 10});
  // Stairs beside it: 0.25 high, 0.3 deep.
  for (int i = 0; i < 8; ++i)
    box("step", {4, 0.125f + 0.25f * i, 2.15f + 0.3f * i}, {2, 0.25f + 0.5f * i, 0.3f});
  box("landing", {4, 1.5f, 2 + 0.3f * 8 + 2}, {2, 1, 4});  // top at y = 2

  make_walker();
  stick(0, 1, 5.0);
  EXPECT_NEAR(walker->position().y, rise, 0.05f);
  EXPECT_GT(walker->position().z, 2 + run);
  stick(0, -1, 6.0);  // back down the ramp to the ground floor
  EXPECT_NEAR(walker->position().y, 0.0f, 0.05f);

  engine = std::make_unique<Engine>(test::quiet_config());
  SetUp();
  for (int i = 0; i < 8; ++i)
    box("step", {4, 0.125f * (i + 1), 2.15f + 0.3f * i}, {2, 0.25f * (i + 1), 0.3f});
  box("landing", {4, 1.0f, 2 + 0.3f * 8 + 2}, {2, 2, 4});  // top at y = 2
  make_walker({4, 0, 0});
  stick(0, 1, 3.0);
  EXPECT_NEAR(walker->position().y, 2.0f, 0.05f);
  EXPECT_GT(walker->position().z, 2 + 0.3f * 8);
}

TEST_F(CharacterTest, HiddenControlsMeanNoInput) {
  Object& canvas = e().create_object("PlayerCanvas");
  make_walker();
  cc->controls = &canvas;
  canvas.set_active(false);
  stick(0, 1, 1.0);
  EXPECT_NEAR(walker->position().z, 0.0f, 1e-4f);
  EXPECT_FALSE(anim->get_bool("walk"));
  canvas.set_active(true);
  run_seconds(1.0);
  EXPECT_GT(walker->position().z, 2.0f);
}

TEST_F(CharacterTest, PlacedAboveTheFloorItFallsAndLands) {
  make_walker({0, 3, 0});
  run_seconds(2.0);
  EXPECT_NEAR(walker->position().y, 0.0f, 0.05f);
  EXPECT_TRUE(cc->grounded());
  // Moved by game code (a position marker) onto a table: it stays there.
  box("table", {5, 0.4f, 5}, {2, 0.8f, 2});
  e().frame();
  walker->set_position({5, 0.8f, 5});
  run_seconds(0.5);
  EXPECT_NEAR(walker->position().y, 0.8f, 0.05f);
}

// Pressed against walls, head on, along one into a corner, or against a wall's end, she
// never rises off the floor: a step lifts her only onto something to stand on. The house's
// walls are 0.3 m thick, and she arrives at every distance from them, touching too.
TEST_F(CharacterTest, NeverClimbsAWall) {
  struct Case {
    const char* name;
    glm::vec2 first, then;  // the stick, 1 s each
  };
  const Case cases[] = {
      {"head on", {1, 0}, {1, 0}},
      {"along a wall into the corner", {0, 1}, {1, 0}},
      {"diagonally into the corner", {0.7071f, 0.7071f}, {0.7071f, 0.7071f}},
      {"into the corner, then along the other wall", {1, 0}, {0, 1}},
      {"against the end of a wall", {0.1f, -1}, {0, -1}},
  };
  for (const Case& k : cases) {
    for (int offset = 0; offset < 8; ++offset) {
      SCOPED_TRACE(std::string(k.name) + ", start offset " + std::to_string(offset));
      engine = std::make_unique<Engine>(test::quiet_config());
      SetUp();
      box("wall_north", {0, 1.65f, 2.15f}, {30, 3.3f, 0.3f});   // face at z 2
      box("wall_east", {4, 1.65f, 0.0f}, {0.3f, 3.3f, 4.0f});   // face at x 3.85, z -2..2
      box("wall_end", {-3, 1.65f, -4.5f}, {0.3f, 3.3f, 3.0f});  // z -6..-3, its end facing north
      const bool at_end = std::string(k.name).find("end") != std::string::npos;
      make_walker({at_end ? -3.05f : 1.0f, 0, -1.9f + 0.011f * offset});
      cc->speed = 4.0f;
      float highest = 0.0f;
      for (const glm::vec2& s : {k.first, k.then}) {
        e().input().set_axis("move_x", s.x);
        e().input().set_axis("move_y", s.y);
        for (int f = 0; f < 60; ++f) {
          e().frame();
          highest = std::max(highest, walker->position().y);
        }
      }
      EXPECT_LT(highest, 0.05f);
      EXPECT_TRUE(cc->grounded());
    }
  }
}

}  // namespace
}  // namespace fd
