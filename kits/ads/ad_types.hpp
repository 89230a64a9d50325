#pragma once
// Small types shared by the ad stand-ins.
#include <memory>

namespace fd::ads {

class AdsKit;

enum class Format { Banner, MediumRectangle, Interstitial, Rewarded, AppOpen, Placement, ConsentForm };
const char* format_name(Format f);  // "banner", "medium_rectangle", ...

// Base of the listener interfaces of the second network: the SDK holds listeners weakly,
// so a listener destroyed before its callback is simply not called.
class Listener {
 public:
  Listener() : token_(std::make_shared<char>(0)) {}
  Listener(const Listener&) : token_(std::make_shared<char>(0)) {}
  Listener& operator=(const Listener&) { return *this; }
  virtual ~Listener() = default;
  std::weak_ptr<const void> alive_token() const { return token_; }

 private:
  std::shared_ptr<char> token_;
};

}  // namespace fd::ads
