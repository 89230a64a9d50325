/*
 * Moves between panels by hiding one and showing another, with MainMenuPenal as the hub the back
 * handlers return to. start skips the privacy panel once Accept has saved "Check" as 1. Play leads
 * to ModeSelection, and MotherMode starts LoadScene from there, whose routine drives the bar and
 * fills load_. The link handlers end in open_link, which logs an unset address instead of opening
 * it.
 */
#include "menus/MainMenuHandler.hpp"

#include "menus/loading_bar.hpp"

using menus::AskAds;
using menus::PlayClick;

void MainMenuHandler::start() {
  app().sleep_timeout = -1;  // never sleep
  // engine().store(): this class has a handler of its own named store.
  if (engine().store().get_int("Check") == 1) {
    // For any other stored value nothing is switched, so the panels keep the state the scene gave
    // them and the banner waits for Accept.
    PrivacyPenal->set_active(false);
    MainMenuPenal->set_active(true);
    AskAds(*this, "start", &AdsManager::ShowBannerAd);
  }
}

void MainMenuHandler::ButtonClick() { PlayClick(*this); }

void MainMenuHandler::Accept() {
  ButtonClick();
  PrivacyPenal->set_active(false);
  MainMenuPenal->set_active(true);
  // start compares with exactly 1, so another value here would bring the privacy panel back at the
  // next start.
  save_int("Check", 1);
  AskAds(*this, "Accept", &AdsManager::ShowBannerAd);
}

void MainMenuHandler::View() {
  ButtonClick();
  open_link(PrivacyPolicyUrl, "PrivacyPolicyUrl", "View");
}

// Leaves "Check" as it is; going back through Accept stores 1 again and asks for the banner again.
void MainMenuHandler::privacy() {
  ButtonClick();
  PrivacyPenal->set_active(true);
  MainMenuPenal->set_active(false);
}

void MainMenuHandler::Play() {
  ButtonClick();
  MainMenuPenal->set_active(false);
  ModeSelection->set_active(true);
}

void MainMenuHandler::ModeBack() {
  ButtonClick();
  ModeSelection->set_active(false);
  MainMenuPenal->set_active(true);
}

void MainMenuHandler::MotherMode() {
  ButtonClick();
  ModeSelection->set_active(false);
  LoadingPenal->set_active(true);
  // The routine waits one frame before it starts the load, then adds 0.1 per second to the bar, so
  // a bar starting at 0 takes about ten seconds even if the scene is ready sooner.
  start_routine(LoadScene());
  AskAds(*this, "MotherMode", &AdsManager::ShowMediationOnLoading);
  AskAds(*this, "MotherMode", &AdsManager::RemoveBannerAd);
  AskAds(*this, "MotherMode", &AdsManager::ShowNativeBanner);
}

void MainMenuHandler::Setting() {
  ButtonClick();
  SettingPenal->set_active(true);
  MainMenuPenal->set_active(false);
}

void MainMenuHandler::Settingback() {
  ButtonClick();
  SettingPenal->set_active(false);
  MainMenuPenal->set_active(true);
}

void MainMenuHandler::store() {
  ButtonClick();
  StorePanel->set_active(true);
  MainMenuPenal->set_active(false);
}

void MainMenuHandler::storeback() {
  ButtonClick();
  StorePanel->set_active(false);
  MainMenuPenal->set_active(true);
}

void MainMenuHandler::exit() {
  ButtonClick();
  ExitPenal->set_active(true);
  MainMenuPenal->set_active(false);
  AskAds(*this, "exit", &AdsManager::ShowMediationAd);
}

void MainMenuHandler::QuitYes() {
  ButtonClick();
  app().quit();
}

void MainMenuHandler::QuitNo() {
  ButtonClick();
  ExitPenal->set_active(false);
  MainMenuPenal->set_active(true);
}

// Shows the menu without a click sound and without hiding another panel.
void MainMenuHandler::ok() { MainMenuPenal->set_active(true); }

void MainMenuHandler::RateUs() {
  ButtonClick();
  // Appending the path to an empty address would give a non-empty string that passes open_link's
  // check, so the bare field is handed over and gets logged as unset.
  if (StoreUrl.empty()) {
    open_link(StoreUrl, "StoreUrl", "RateUs");
    return;
  }
  open_link(store_address() + "/store/apps/details?id=" + app().application_identifier, "StoreUrl", "RateUs");
}

void MainMenuHandler::More() {
  ButtonClick();
  if (StoreUrl.empty()) {
    open_link(StoreUrl, "StoreUrl", "More");
    return;
  }
  open_link(store_address() + "/store/apps/developer?id=Quillbrook", "StoreUrl", "More");
}

fd::Routine MainMenuHandler::LoadScene() {
  // {0} takes the rounded percentage, so a slider at 0.374 shows 37%. The callback removes the
  // native banner MotherMode asked for, at the moment the full bar lets the scene activate.
  return menus::ProgressBarLoad(*this, {loadingSlider, loadingText, load_}, "Level Selection",
                                "<size=20>{0}%</size>", &AdsManager::RemoveNativeBannerAd);
}

// The store's address without a closing slash, so the paths below join with one "/".
std::string MainMenuHandler::store_address() const {
  // Trims a copy, so StoreUrl keeps its value; several closing slashes are all removed.
  std::string a = StoreUrl;
  while (!a.empty() && a.back() == '/') a.pop_back();
  return a;
}

// field and handler serve only the log message, naming the unset field and the handler that needed
// it.
void MainMenuHandler::open_link(const std::string& url, const char* field, const char* handler) {
  if (url.empty()) {
    log_error(std::string(field) + " is not set, " + handler + " has no page to open");
    return;
  }
  app().open_url(url);
}

// The strings are independent of the C++ identifiers: renaming a member does not change the name
// it is registered under.
void MainMenuHandler::reflect(fd::ClassBuilder<MainMenuHandler>& c) {
  c.field("ExitPenal", &MainMenuHandler::ExitPenal)
      .field("MainMenuPenal", &MainMenuHandler::MainMenuPenal)
      .field("PrivacyPenal", &MainMenuHandler::PrivacyPenal)
      .field("LoadingPenal", &MainMenuHandler::LoadingPenal)
      .field("StorePanel", &MainMenuHandler::StorePanel)
      .field("SettingPenal", &MainMenuHandler::SettingPenal)
      .field("ModeSelection", &MainMenuHandler::ModeSelection)
      .field("loadingSlider", &MainMenuHandler::loadingSlider)
      .field("loadingText", &MainMenuHandler::loadingText)
      .field("PrivacyPolicyUrl", &MainMenuHandler::PrivacyPolicyUrl)
      .field("StoreUrl", &MainMenuHandler::StoreUrl)
      .method("Accept", &MainMenuHandler::Accept)
      .method("View", &MainMenuHandler::View)
      .method("privacy", &MainMenuHandler::privacy)
      .method("Play", &MainMenuHandler::Play)
      .method("ModeBack", &MainMenuHandler::ModeBack)
      .method("MotherMode", &MainMenuHandler::MotherMode)
      .method("Setting", &MainMenuHandler::Setting)
      .method("Settingback", &MainMenuHandler::Settingback)
      .method("store", &MainMenuHandler::store)
      .method("storeback", &MainMenuHandler::storeback)
      .method("exit", &MainMenuHandler::exit)
      .method("QuitYes", &MainMenuHandler::QuitYes)
      .method("QuitNo", &MainMenuHandler::QuitNo)
      .method("ok", &MainMenuHandler::ok)
      .method("RateUs", &MainMenuHandler::RateUs)
      .method("More", &MainMenuHandler::More)
      .method("ButtonClick", &MainMenuHandler::ButtonClick);
}

FD_REGISTER_COMPONENT(MainMenuHandler)
