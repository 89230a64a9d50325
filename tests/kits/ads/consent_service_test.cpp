// The consent service stand-in: the form as a modal answered by a choice (or by itself
// headless), and the answer kept across launches until reset.
#include <gtest/gtest.h>

#include "ads_kit_fixture.hpp"
#include "kits/ads/ads_kit.hpp"
#include "support/temp_dir.hpp"

namespace kits_ads_test {
namespace {

TEST_F(AdsKitTest, ConsentFormIsAModalAnsweredByAChoiceOrHeadlessByItself) {
  auto& k = kit();
  fd::ads::ConsentRequestParameters req;
  req.consent_debug_settings.debug_geography = fd::ads::DebugGeography::EEA;
  k.consent().update(req, [](auto) {});
  EXPECT_EQ(k.consent().consent_status(), fd::ads::ConsentStatus::Unknown);
  run_seconds(0.6);
  EXPECT_EQ(k.consent().consent_status(), fd::ads::ConsentStatus::Required);
  ASSERT_TRUE(k.consent().is_consent_form_available());
  std::shared_ptr<fd::ads::ConsentForm> form;
  k.consent().load_form([&](auto f, auto err) {
    form = f;
    EXPECT_FALSE(err);
  });
  run_seconds(0.4);
  ASSERT_TRUE(form);
  int dismissed = 0;
  form->show([&](std::optional<fd::ads::FormError> err) {
    EXPECT_FALSE(err);
    ++dismissed;
  });
  EXPECT_TRUE(k.consent().form_showing());
  EXPECT_TRUE(k.consent().choose(false));  // declining also counts as a choice
  EXPECT_FALSE(k.consent().form_showing());
  EXPECT_EQ(k.consent().consent_status(), fd::ads::ConsentStatus::Obtained);
  EXPECT_EQ(dismissed, 0);
  e().frame();
  run_seconds(0.1);
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(k.consent().choice(), false);
  // A form shows once; a fresh one is answered by itself headless.
  form->show([&](std::optional<fd::ads::FormError> err) { EXPECT_TRUE(err); });
  k.consent().load_form([&](auto f, auto) { form = f; });
  run_seconds(0.4);
  form->show([&](std::optional<fd::ads::FormError>) { ++dismissed; });
  run_seconds(1.9);
  EXPECT_TRUE(k.consent().form_showing());
  run_seconds(0.3);
  EXPECT_FALSE(k.consent().form_showing());
  EXPECT_EQ(k.consent().choice(), true);
  EXPECT_EQ(dismissed, 2);
}

// One launch of the app on a data folder: its own engine and stand-ins over the settings file.
struct Launch {
  fd::Engine e{fd::test::quiet_config()};
  fd::ads::AdsKit* kit = nullptr;
  explicit Launch(const std::string& dir) {
    std::string err;
    auto store = fd::open_sqlite_store(dir, &err);
    EXPECT_TRUE(store) << err;
    e.set_store(std::move(store));
    kit = &fd::ads::install(e, {Profile::Fill, 1, false});
    kit->consent().auto_answer = false;
  }
  fd::ads::ConsentStatus update() {
    fd::ads::ConsentRequestParameters eea;
    eea.consent_debug_settings.debug_geography = fd::ads::DebugGeography::EEA;
    kit->consent().update(eea, {});
    e.run_seconds(0.6);
    return kit->consent().consent_status();
  }
  void answer(bool consent) {
    std::shared_ptr<fd::ads::ConsentForm> form;
    kit->consent().load_form([&](auto f, auto) { form = f; });
    e.run_seconds(0.4);
    ASSERT_TRUE(form);
    form->show({});
    ASSERT_TRUE(kit->consent().choose(consent));
  }
};

TEST_F(AdsKitTest, ConsentAnswerOutlivesTheAppUntilReset) {
  using fd::ads::ConsentStatus;
  fd::test::TempDir dir;
  {
    Launch first(dir.path());
    EXPECT_EQ(first.kit->consent().consent_status(), ConsentStatus::Unknown);
    EXPECT_EQ(first.update(), ConsentStatus::Required);
    first.answer(false);
  }
  {
    Launch second(dir.path());
    // Known before the update, as the real service caches it; the update keeps it.
    EXPECT_EQ(second.kit->consent().consent_status(), ConsentStatus::Obtained);
    EXPECT_EQ(second.kit->consent().choice(), false);
    EXPECT_EQ(second.update(), ConsentStatus::Obtained);
    EXPECT_TRUE(second.kit->consent().is_consent_form_available());
    second.kit->consent().reset();
    EXPECT_EQ(second.kit->consent().consent_status(), ConsentStatus::Unknown);
    EXPECT_EQ(second.kit->consent().choice(), std::nullopt);
    EXPECT_FALSE(second.kit->consent().is_consent_form_available());  // until the next update
    EXPECT_EQ(second.update(), ConsentStatus::Required);
  }
  {
    Launch third(dir.path());  // reset, asked again, not yet answered
    EXPECT_EQ(third.update(), ConsentStatus::Required);
    EXPECT_EQ(third.kit->consent().choice(), std::nullopt);
    third.answer(true);
  }
  {
    Launch fourth(dir.path());
    EXPECT_EQ(fourth.update(), ConsentStatus::Obtained);
    EXPECT_EQ(fourth.kit->consent().choice(), true);
  }
  // A value some other tool left there is not a status: the service starts afresh.
  {
    Launch fifth(dir.path());
    fifth.e.store().set_int("ads.consent_status", 99);
    EXPECT_EQ(fifth.kit->consent().consent_status(), ConsentStatus::Unknown);
    EXPECT_EQ(fifth.update(), ConsentStatus::Required);
  }
}

}  // namespace
}  // namespace kits_ads_test
