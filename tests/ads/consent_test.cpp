// The consent flow over the consent service stand-in.
#include <gtest/gtest.h>

#include "ads_fixture.hpp"
#include "support/temp_dir.hpp"

namespace adstest {
namespace {

// Fixture for scenes that hold the consent component and no ad facade. A test calls install()
// first, since service() reads through kit, then sets up the service, then calls start_flow(): the
// flow sends its request within the first frame, so later settings would miss it.
class ConsentTest : public AdsTest {
 protected:
  void start_flow() {
    e().scenes().set_build({"Menu"});
    e().scenes().add_scene(
        "Menu", [](fd::Engine& e) { e.create_object("Consent").add_component<GDPRInitilizationForm>(); });
    e().scenes().load("Menu");
    e().frame();
  }
  // Looks the component up again on each call, because one test replaces the whole engine. It
  // dereferences both lookups unchecked, so start_flow() must have run.
  GDPRInitilizationForm& flow() {
    return *e().find_object("Consent")->get_component<GDPRInitilizationForm>();
  }
  fd::ads::ConsentService& service() { return kit->consent(); }
};

// No time is run after start_flow(): the request is already recorded when the first frame ends,
// before the service has answered.
TEST_F(ConsentTest, RequestCarriesTheDebugSettings) {
  install();
  start_flow();
  const auto& req = service().last_request();
  // The two assertions guard what follows them: the request is dereferenced next, and the id list
  // is indexed at 0 further down.
  ASSERT_TRUE(req);
  EXPECT_FALSE(req->tag_for_under_age_of_consent);
  EXPECT_EQ(req->consent_debug_settings.debug_geography, fd::ads::DebugGeography::EEA);
  ASSERT_EQ(req->consent_debug_settings.test_device_hashed_ids.size(), 1u);
  EXPECT_TRUE(adsupport::all_digits(req->consent_debug_settings.test_device_hashed_ids[0], 32, true));
  EXPECT_EQ(errors(), 0);
}

TEST_F(ConsentTest, NoFormAvailableLoadsShowsAndLogsNothing) {
  install();
  service().set_form_available(false);
  start_flow();
  run_seconds(5.0);
  EXPECT_EQ(service().forms_loaded(), 0);
  // Having no form is a normal end of the flow, not a failure: nothing is stored, and the log
  // stays empty at every level, not just free of errors.
  EXPECT_EQ(service().forms_shown(), 0);
  EXPECT_FALSE(flow().consent_form());
  EXPECT_TRUE(e().log().lines().empty());
}

struct NotRequiredCase {
  const char* name;
  fd::ads::ConsentStatus status;
};

class ConsentNotRequired : public ConsentTest, public ::testing::WithParamInterface<NotRequiredCase> {};

TEST_P(ConsentNotRequired, FormIsStoredAndNotShown) {
  install();
  // Pinned before the flow starts, so the update already answers with this status. The form is
  // loaded and kept all the same; the status decides only whether it is shown.
  service().pin_status(GetParam().status);
  start_flow();
  run_seconds(3.0);
  EXPECT_EQ(service().forms_loaded(), 1);
  EXPECT_EQ(service().forms_shown(), 0);
  ASSERT_TRUE(flow().consent_form());
  EXPECT_FALSE(flow().consent_form()->used());
  EXPECT_EQ(errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Statuses, ConsentNotRequired,
                         ::testing::Values(NotRequiredCase{"NotRequired",
                                                           fd::ads::ConsentStatus::NotRequired},
                                           NotRequiredCase{"Obtained", fd::ads::ConsentStatus::Obtained}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ConsentTest, RequiredFormIsShownAndAFreshOneFollowsOnlyWhileStillRequired) {
  install();
  // Keeps the form open until choose() is called. Otherwise the headless service answers by itself
  // and the test could not see it showing.
  service().auto_answer = false;
  start_flow();
  run_seconds(1.0);  // updated (0.5 s) and loaded (0.3 s): shown right away
  EXPECT_TRUE(service().form_showing());
  EXPECT_EQ(service().forms_shown(), 1);
  // The person consents: status obtained, a fresh form loads and stays unshown.
  service().choose(true);
  run_seconds(1.0);
  EXPECT_EQ(service().forms_loaded(), 2);
  EXPECT_EQ(service().forms_shown(), 1);
  EXPECT_FALSE(service().form_showing());
  // Serial 2 shows that the component now holds the second form and not the used first one.
  EXPECT_EQ(flow().consent_form()->serial(), 2);
  EXPECT_EQ(errors(), 0);
}

TEST_F(ConsentTest, FormComesBackAfterDismissalWhileConsentIsStillRequired) {
  install();
  service().auto_answer = false;
  // With the status pinned, an answer cannot end the requirement, so each dismissal leads to
  // another load and another show.
  service().pin_status(fd::ads::ConsentStatus::Required);
  start_flow();
  run_seconds(1.0);
  // Before round n is answered, n forms have been shown. Its answer brings the next one, so after
  // round 3 there are 4 loaded and 4 showing.
  for (int round = 1; round <= 3; ++round) {
    ASSERT_TRUE(service().form_showing()) << round;
    EXPECT_EQ(service().forms_shown(), round);
    service().choose(false);
    run_seconds(1.0);
  }
  EXPECT_EQ(service().forms_loaded(), 4);
  // Once the status moves on, the cycle ends at the next load.
  service().unpin_status();
  // Answers the fourth form. A fifth is loaded because a load follows each answer, but it stays
  // unshown: 5 loaded, 4 shown.
  service().choose(true);
  run_seconds(2.0);
  EXPECT_FALSE(service().form_showing());
  EXPECT_EQ(service().forms_shown(), 4);
  EXPECT_EQ(service().forms_loaded(), 5);
}

TEST_F(ConsentTest, HeadlessFormIsAnsweredByItself) {
  install();
  start_flow();
  run_seconds(5.0);
  EXPECT_EQ(service().choice(), true);
  EXPECT_EQ(service().consent_status(), fd::ads::ConsentStatus::Obtained);
  EXPECT_EQ(service().forms_shown(), 1);
  EXPECT_FALSE(service().form_showing());
}

// A person who answered is not asked again at the next launch on the same data folder.
TEST_F(ConsentTest, AnAnsweredFormIsNotShownAtTheNextLaunch) {
  // Declared outside the lambda so that the folder, and the answer stored in it, outlives the
  // first engine.
  fd::test::TempDir dir;
  auto launch = [&] {
    // The kit belongs to the engine about to be replaced; install() below sets the pointer again
    // for the new one.
    kit = nullptr;
    engine = std::make_unique<fd::Engine>(fd::test::quiet_config());
    std::string err;
    // Opened after the assignment above has released the previous engine, and before install(), so
    // that the consent service starts with the stored answer at hand.
    e().set_store(fd::open_sqlite_store(dir.path(), &err));
    install();
    start_flow();
    run_seconds(5.0);
  };
  launch();
  EXPECT_EQ(service().forms_shown(), 1);  // answered by itself, headless
  launch();
  // The counts start again with the new kit, so this is the second launch alone: one form loaded
  // and kept for later, none shown.
  EXPECT_EQ(service().forms_loaded(), 1);
  EXPECT_EQ(service().forms_shown(), 0);
  ASSERT_TRUE(flow().consent_form());
  EXPECT_FALSE(flow().consent_form()->used());
  EXPECT_EQ(errors(), 0);
}

struct ConsentErrorRow {
  const char* name;
  Profile profile;
  Call forced;  // forced to fail (unless the profile fails it)
  const char* line;
  // Tells how far the flow came: 0 when the update or the load fails, 1 when a loaded form fails
  // to show.
  int forms_loaded;
};

class ConsentErrors : public ConsentTest, public ::testing::WithParamInterface<ConsentErrorRow> {};

TEST_P(ConsentErrors, OneErrorEntryAndTheFlowStops) {
  const ConsentErrorRow& r = GetParam();
  install(r.profile);
  // Must come between install(), which makes the kit, and start_flow(), whose first frame already
  // sends the update request.
  kit->force(r.forced, false);
  start_flow();
  run_seconds(6.0);
  // The three counts together prove that a single entry carries both the row's own text and the
  // form error, and that no later step adds another.
  EXPECT_EQ(errors(), 1);
  EXPECT_EQ(lines(r.line), 1);
  EXPECT_EQ(lines("FormError { Code: "), 1);
  EXPECT_EQ(service().forms_loaded(), r.forms_loaded);
  EXPECT_FALSE(service().form_showing());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConsentErrors,
    ::testing::Values(
        ConsentErrorRow{"UpdateOffline", Profile::Offline, Call::ConsentUpdate,
                        "Consent information update failed: FormError { Code: 2", 0},
        ConsentErrorRow{"Load", Profile::Fill, Call::ConsentFormLoad, "Consent form failed to load: ", 0},
        ConsentErrorRow{"Show", Profile::Fill, Call::ConsentFormShow, "Consent form failed to show: ", 1}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(ConsentTest, BadTestDeviceIdIsReportedWithTheField) {
  install();
  e().scenes().set_build({"Menu"});
  e().scenes().add_scene("Menu", [](fd::Engine& e) {
    e.create_object("Consent").add_component<GDPRInitilizationForm>().TestDeviceHashedId = "abc";
  });
  e().scenes().load("Menu");
  e().frame();
  // One frame is enough: the id is checked at the start of the flow, without waiting for the
  // service to answer.
  EXPECT_EQ(lines("TestDeviceHashedId \"abc\" is not 32 upper-case hexadecimal digits"), 1);
}

}  // namespace
}  // namespace adstest
