// The ad stand-ins as a kit: late delivery on the main thread, profiles and forced outcomes,
// loads answered as networks answer them (latency, merged overlapping loads), no input while
// an ad or the consent form covers the game, and the trace.
#include "kits/ads/ads_kit.hpp"

#include <gtest/gtest.h>

#include "ads_kit_fixture.hpp"
#include "engine/physics/colliders.hpp"
#include "kits/character/character_controller.hpp"
#include "support/behaviours.hpp"

namespace kits_ads_test {
namespace {

TEST_F(AdsKitTest, CallbacksArriveLaterFromTheFrameHookNeverInsideTheCall) {
  auto& k = kit();
  bool called = false;
  uint64_t frame_of_call = e().time().frame();
  uint64_t frame_of_answer = 0;
  k.primary().load_interstitial("unit/i", {}, [&](auto ad, auto err) {
    called = true;
    frame_of_answer = e().time().frame();
    EXPECT_TRUE(ad);
    EXPECT_FALSE(err);
  });
  EXPECT_FALSE(called);
  run_seconds(0.9);
  EXPECT_FALSE(called);
  run_seconds(0.2);
  EXPECT_TRUE(called);
  EXPECT_NEAR(static_cast<double>(frame_of_answer - frame_of_call), 60.0, 2.0);  // about 1 s
  // Even a zero latency waits for the next frame, and what a callback queues waits for
  // the frame after.
  int order = 0;
  int first = 0, second = 0;
  k.later(0.0, [&] {
    first = ++order;
    k.later(0.0, [&] { second = ++order; });
  });
  EXPECT_EQ(order, 0);
  e().frame();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  e().frame();
  EXPECT_EQ(second, 2);
}

struct ProfileRow {
  const char* name;
  Profile profile;
  bool init_throws;
  bool load_fills;
  int load_error;  // the primary's error code when it does not fill
  bool second_init_ok;
  bool consent_ok;
};

class KitProfiles : public AdsKitTest, public ::testing::WithParamInterface<ProfileRow> {};

TEST_P(KitProfiles, ProfileDecidesTheOutcomes) {
  const ProfileRow& r = GetParam();
  auto& k = kit(r.profile);
  bool threw = false;
  bool completed = false;
  try {
    k.primary().initialize([&](const fd::ads::InitializationStatus&) { completed = true; });
  } catch (const std::exception&) { threw = true; }
  EXPECT_EQ(threw, r.init_throws);
  std::optional<fd::ads::LoadAdError> error;
  std::optional<bool> filled = load_interstitial(k, nullptr, &error);
  EXPECT_EQ(completed, !r.init_throws);
  ASSERT_TRUE(filled.has_value());
  EXPECT_EQ(*filled, r.load_fills);
  if (!r.load_fills) {
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, r.load_error);
  }

  struct Init : fd::ads::InitializationListener {
    std::optional<bool> ok;
    std::string kind;
    void on_initialization_complete() override { ok = true; }
    void on_initialization_failed(fd::ads::InitError e, const std::string&) override {
      ok = false;
      kind = fd::ads::name_of(e);
    }
  } init;
  k.second().initialize("1234567", true, &init);
  std::optional<fd::ads::FormError> consent_error;
  bool updated = false;
  k.consent().update({}, [&](std::optional<fd::ads::FormError> err) {
    updated = true;
    consent_error = err;
  });
  run_seconds(1.0);
  ASSERT_TRUE(init.ok.has_value());
  EXPECT_EQ(*init.ok, r.second_init_ok);
  if (!r.second_init_ok) { EXPECT_EQ(init.kind, "INTERNAL_ERROR"); }
  ASSERT_TRUE(updated);
  EXPECT_EQ(!consent_error.has_value(), r.consent_ok);
  if (consent_error) { EXPECT_EQ(consent_error->error_code, fd::ads::form_error::network); }
}

INSTANTIATE_TEST_SUITE_P(All, KitProfiles,
                         ::testing::Values(ProfileRow{"Fill", Profile::Fill, false, true, 0, true, true},
                                           ProfileRow{"NoFill", Profile::NoFill, false, false,
                                                      fd::ads::error_code::no_fill, true, true},
                                           ProfileRow{"InitFail", Profile::InitFail, true, true, 0, false,
                                                      true},
                                           ProfileRow{"Offline", Profile::Offline, false, false,
                                                      fd::ads::error_code::network, true, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(AdsKitTest, ProfileNamesMatchTheCommandLine) {
  for (const char* n : {"fill", "nofill", "flaky", "init-fail", "offline"}) {
    auto p = fd::ads::parse_profile(n);
    ASSERT_TRUE(p) << n;
    EXPECT_STREQ(fd::ads::profile_name(*p), n);
  }
  EXPECT_FALSE(fd::ads::parse_profile("Fill"));
}

TEST_F(AdsKitTest, ForcedOutcomesComeFirstInOrderThenTheProfile) {
  auto& k = kit(Profile::Fill);
  k.force(Call::InterstitialLoad, false);
  k.force(Call::InterstitialLoad, true);
  k.force(Call::InterstitialLoad, false);
  EXPECT_EQ(k.forced_left(Call::InterstitialLoad), 3u);
  EXPECT_EQ(load_interstitial(k), false);
  EXPECT_EQ(load_interstitial(k), true);
  EXPECT_EQ(load_interstitial(k), false);
  EXPECT_EQ(load_interstitial(k), true);  // the profile again
  EXPECT_EQ(k.forced_left(Call::InterstitialLoad), 0u);
}

TEST_F(AdsKitTest, FlakyIsASeededMix) {
  auto outcomes = [](unsigned seed) {
    fd::Engine eng(fd::test::quiet_config());
    auto& k = fd::ads::install(eng, {Profile::Flaky, seed, false});
    std::string s;
    for (int i = 0; i < 40; ++i) s += k.decide(Call::BannerLoad) ? 'F' : '-';
    for (int i = 0; i < 40; ++i) s += k.decide(Call::InterstitialShow) ? 'S' : 'x';
    return s;
  };
  const std::string a = outcomes(5);
  EXPECT_EQ(a, outcomes(5));
  EXPECT_NE(a, outcomes(6));
  for (char c : {'F', '-', 'S', 'x'}) EXPECT_NE(a.find(c), std::string::npos) << c;
}

TEST_F(AdsKitTest, EverySdkCallIsTracedWithItsFiveFields) {
  auto& k = kit();
  auto view = k.primary().create_banner_view("unit/b", fd::ads::AdSize::medium_rectangle(),
                                             fd::ads::AdPosition::BottomLeft);
  view->load_ad({});
  view->hide();
  k.consent().is_consent_form_available();
  auto ads = e().trace().events_of("ad");
  ASSERT_EQ(ads.size(), 4u);
  for (auto& ev : ads)
    for (const char* f : {"sdk", "call", "format", "unit", "outcome"})
      EXPECT_TRUE(ev.contains(f)) << ev.dump();
  EXPECT_EQ(ads[0]["call"], "create_banner_view");
  EXPECT_EQ(ads[0]["format"], "medium_rectangle");
  EXPECT_EQ(ads[0]["outcome"], "bottom_left");
  EXPECT_EQ(ads[1]["call"], "load");
  EXPECT_EQ(ads[1]["unit"], "unit/b");
  EXPECT_EQ(ads[1]["outcome"], "fill");
  EXPECT_EQ(ads[3]["sdk"], "consent");
  EXPECT_EQ(ads[3]["outcome"], "false");
}

TEST_F(AdsKitTest, InstallingTwiceKeepsOneKit) {
  auto& a = fd::ads::install(e(), {Profile::NoFill, 1, false});
  auto& b = fd::ads::install(e(), {Profile::Fill, 2, false});
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a.profile(), Profile::NoFill);
  EXPECT_EQ(fd::ads::AdsKit::of(e()), &a);
}

// ---- loads as networks answer them --------------------------------------------------------
enum class Unit { FullScreen, Banner, Placement };

// Makes loads of one unit of each kind and reads their answers.
class LoadProbe {
 public:
  explicit LoadProbe(fd::Engine& e, fd::ads::AdsKit& k, Unit u) : e_(e), k_(k), unit_(u) {
    a_.probe = b_.probe = this;
    if (u == Unit::Banner) {
      view_ = k.primary().create_banner_view("unit/b", fd::ads::AdSize::banner(), fd::ads::AdPosition::Top);
      view_->on_banner_ad_loaded = [this] { answer(true, ""); };
      view_->on_banner_ad_load_failed = [this](const fd::ads::LoadAdError& err) {
        answer(false, std::to_string(err.code));
      };
    }
    if (u == Unit::Placement) {
      k.second().initialize("1234567", true, &a_);
      e.run_seconds(0.5);
    }
  }
  // Asks once; `second_listener` asks through another listener of the second network.
  void load(bool second_listener = false) {
    switch (unit_) {
      case Unit::FullScreen:
        k_.primary().load_interstitial("unit/i", {}, [this](auto ad, auto err) {
          ads_.push_back(ad);
          answer(ad && !err, err ? std::to_string(err->code) : "");
        });
        break;
      case Unit::Banner: view_->load_ad({}); break;
      case Unit::Placement: k_.second().load("Interstitial", second_listener ? &b_ : &a_); break;
    }
  }
  // Network requests that went out for the unit (loads that joined one are not requests).
  int requests() const {
    int n = 0;
    for (auto& ev : e_.trace().events_of("ad"))
      n += ev.value("call", "") == "load" && ev.value("outcome", "") != "merged" &&
           ev.value("format", "") == (unit_ == Unit::FullScreen ? "interstitial"
                                      : unit_ == Unit::Banner   ? "banner"
                                                                : "placement");
    return n;
  }
  struct Answer {
    bool filled;
    std::string error;  // the primary's error code, or the second network's error kind
    double at;          // real time
  };
  std::vector<Answer> answers;
  std::vector<std::shared_ptr<fd::ads::InterstitialAd>> ads_;
  int answers_to_b() const { return b_.answers; }

 private:
  struct Listener : fd::ads::InitializationListener, fd::ads::LoadListener {
    LoadProbe* probe = nullptr;
    int answers = 0;
    void on_initialization_complete() override {}
    void on_initialization_failed(fd::ads::InitError, const std::string&) override {}
    void on_ad_loaded(const std::string&) override {
      ++answers;
      probe->answer(true, "");
    }
    void on_ad_failed_to_load(const std::string&, fd::ads::LoadError e, const std::string&) override {
      ++answers;
      probe->answer(false, fd::ads::name_of(e));
    }
  };
  void answer(bool filled, std::string error) {
    answers.push_back({filled, std::move(error), e_.time().real_time()});
  }
  fd::Engine& e_;
  fd::ads::AdsKit& k_;
  Unit unit_;
  std::shared_ptr<fd::ads::BannerView> view_;
  Listener a_, b_;
};

struct LoadRow {
  const char* name;
  Profile profile;
  Unit unit;
  bool fills;
  const char* error;
  double latency;  // seconds from the request to its answer
};

class LoadAnswers : public AdsKitTest, public ::testing::WithParamInterface<LoadRow> {};

// An ad comes in about a second; no ad takes seconds to be said (not a quick 0.5 s); with
// no connection every load fails with a network error (a timeout on the second network).
TEST_P(LoadAnswers, OutcomeAndLatencyFollowTheProfile) {
  const LoadRow& r = GetParam();
  auto& k = kit(r.profile);
  LoadProbe probe(e(), k, r.unit);
  const double asked = e().time().real_time();
  probe.load();
  e().run_until([&] { return !probe.answers.empty(); }, 600);
  ASSERT_EQ(probe.answers.size(), 1u);
  EXPECT_EQ(probe.answers[0].filled, r.fills);
  EXPECT_EQ(probe.answers[0].error, r.error);
  EXPECT_NEAR(probe.answers[0].at - asked, r.latency, 1.5 / 60);
  if (!r.fills) {
    EXPECT_GE(probe.answers[0].at - asked, 2.0 - 1e-6);  // seconds, not a quick half second
  }
}

constexpr const char* kNoFill = "3";   // error_code::no_fill
constexpr const char* kNetwork = "2";  // error_code::network

INSTANTIATE_TEST_SUITE_P(
    Rows, LoadAnswers,
    ::testing::Values(LoadRow{"FillFullScreen", Profile::Fill, Unit::FullScreen, true, "", 1.0},
                      LoadRow{"NoFillFullScreen", Profile::NoFill, Unit::FullScreen, false, kNoFill, 3.0},
                      LoadRow{"OfflineFullScreen", Profile::Offline, Unit::FullScreen, false, kNetwork, 2.0},
                      LoadRow{"FillBanner", Profile::Fill, Unit::Banner, true, "", 1.0},
                      LoadRow{"NoFillBanner", Profile::NoFill, Unit::Banner, false, kNoFill, 3.0},
                      LoadRow{"OfflineBanner", Profile::Offline, Unit::Banner, false, kNetwork, 2.0},
                      LoadRow{"FillPlacement", Profile::Fill, Unit::Placement, true, "", 1.0},
                      LoadRow{"NoFillPlacement", Profile::NoFill, Unit::Placement, false, "NO_FILL", 3.0},
                      LoadRow{"OfflinePlacement", Profile::Offline, Unit::Placement, false, "TIMEOUT", 2.0}),
    [](const auto& i) { return std::string(i.param.name); });

class MergedLoads : public AdsKitTest, public ::testing::WithParamInterface<Unit> {};

// Loads of one unit while a load of it is in flight join that request: one request goes out,
// and everyone who asked hears its answer when it comes; the next load is a new request.
TEST_P(MergedLoads, OverlappingLoadsOfOneUnitAreOneRequest) {
  auto& k = kit(Profile::NoFill);
  LoadProbe probe(e(), k, GetParam());
  const double asked = e().time().real_time();
  probe.load();
  run_seconds(1.0);
  probe.load();
  probe.load(true);  // another listener of the second network; a second callback elsewhere
  EXPECT_EQ(probe.requests(), 1);
  e().run_until([&] { return !probe.answers.empty(); }, 600);
  e().frame();
  EXPECT_EQ(probe.requests(), 1);
  switch (GetParam()) {
    case Unit::FullScreen: EXPECT_EQ(probe.answers.size(), 3u); break;  // one per callback
    case Unit::Banner: EXPECT_EQ(probe.answers.size(), 1u); break;      // the view's one listener
    case Unit::Placement:                                               // once per listener
      EXPECT_EQ(probe.answers.size(), 2u);
      EXPECT_EQ(probe.answers_to_b(), 1);
      break;
  }
  for (auto& a : probe.answers) EXPECT_NEAR(a.at - asked, k.timing.load_no_fill, 1.5 / 60);
  probe.load();
  EXPECT_EQ(probe.requests(), 2);
}

TEST_F(AdsKitTest, MergedFullScreenLoadsShareTheOneAd) {
  auto& k = kit(Profile::Fill);
  LoadProbe probe(e(), k, Unit::FullScreen);
  probe.load();
  probe.load();
  run_seconds(1.2);
  ASSERT_EQ(probe.ads_.size(), 2u);
  ASSERT_TRUE(probe.ads_[0]);
  EXPECT_EQ(probe.ads_[0], probe.ads_[1]);
  EXPECT_EQ(probe.requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(Units, MergedLoads,
                         ::testing::Values(Unit::FullScreen, Unit::Banner, Unit::Placement),
                         [](const auto& i) {
                           return std::string(i.param == Unit::FullScreen ? "FullScreen"
                                              : i.param == Unit::Banner   ? "Banner"
                                                                          : "Placement");
                         });

// ---- no input under a full-screen ad or the consent form -------------------------------------
TEST_F(AdsKitTest, FullScreenAdAndConsentFormHoldTheInput) {
  auto& k = kit();
  k.interactive = true;
  fd::Input& in = e().input();
  in.set_axis("move_x", 1.0f);
  in.set_button("brake", true);
  std::shared_ptr<fd::ads::InterstitialAd> ad;
  ASSERT_EQ(load_interstitial(k, &ad), true);
  ad->show();
  run_seconds(0.2);
  ASSERT_NE(k.full_screen(), nullptr);
  EXPECT_TRUE(in.held());
  EXPECT_EQ(in.axis("move_x"), 0.0f);
  EXPECT_FALSE(in.button("brake"));
  in.set_axis("move_y", -1.0f);  // pressed under the ad: kept, not read
  in.set_button("pause", true);
  EXPECT_EQ(in.axis("move_y"), 0.0f);
  EXPECT_FALSE(in.button_down("pause"));
  ASSERT_TRUE(k.close_full_screen());
  EXPECT_FALSE(in.held());  // released with the close button, before the game hears of it
  EXPECT_EQ(in.axis("move_x"), 1.0f);
  EXPECT_EQ(in.axis("move_y"), -1.0f);
  EXPECT_TRUE(in.button("brake"));

  fd::ads::ConsentRequestParameters eea;
  eea.consent_debug_settings.debug_geography = fd::ads::DebugGeography::EEA;
  k.consent().update(eea, {});
  run_seconds(0.6);
  std::shared_ptr<fd::ads::ConsentForm> form;
  k.consent().load_form([&](auto f, auto) { form = f; });
  run_seconds(0.4);
  ASSERT_TRUE(form);
  form->show({});
  EXPECT_TRUE(in.held());
  run_seconds(5.0);  // a person takes their time
  EXPECT_EQ(in.axis("move_x"), 0.0f);
  ASSERT_TRUE(k.consent().choose(true));
  EXPECT_FALSE(in.held());
  EXPECT_EQ(in.axis("move_x"), 1.0f);
}

// A walker held to the stick (W held on the keyboard all along): she stands while the ad is
// up and walks on once it is gone; the game's clock and its timed calls run on as before.
TEST_F(AdsKitTest, NoWalkingUnderAFullScreenAdAndTheGameClockRunsOn) {
  auto& k = kit();
  Object& floor = e().create_object("floor");
  floor.set_position({0, -0.5f, 0});
  floor.add_component<fd::BoxCollider>().size = {100, 1, 100};
  Object& walker = e().create_object("player1");
  walker.add_component<fd::Rigidbody>().isKinematic = true;
  auto& cap = walker.add_component<fd::CapsuleCollider>();
  cap.radius = 0.3f;
  cap.height = 1.7f;
  cap.center = {0, 0.85f, 0};
  walker.add_component<fd::kits::CharacterController>();
  fd::test::Recorder::sink = &calls_;
  auto& clock = e().create_object("clock").add_component<fd::test::Recorder>();
  clock.label = "clock";
  std::shared_ptr<fd::ads::InterstitialAd> ad;
  ASSERT_EQ(load_interstitial(k, &ad), true);

  e().input().set_axis("move_y", 1.0f);
  run_seconds(0.5);
  const float before = walker.position().z;
  EXPECT_GT(before, 0.5f);
  ad->show();
  run_seconds(k.timing.show + 1.0 / 60);
  ASSERT_NE(k.full_screen(), nullptr);
  const float under = walker.position().z;
  const double t0 = e().time().time();
  clock.invoke("ring", 2.0f);
  run_seconds(2.5);
  ASSERT_NE(k.full_screen(), nullptr);
  EXPECT_NEAR(walker.position().z, under, 0.02f);  // the held key does not reach her
  EXPECT_EQ(clock.rings, 1);                       // due under the ad, made on time
  EXPECT_NEAR(e().time().time() - t0, 2.5, 1.0 / 60);
  EXPECT_EQ(e().time().time_scale(), 1.0f);
  run_seconds(1.0);  // headless, the ad closes itself after 3 s
  ASSERT_EQ(k.full_screen(), nullptr);
  EXPECT_GT(walker.position().z, under + 0.5f);  // still held: she walks on
  fd::test::Recorder::sink = nullptr;
}

}  // namespace
}  // namespace kits_ads_test
