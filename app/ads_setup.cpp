// Installs the ad SDK stand-ins in every engine the app makes, with the profile and
// seed of the command line.
#include "app/identity.hpp"
#include "app/session.hpp"
#include "kits/ads/ads_kit.hpp"

namespace {

const bool registered = [] {
  fd::app::session_hooks().on_engine.push_back([](fd::Engine& e, const fd::app::Options& opt) {
    fd::ads::KitOptions k;
    if (auto p = fd::ads::parse_profile(opt.ads_profile)) {
      k.profile = *p;
    } else {
      e.log().error("unknown ads profile '" + opt.ads_profile + "'; using fill");
    }
    k.seed = opt.seed;
    k.error_domain = fd::app::identity::ads_domain;
    // A person closes ads and answers the consent form in a window; headless, and for the
    // autopilot, they close and answer themselves.
    k.interactive = !opt.headless && !opt.autoplay;
    fd::ads::install(e, k);
  });
  return true;
}();

}  // namespace
