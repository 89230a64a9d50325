#include "render/ads_overlay.hpp"

#include <algorithm>
#include <string>

#include "engine/core/engine.hpp"
#include "kits/ads/ads_kit.hpp"

namespace fd::render {
namespace {

bool contains(const Rect& r, glm::vec2 p) {
  return p.x >= r.x && p.y >= r.y && p.x < r.x + r.w && p.y < r.y + r.h;
}

glm::vec4 hover_tint(const glm::vec4& c, const Rect& r, const PointerState& pointer) {
  if (pointer.position.x < 0.0f || !contains(r, pointer.position)) return c;
  const float k = pointer.down ? 0.78f : 0.9f;
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// Where a banner of w x h window pixels goes on a screen of sw x sh.
Rect banner_rect(ads::AdPosition p, float w, float h, float sw, float sh) {
  float x = (sw - w) * 0.5f, y = 0.0f;
  switch (p) {
    case ads::AdPosition::Top: break;
    case ads::AdPosition::Bottom: y = sh - h; break;
    case ads::AdPosition::TopLeft: x = 0.0f; break;
    case ads::AdPosition::TopRight: x = sw - w; break;
    case ads::AdPosition::BottomLeft:
      x = 0.0f;
      y = sh - h;
      break;
    case ads::AdPosition::BottomRight:
      x = sw - w;
      y = sh - h;
      break;
  }
  return {x, y, w, h};
}

glm::vec4 cover_colour(ads::Format f) {
  switch (f) {
    case ads::Format::Rewarded: return {0.45f, 0.27f, 0.75f, 1.0f};
    case ads::Format::AppOpen: return {0.1f, 0.55f, 0.55f, 1.0f};
    default: return {0.93f, 0.52f, 0.16f, 1.0f};
  }
}

UiText text(std::string s, Rect box, float font_px, float scale, glm::vec4 colour, bool bold = false) {
  UiText t;
  t.text = std::move(s);
  t.box = box;
  t.font_px = font_px;
  t.scale = scale;
  t.colour = colour;
  t.bold = bold;
  return t;
}

}  // namespace

void AdsOverlay::build(Engine& e, const SceneView& view, const PointerState& pointer, DrawList& out) {
  targets_.clear();
  modal_ = false;
  ads::AdsKit* kit = ads::AdsKit::of(e);
  if (!kit) return;
  const float s = view.ui_scale();
  const float sw = view.reference_size().x * s, sh = view.reference_size().y * s;
  const glm::vec4 white{1, 1, 1, 1}, ink{0.12f, 0.12f, 0.14f, 1.0f};
  std::vector<Target> below;  // banners, under the modals

  for (const auto& b : kit->primary().banners()) {
    if (!b || !b->visible()) continue;
    const ads::AdSize size = b->size();
    const float k = kRefPerPoint * s;
    const Rect r = banner_rect(b->position(), size.width * k, size.height * k, sw, sh);
    out.ui.push_back(
        UiRect{r, {0.97f, 0.97f, 0.95f, 1.0f}, {0.55f, 0.55f, 0.55f, 1.0f}, std::max(1.0f, 2.0f * s)});
    // The small "Ad" badge of a test banner.
    const float badge = std::min(r.h * 0.4f, 30.0f * s);
    const Rect br{r.x + 3.0f * s, r.y + 3.0f * s, badge * 1.3f, badge};
    out.ui.push_back(UiRect{br, {0.98f, 0.78f, 0.15f, 1.0f}});
    out.ui.push_back(text("Ad", br, 16.0f, s, ink, true));
    out.ui.push_back(text(b->label(), r, size.height > 100 ? 30.0f : 24.0f, s, ink));
    below.push_back({r, Action::None});
  }

  if (kit->consent().form_showing()) {
    modal_ = true;
    // The form stands on its own: the screen's panels and banners under it (the splash's
    // title card, a menu) are not drawn, or their edges would read as part of the form. A
    // picture over the whole screen (the menus' backdrop) stays, dimmed with the world.
    std::erase_if(out.ui, [sw, sh](const UiItem& item) {
      const auto* pic = std::get_if<UiPicture>(&item);
      return !(pic && pic->rect.x <= 0.5f && pic->rect.y <= 0.5f && pic->rect.x + pic->rect.w >= sw - 0.5f &&
               pic->rect.y + pic->rect.h >= sh - 0.5f);
    });
    below.clear();
    out.ui.push_back(UiRect{{0, 0, sw, sh}, {0.0f, 0.0f, 0.0f, 0.6f}});
    const float pw = std::min(760.0f * s, sw * 0.92f), ph = 420.0f * s;
    const Rect panel{(sw - pw) * 0.5f, (sh - ph) * 0.5f, pw, ph};
    UiRect card{panel, white, {0.75f, 0.75f, 0.78f, 1.0f}, std::max(1.0f, 2.0f * s)};
    card.corner_radius = 22.0f * s;
    out.ui.push_back(card);
    const float pad = 32.0f * s;
    out.ui.push_back(text("Your privacy choices", {panel.x + pad, panel.y + pad, pw - 2 * pad, 56.0f * s},
                          36.0f, s, ink, true));
    out.ui.push_back(
        text("Family Day and its ad partners would like to use your data to show you ads that suit "
             "you. You can change your choice at any time in the settings.",
             {panel.x + pad, panel.y + pad + 70.0f * s, pw - 2 * pad, 140.0f * s}, 24.0f, s,
             {0.3f, 0.3f, 0.33f, 1.0f}));
    const float bw = (pw - 3 * pad) * 0.5f, bh = 76.0f * s, by = panel.y + ph - pad - bh;
    const Rect decline{panel.x + pad, by, bw, bh}, consent{panel.x + 2 * pad + bw, by, bw, bh};
    UiRect no{decline, hover_tint({0.88f, 0.88f, 0.9f, 1.0f}, decline, pointer)},
        yes{consent, hover_tint({0.15f, 0.45f, 0.87f, 1.0f}, consent, pointer)};
    no.corner_radius = yes.corner_radius = 16.0f * s;
    out.ui.push_back(no);
    out.ui.push_back(text("Do not consent", decline, 28.0f, s, ink));
    out.ui.push_back(yes);
    out.ui.push_back(text("Consent", consent, 28.0f, s, white, true));
    // Left to right, the order the keyboard's focus goes.
    targets_.push_back({decline, Action::Decline, no.corner_radius});
    targets_.push_back({consent, Action::Consent, yes.corner_radius});
  }

  if (const ads::FullScreen* f = kit->full_screen()) {
    // Drawn last: it covers the consent form too. Its close button comes first in the targets.
    // The form under the ad takes no presses while it is covered.
    modal_ = true;
    targets_.clear();
    out.ui.push_back(UiRect{{0, 0, sw, sh}, {0.07f, 0.08f, 0.11f, 1.0f}});
    const float cw = std::min(860.0f * s, sw * 0.9f), ch = std::min(440.0f * s, sh * 0.7f);
    const Rect card{(sw - cw) * 0.5f, (sh - ch) * 0.5f, cw, ch};
    out.ui.push_back(UiRect{card, cover_colour(f->format)});
    out.ui.push_back(text(f->label, {card.x, card.y, cw, ch * 0.7f}, 56.0f, s, white, true));
    out.ui.push_back(text("This is a test ad (" + f->sdk + ", " + f->unit + ")",
                          {card.x, card.y + ch * 0.62f, cw, ch * 0.3f}, 22.0f, s, {1.0f, 1.0f, 1.0f, 0.85f}));
    const float side = 64.0f * s, margin = 24.0f * s;
    const Rect close{sw - margin - side, margin, side, side};
    out.ui.push_back(
        UiRect{close, hover_tint(white, close, pointer), {0.2f, 0.2f, 0.2f, 1.0f}, std::max(1.0f, 2.0f * s)});
    out.ui.push_back(text("X", close, 36.0f, s, ink, true));
    targets_.push_back({close, Action::CloseAd});
  }
  if (!modal_) {
    targets_ = std::move(below);
    focus_ = Action::None;
    focus_visible_ = false;
  }
  // The keyboard's focus ring on the modal's choice, as the menus draw theirs.
  if (modal_ && focus_visible_) {
    for (const Target& t : targets_) {
      if (t.action != focus_) continue;
      const float g = std::max(3.0f, 4.0f * s);
      UiRect ring{{t.rect.x - g, t.rect.y - g, t.rect.w + 2 * g, t.rect.h + 2 * g},
                  {0, 0, 0, 0},
                  {0.1f, 0.45f, 1.0f, 1.0f},
                  g};
      if (t.corner > 0.0f) ring.corner_radius = t.corner + g;
      out.ui.push_back(ring);
    }
  }
}

bool AdsOverlay::handle(Engine& e, const MenuKeys& k) {
  ads::AdsKit* kit = ads::AdsKit::of(e);
  if (!kit || !modal_ || targets_.empty()) return false;
  // Back on a full-screen ad closes it, as its X does; the consent form waits for a choice.
  if (k.back || k.pad_back) {
    if (targets_.front().action != Action::CloseAd) return false;
    kit->close_full_screen();
    focus_visible_ = false;
    return true;
  }
  int at = -1;
  for (std::size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].action == focus_) at = static_cast<int>(i);
  const int n = static_cast<int>(targets_.size());
  const bool forward = k.next || k.right || k.down, backward = k.previous || k.left || k.up;
  const bool press = k.press || k.space;
  if (!forward && !backward && !press) return false;
  if (at < 0 || !focus_visible_) {
    // The first key shows the focus, on the first choice (or the one kept), and presses nothing.
    focus_ = targets_[static_cast<std::size_t>(at < 0 ? 0 : at)].action;
    focus_visible_ = true;
    return true;
  }
  if (press) {
    const Action a = focus_;
    focus_visible_ = false;
    focus_ = Action::None;
    act(*kit, a);
    return true;
  }
  at = forward ? (at + 1) % n : (at + n - 1) % n;
  focus_ = targets_[static_cast<std::size_t>(at)].action;
  return true;
}

void AdsOverlay::act(ads::AdsKit& kit, Action a) {
  switch (a) {
    case Action::CloseAd: kit.close_full_screen(); break;
    case Action::Consent: kit.consent().choose(true); break;
    case Action::Decline: kit.consent().choose(false); break;
    case Action::None: break;
  }
}

void raise_app_state(Engine& e, bool foreground) {
  if (ads::AdsKit* kit = ads::AdsKit::of(e))
    kit->primary().raise_app_state(foreground ? ads::AppState::Foreground : ads::AppState::Background);
}

bool AdsOverlay::click(Engine& e, glm::vec2 px) {
  ads::AdsKit* kit = ads::AdsKit::of(e);
  if (!kit) return false;
  for (const Target& t : targets_) {
    if (!contains(t.rect, px)) continue;
    focus_visible_ = false;
    act(*kit, t.action);
    return true;
  }
  return modal_;
}

}  // namespace fd::render
