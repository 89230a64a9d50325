// Finding the way: the marker leads to the end of the guide path shown last (over the spot in
// view, at the screen's edge otherwise, with the distance), back to the path when the player
// left it, with a compass while driving, to the nearest piece left in a room being cleaned;
// and the badge that says who is played now.
#include "gameplay/way_guide.hpp"

#include <gtest/gtest.h>

#include "engine/anim/animation.hpp"
#include "engine/scene/visual.hpp"
#include "engine/ui/ui.hpp"
#include "gameplay/player_badge.hpp"
#include "support/engine_fixture.hpp"

namespace {

using fd::Object;

class WayGuideTest : public fd::test::EngineTest {
 protected:
  void SetUp() override {
    walker_ = &e().create_object("player1");
    car_ = &e().create_object("car");
    car_->set_active(false);
    foot_ = &e().create_object("PlayerCanvas");
    drive_ = &e().create_object("RccCanvas");
    drive_->set_active(false);
    // The on-foot view: high over -Z, looking down along +Z.
    cam_ = &e().create_object("PlayerCamera");
    cam_->add_component<fd::Camera>().depth = 5;
    cam_->set_position({0, 7.5f, -5.8f});
    cam_->set_euler_angles({52, 0, 0});
    Object& hud = e().create_object("HUD");
    hud.add_component<fd::Canvas>();
    Object& marker = e().create_object("WayMarker", &hud);
    marker.add_component<fd::Image>().sprite = "arrow";
    Object& label = e().create_object("WayDistance", &hud);
    label.add_component<fd::Image>();
    label.add_component<fd::Text>();
    hint_ = &e().create_object("OffPathHint", &hud);
    compass_ = &e().create_object("Compass", &hud);
    Object& needle = e().create_object("CompassNeedle", compass_);
    needle.add_component<fd::Image>();
    Object& ctext = e().create_object("CompassDistance", compass_);
    ctext.add_component<fd::Text>();
    first_ = &path("waytobrush", {{0, 0, 1}, {0, 0, 2}, {1, 0, 3}});
    second_ = &path("waytopreparelunch", {{0, 0, 2}, {-20, 0, 2}, {-40, 0, 2}});
    second_->set_active(false);

    Object& g = e().create_object("WayGuide");
    guide_ = &g.add_component<WayGuide>();
    guide_->walker = walker_;
    guide_->car = car_;
    guide_->footControls = foot_;
    guide_->carControls = drive_;
    guide_->marker = marker.get_component<fd::Image>();
    guide_->markerLabel = label.get_component<fd::Text>();
    guide_->offPathHint = hint_;
    guide_->compass = compass_;
    guide_->compassNeedle = needle.get_component<fd::Image>();
    guide_->compassLabel = ctext.get_component<fd::Text>();
    e().frame();
  }
  Object& path(const std::string& name, std::vector<glm::vec3> pts) {
    Object& p = e().create_object(name);
    for (std::size_t i = 0; i < pts.size(); ++i) e().create_object(name + "_point", &p).set_position(pts[i]);
    return p;
  }
  fd::Text& label() { return *guide_->markerLabel; }
  bool shown(Object* o) { return o->active_in_hierarchy(); }

  Object *walker_ = nullptr, *car_ = nullptr, *foot_ = nullptr, *drive_ = nullptr, *cam_ = nullptr;
  Object *hint_ = nullptr, *compass_ = nullptr, *first_ = nullptr, *second_ = nullptr;
  WayGuide* guide_ = nullptr;
};

TEST_F(WayGuideTest, MarksTheSpotInViewWithItsDistance) {
  const auto& s = guide_->state();
  ASSERT_TRUE(s.shown);
  EXPECT_TRUE(s.on_screen);
  EXPECT_FALSE(s.off_path);
  EXPECT_EQ(s.target, glm::vec3(1, 0, 3));
  EXPECT_FLOAT_EQ(s.angle, 180.0f) << "pointing down at the spot";
  EXPECT_EQ(label().text, "3 m");  // sqrt(1 + 9) = 3.2
  EXPECT_TRUE(shown(&guide_->marker->object()));
  EXPECT_FALSE(shown(hint_));
  EXPECT_FALSE(shown(compass_)) << "on foot";
}

TEST_F(WayGuideTest, TheGuidePathShownLastLeadsAndAnOffScreenSpotGetsAnEdgeArrow) {
  second_->set_active(true);  // the next step showed the next guide path; the old one stays
  e().frame();
  const auto& s = guide_->state();
  EXPECT_EQ(s.target, glm::vec3(-40, 0, 2));
  EXPECT_FALSE(s.on_screen);
  const glm::vec2 screen = e().ui().screen_size();
  EXPECT_LE(s.screen.x, guide_->edge_margin + 0.5f) << "at the left edge";
  EXPECT_GE(s.screen.y, guide_->top_margin);
  EXPECT_LE(s.screen.y, screen.y - guide_->edge_margin);
  EXPECT_NEAR(s.angle, -90.0f, 20.0f) << "pointing left";
  EXPECT_EQ(label().text, "40 m");
}

TEST_F(WayGuideTest, OffTheGuidePathItPointsBackToTheNearestArrow) {
  walker_->set_position({12, 0, 2});
  e().frame();
  const auto& s = guide_->state();
  EXPECT_TRUE(s.off_path);
  EXPECT_EQ(s.target, glm::vec3(1, 0, 3));  // the nearest arrow, here the last
  EXPECT_TRUE(shown(hint_));
  walker_->set_position({-10, 0, 2});
  e().frame();
  EXPECT_EQ(guide_->state().target, glm::vec3(0, 0, 2));
  walker_->set_position({1, 0, 2});
  e().frame();
  EXPECT_FALSE(guide_->state().off_path);
  EXPECT_FALSE(shown(hint_));
}

TEST_F(WayGuideTest, DrivingShowsACompassTurnedToTheTarget) {
  foot_->set_active(false);
  drive_->set_active(true);
  car_->set_active(true);
  car_->set_position({0, 0, 2});
  car_->set_euler_angles({0, 0, 0});  // facing +Z
  second_->set_active(true);          // its end lies at -X: to the car's left
  e().frame();
  EXPECT_TRUE(guide_->state().driving);
  EXPECT_TRUE(shown(compass_));
  EXPECT_NEAR(guide_->compassNeedle->angle, -90.0f, 0.5f);
  EXPECT_EQ(guide_->compassLabel->text, "40 m");
  car_->set_euler_angles({0, -90, 0});  // turned to face -X: straight ahead
  e().frame();
  EXPECT_NEAR(guide_->compassNeedle->angle, 0.0f, 0.5f);
}

TEST_F(WayGuideTest, APanelUpHidesItAll) {
  Object& pause = e().create_object("pausepnl");
  pause.set_active(false);
  guide_->panels.emplace_back(&pause);
  walker_->set_position({12, 0, 2});  // off the way: the hint shows
  e().frame();
  ASSERT_TRUE(shown(hint_));
  pause.set_active(true);
  e().frame();
  EXPECT_FALSE(shown(hint_));
  EXPECT_FALSE(shown(&guide_->marker->object()));
  EXPECT_FALSE(shown(&label().object()));
  pause.set_active(false);
  e().frame();
  EXPECT_TRUE(shown(hint_));
}

TEST_F(WayGuideTest, NothingShowsWhileNobodyIsSteered) {
  foot_->set_active(false);  // a cutscene
  e().frame();
  EXPECT_FALSE(guide_->state().shown);
  EXPECT_FALSE(shown(&guide_->marker->object()));
  EXPECT_FALSE(shown(&label().object()));
  first_->set_active(false);
  foot_->set_active(true);  // no guide path and no garbage: nothing to point at
  e().frame();
  EXPECT_FALSE(guide_->state().shown);
  EXPECT_EQ(errors(), 0);
}

// A room to clean: the guide path goes along a corridor into the room and round its pieces.
class WayGuideRoundTest : public WayGuideTest {
 protected:
  void SetUp() override {
    for (glm::vec3 at : {glm::vec3(2, 0, 6), glm::vec3(4, 0, 6), glm::vec3(4, 0, 8)}) {
      Object& g = e().create_object("Garbage");
      g.set_tag("Garbage");
      g.set_position(at);
      pieces_.push_back(&g);
    }
    round_ = &path("waytocleanroom", {{0, 0, 1}, {0, 0, 6}, {2, 0, 6}, {4, 0, 6}, {4, 0, 8}});
    round_->set_active(false);
    WayGuideTest::SetUp();
    first_->set_active(false);
    round_->set_active(true);
    e().frame();
  }
  glm::vec3 target_from(glm::vec3 at) {
    walker_->set_position(at);
    e().frame();
    return guide_->state().target;
  }
  Object* round_ = nullptr;
  std::vector<Object*> pieces_;
};

TEST_F(WayGuideRoundTest, LeadsIntoTheRoomThenToTheNearestPieceLeft) {
  EXPECT_EQ(target_from({0, 0, 0}), glm::vec3(4, 0, 8)) << "on the way in: the path's end";
  EXPECT_EQ(target_from({0, 0, 5}), glm::vec3(4, 0, 8)) << "the corridor, before the first piece";
  EXPECT_EQ(target_from({1.5f, 0, 6}), glm::vec3(2, 0, 6)) << "at the first piece";
  pieces_[0]->set_active(false);  // cleaned
  EXPECT_EQ(target_from({2, 0, 6}), glm::vec3(4, 0, 6));
  // The last piece cleaned first: the marker goes back to the one left, not to the path's end.
  pieces_[2]->set_active(false);
  EXPECT_EQ(target_from({4, 0, 7.5f}), glm::vec3(4, 0, 6));
  EXPECT_FALSE(guide_->state().off_path);
  pieces_[1]->set_active(false);
  EXPECT_EQ(target_from({4, 0, 7}), glm::vec3(4, 0, 8)) << "all clean: the path's end";
  EXPECT_TRUE(target_from({30, 0, 6}) == glm::vec3(4, 0, 6) && guide_->state().off_path)
      << "far off the way: back to the nearest arrow";
}

TEST(PlayerBadgeTest, ShowsWhoIsPlayedForAFewSecondsWhenTheAvatarChanges) {
  fd::Engine e(fd::test::quiet_config());
  Object& player = e.create_object("player1");
  auto& anim = player.add_component<fd::Animator>();
  anim.avatar = "mother";
  Object& badge = e.create_object("PlayerBadge");
  Object& name = e.create_object("BadgeName", &badge);
  name.add_component<fd::Text>();
  Object& face = e.create_object("BadgeFace", &badge);
  face.add_component<fd::Image>();
  auto& b = e.create_object("badges").add_component<PlayerBadge>();
  b.animator = &anim;
  b.badge = &badge;
  b.nameText = name.get_component<fd::Text>();
  b.face = face.get_component<fd::Image>();
  e.frame();
  EXPECT_FALSE(badge.active_self()) << "the level's first character needs no badge";

  struct Step {
    const char* avatar;
    const char* says;
  };
  for (const Step& s :
       {Step{"son", "Now playing: Harry, your son"}, Step{"daughter", "Now playing: Bella, your daughter"},
        Step{"husband", "Now playing: Father, your husband"}, Step{"mother", "Now playing: Mother"}}) {
    anim.avatar = s.avatar;
    e.frame();
    EXPECT_TRUE(badge.active_self()) << s.avatar;
    EXPECT_EQ(name.get_component<fd::Text>()->text, s.says);
    EXPECT_EQ(face.get_component<fd::Image>()->color, PlayerBadge::character(s.avatar)->skin);
    e.run_seconds(b.show_seconds + 0.1);
    EXPECT_FALSE(badge.active_self()) << s.avatar << " after a few seconds";
  }
  // Swapped while a cutscene has the controls away: the badge waits for the player.
  fd::Object& controls = e.create_object("PlayerCanvas");
  b.controls = &controls;
  controls.set_active(false);
  anim.avatar = "son";
  e.run_frames(30);
  EXPECT_FALSE(badge.active_self()) << "not during the cutscene";
  controls.set_active(true);
  e.frame();
  EXPECT_TRUE(badge.active_self());

  // Swapped under the screen's fade: the badge waits until the fade is over, then shows for
  // its whole time.
  e.run_seconds(b.show_seconds + 0.1);
  fd::Object& fade = e.create_object("FadeImage");
  b.fade = &fade;
  anim.avatar = "daughter";
  e.run_seconds(2.0);
  EXPECT_FALSE(badge.active_self()) << "not under the fade";
  fade.set_active(false);
  e.frame();
  EXPECT_TRUE(badge.active_self()) << "once the fade is over";
  e.run_seconds(b.show_seconds - 0.2);
  EXPECT_TRUE(badge.active_self()) << "the fade's time is not taken from the badge's";
  EXPECT_EQ(e.log().count(fd::LogLevel::Error), 0);
}

}  // namespace
