/*
 * Keeps one banner view filled with an ad, ready to be shown or hidden on demand. start() goes to
 * LoadAd(), which has CreateBannerView() make a view when there is none, then loads into it and
 * hides it. Creation hooks the two load events, and a failed load leads back into LoadAd() on the
 * same view. The unit id, test switch and position flags are read at creation, so they must be set
 * before the view is made.
 */
#include "ads/AdmobBanner.hpp"

#include "ads/ads_support.hpp"

using adsupport::bound;

void AdmobBanner::start() { LoadAd(); }

void AdmobBanner::LoadAd() {
  if (!bannerView) CreateBannerView();
  log().info("Loading banner ad.");
  if (!bannerView) return;  // no SDK to make one
  bannerView->load_ad(fd::ads::AdRequest{});
  // Loaded hidden: it shows only when the facade asks.
  bannerView->hide();
}

void AdmobBanner::CreateBannerView() {
  log().info("Creating banner view");
  const std::string unit = TestAds ? adsupport::kTestBannerUnit : bannerId;
  // This method is also bound by name, so it can run while a view exists. Without this step the
  // assignment below would drop the old view without destroy().
  if (bannerView) DestroyAd();
  using fd::ads::AdPosition;
  // First raised flag wins; the facade always raises one, a view without any goes on top.
  AdPosition anchor = AdPosition::Top;
  // The order of the tests matters: with BottomCenter and TopLeft both raised, the anchor is
  // Bottom.
  if (TopCenter)
    anchor = AdPosition::Top;
  else if (BottomCenter)
    anchor = AdPosition::Bottom;
  else if (TopLeft)
    anchor = AdPosition::TopLeft;
  else if (TopRight)
    anchor = AdPosition::TopRight;
  else if (BottomLeft)
    anchor = AdPosition::BottomLeft;
  else if (BottomRight)
    anchor = AdPosition::BottomRight;
  bannerView = adsupport::kit_of(*this).primary().create_banner_view(unit, fd::ads::AdSize::banner(), anchor);
  ListenToAdEvents();
}

void AdmobBanner::ListenToAdEvents() {
  bannerView->on_banner_ad_loaded = bound(this, "OnBannerAdLoaded", [this] {
    // DestroyAd() may have emptied the pointer before this event runs, hence the null test.
    log().info("Banner view loaded an ad with response : " +
               (bannerView ? fd::ads::text_of(bannerView->response_info()) : std::string()));
  });
  bannerView->on_banner_ad_load_failed =
      bound(this, "OnBannerAdLoadFailed", [this](const fd::ads::LoadAdError& error) {
        log().error("Banner view failed to load an ad with error : " + error.to_string());
        LoadAd();
      });
}

void AdmobBanner::ShowBanner() {
  if (bannerView) bannerView->show();
}

void AdmobBanner::DestroyBanner() {
  // The view and its ad stay, so ShowBanner() can bring them back; DestroyAd() is what gives the
  // view up.
  if (bannerView) bannerView->hide();
}

void AdmobBanner::DestroyAd() {
  if (!bannerView) return;
  log().info("Destroying banner view.");
  bannerView->destroy();
  bannerView.reset();
}

void AdmobBanner::reflect(fd::ClassBuilder<AdmobBanner>& c) {
  c.field("bannerId", &AdmobBanner::bannerId)
      .field("TestAds", &AdmobBanner::TestAds)
      .field("TopCenter", &AdmobBanner::TopCenter)
      .field("TopLeft", &AdmobBanner::TopLeft)
      .field("TopRight", &AdmobBanner::TopRight)
      .field("BottomCenter", &AdmobBanner::BottomCenter)
      .field("BottomRight", &AdmobBanner::BottomRight)
      .field("BottomLeft", &AdmobBanner::BottomLeft)
      .method("LoadAd", &AdmobBanner::LoadAd)
      .method("CreateBannerView", &AdmobBanner::CreateBannerView)
      .method("ShowBanner", &AdmobBanner::ShowBanner)
      .method("DestroyBanner", &AdmobBanner::DestroyBanner)
      .method("DestroyAd", &AdmobBanner::DestroyAd);
}

FD_REGISTER_COMPONENT(AdmobBanner)
