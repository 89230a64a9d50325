// The ads on screen as a player meets them: the consent form standing on its own over the
// dimmed screen (no panel of the screen below peeking out round it), and both modals answered
// by keyboard as well as by pointer.
#include "render/ads_overlay.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/ui.hpp"
#include "kits/ads/ads_kit.hpp"
#include "render/scene_view.hpp"
#include "support/engine_fixture.hpp"

namespace fd::render {
namespace {

class AdsOverlayTest : public test::EngineTest {
 protected:
  void SetUp() override {
    kit_ = &ads::install(e(), {ads::Profile::Fill, 1, true});
    Object& cv = e().create_object("canvas");
    cv.add_component<Canvas>();
    // A title card above the middle (the splash's), a full-screen backdrop picture under it.
    auto& back = e().create_object("backdrop", &cv).add_component<Image>();
    back.anchor_min = {0, 0};
    back.anchor_max = {1, 1};
    back.sprite = "picture:backdrop";
    auto& card = e().create_object("card", &cv).add_component<Image>();
    card.anchor_min = card.anchor_max = {0.5f, 0};
    card.pos = {0, 150};
    card.size = {760, 250};
    card.color = {1, 1, 1, 0.9f};
  }
  void show_form() {
    auto& consent = kit_->consent();
    consent.auto_answer = false;
    consent.set_form_available(true);
    ads::ConsentRequestParameters req;
    req.consent_debug_settings.debug_geography = ads::DebugGeography::EEA;
    consent.update(req, nullptr);
    e().run_seconds(1.0);
    std::shared_ptr<ads::ConsentForm> form;
    consent.load_form([&](std::shared_ptr<ads::ConsentForm> f, std::optional<ads::FormError>) { form = f; });
    e().run_seconds(1.0);
    ASSERT_TRUE(form);
    form->show(nullptr);
    e().run_seconds(0.5);
    ASSERT_TRUE(consent.form_showing());
  }
  DrawList build(int w, int h) {
    DrawList list;
    view_.build(e(), w, h, {}, list);
    ads_.build(e(), view_, {}, list);
    return list;
  }
  // The rings drawn: clear rectangles with a border.
  static std::vector<Rect> rings(const DrawList& l) {
    std::vector<Rect> out;
    for (const auto& i : l.ui)
      if (const auto* r = std::get_if<UiRect>(&i); r && r->colour.a == 0.0f && r->border_width > 0.0f)
        out.push_back(r->rect);
    return out;
  }
  bool keys(MenuKeys k) {
    build(1280, 720);
    return ads_.handle(e(), k);
  }

  ads::AdsKit* kit_ = nullptr;
  SceneView view_;
  AdsOverlay ads_;
};

TEST_F(AdsOverlayTest, TheConsentFormStandsAloneOverTheDimmedScreenAtEverySize) {
  show_form();
  const struct {
    const char* name;
    int w, h;
  } sizes[] = {
      {"854x480", 854, 480}, {"1920x1080", 1920, 1080}, {"480x854", 480, 854}, {"2560x600", 2560, 600}};
  for (const auto& sz : sizes) {
    SCOPED_TRACE(sz.name);
    const DrawList list = build(sz.w, sz.h);
    // First the backdrop picture, then the dimming over everything, then the form: the card
    // of the screen below is left out.
    ASSERT_GE(list.ui.size(), 3u);
    ASSERT_TRUE(std::holds_alternative<UiPicture>(list.ui[0]));
    const auto* dim = std::get_if<UiRect>(&list.ui[1]);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->rect.w, static_cast<float>(sz.w));
    EXPECT_EQ(dim->rect.h, static_cast<float>(sz.h));
    EXPECT_LT(dim->colour.a, 1.0f);
    for (std::size_t i = 2; i < list.ui.size(); ++i) {
      if (const auto* r = std::get_if<UiRect>(&list.ui[i])) {
        EXPECT_NE(r->colour, glm::vec4(1, 1, 1, 0.9f)) << "the screen's card drawn over the dimming";
      }
    }
    // The form's panel lies inside the window.
    const auto* panel = std::get_if<UiRect>(&list.ui[2]);
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->rect.x, 0.0f);
    EXPECT_LE(panel->rect.x + panel->rect.w, static_cast<float>(sz.w));
  }
  kit_->consent().choose(true);
  // Once answered, the screen below draws as before.
  const DrawList after = build(854, 480);
  EXPECT_EQ(after.ui.size(), 2u);
}

TEST_F(AdsOverlayTest, TheConsentFormIsAnsweredByKeyboard) {
  show_form();
  MenuKeys esc;
  esc.back = true;
  EXPECT_FALSE(keys(esc)) << "Esc answers nothing: the form waits for a choice";
  EXPECT_TRUE(kit_->consent().form_showing());
  MenuKeys tab, enter, left;
  tab.next = true;
  enter.press = true;
  left.left = true;
  EXPECT_TRUE(keys(tab));  // the ring shows on the first choice, nothing is pressed
  EXPECT_EQ(rings(build(1280, 720)).size(), 1u);
  EXPECT_TRUE(kit_->consent().form_showing());
  EXPECT_TRUE(keys(tab));   // to Consent
  EXPECT_TRUE(keys(tab));   // round to Do not consent
  EXPECT_TRUE(keys(left));  // back to Consent
  const Rect ring = rings(build(1280, 720)).at(0);
  EXPECT_GT(ring.x, 640.0f) << "the ring is on the right-hand choice, Consent";
  EXPECT_TRUE(keys(enter));
  EXPECT_FALSE(kit_->consent().form_showing());
  EXPECT_EQ(kit_->consent().choice(), std::optional<bool>(true));
  EXPECT_TRUE(rings(build(1280, 720)).empty());
  EXPECT_FALSE(keys(enter)) << "no modal: the keys are the menus' again";
}

TEST_F(AdsOverlayTest, EscClosesAFullScreenAdAndAMouseClickHidesTheRing) {
  ASSERT_TRUE(
      kit_->open_full_screen({"primary", ads::Format::Interstitial, "unit", "Test Ad", 0.0}, nullptr));
  MenuKeys tab;
  tab.next = true;
  EXPECT_TRUE(keys(tab));
  EXPECT_EQ(rings(build(1280, 720)).size(), 1u);
  ads_.hide_focus();
  EXPECT_TRUE(rings(build(1280, 720)).empty());
  const struct {
    const char* name;
    bool MenuKeys::*key;
  } backs[] = {{"Esc", &MenuKeys::back}, {"B", &MenuKeys::pad_back}};
  for (const auto& b : backs) {
    SCOPED_TRACE(b.name);
    ASSERT_TRUE(kit_->full_screen() ||
                kit_->open_full_screen({"primary", ads::Format::Interstitial, "unit", "Ad", 0.0}, nullptr));
    MenuKeys k;
    k.*b.key = true;
    EXPECT_TRUE(keys(k));
    EXPECT_EQ(kit_->full_screen(), nullptr);
  }
}

}  // namespace
}  // namespace fd::render
