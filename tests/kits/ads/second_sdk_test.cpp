// The second network's SDK stand-in: shows only loaded placements, listeners held weakly.
#include <gtest/gtest.h>

#include "ads_kit_fixture.hpp"
#include "kits/ads/ads_kit.hpp"

namespace kits_ads_test {
namespace {

// Takes one placement through the second network's whole life and compares the complete list of
// events, in order, with the expected one. Two requests come too early on purpose, a load before
// initialisation and a show before a load, and each must be refused with its own error. The last
// part destroys the listener while a load is still pending.
TEST_F(AdsKitTest, SecondNetworkShowsOnlyLoadedPlacementsAndForgetsDestroyedListeners) {
  auto& k = kit();
  // One object implements all three listener interfaces and writes to a single list, so the order
  // between start-up, load and show answers is tested, not just their number.
  struct L : fd::ads::InitializationListener, fd::ads::LoadListener, fd::ads::ShowListener {
    std::vector<std::string> events;
    void on_initialization_complete() override { events.push_back("init"); }
    void on_initialization_failed(fd::ads::InitError, const std::string&) override {
      events.push_back("init_failed");
    }
    void on_ad_loaded(const std::string& p) override { events.push_back("loaded " + p); }
    void on_ad_failed_to_load(const std::string& p, fd::ads::LoadError e, const std::string&) override {
      events.push_back("load_failed " + p + " " + fd::ads::name_of(e));
    }
    void on_show_failure(const std::string&, fd::ads::ShowError e, const std::string&) override {
      events.push_back(std::string("show_failed ") + fd::ads::name_of(e));
    }
    void on_show_start(const std::string&) override { events.push_back("start"); }
    void on_show_click(const std::string&) override {}
    void on_show_complete(const std::string&, fd::ads::CompletionState s) override {
      events.push_back(std::string("complete ") + fd::ads::name_of(s));
    }
  };
  auto l = std::make_unique<L>();
  k.second().load("Interstitial", l.get());  // before initialisation
  k.second().initialize("1234567", true, l.get());
  run_seconds(1.0);
  // The load refused before start-up is not kept and retried after it, so the placement is still
  // empty here.
  k.second().show("Interstitial", l.get());  // nothing loaded
  run_seconds(0.2);
  k.second().load("Interstitial", l.get());
  run_seconds(1.2);
  k.second().show("Interstitial", l.get());
  run_seconds(4.0);
  // Refused on the device (not initialised yet): answered at once, before the start-up.
  EXPECT_EQ(l->events, (std::vector<std::string>{"load_failed Interstitial NOT_INITIALIZED", "init",
                                                 "show_failed NOT_READY", "loaded Interstitial", "start",
                                                 "complete COMPLETED"}));
  k.second().load("Interstitial", l.get());
  l.reset();  // gone before its answer
  run_seconds(2.0);
  // No listener is left to record anything: the test passes if running past the pending answer
  // does not crash on the freed object.
  SUCCEED();
}

}  // namespace
}  // namespace kits_ads_test
