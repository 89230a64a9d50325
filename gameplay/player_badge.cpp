/*
 * Shows a badge when the steered character changes, in two stages: update() notes a new avatar as
 * pending, then calls show() once the controls are on and the fade is off. show() paints the
 * portrait and times HideBadge(). While the badge is up, update() compares the worn outfit with
 * the painted one and repaints on a difference. pending_ and painted_ point into the static
 * character table, so neither owns anything.
 */
#include "gameplay/player_badge.hpp"

#include <functional>

#include "engine/assets/model_colour.hpp"

namespace {

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0xf28a30 gives 242, 138 and 48 over
// 255, about 0.95, 0.54 and 0.19.
glm::vec4 hex(unsigned v) {
  return {((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f, 1.0f};
}

}  // namespace

const PlayerBadge::Character* PlayerBadge::character(const std::string& avatar) {
  // Each in the first clothes of the day, as the models' default outfits are coloured.
  static const Character table[] = {
      {"mother", "Now playing: Mother", hex(0xf1c7a4), hex(0x5a3320), hex(0xe8505b)},
      {"son", "Now playing: Harry, your son", hex(0xf1c7a4), hex(0x8a5230), hex(0x4caf50)},
      {"daughter", "Now playing: Bella, your daughter", hex(0xf1c7a4), hex(0xe6b955), hex(0xf27ea9)},
      {"husband", "Now playing: Father, your husband", hex(0xd9a27c), hex(0x2a1c16), hex(0xf28a30)},
  };
  for (const Character& c : table)
    if (avatar == c.avatar) return &c;
  return nullptr;
}

PlayerBadge::Colours PlayerBadge::portrait(const fd::assets::Model& m, const std::string& outfit, Colours c) {
  // Bands are fractions of the model's height: with bounds from 0 to 2, the chest band 0.55 to 0.8
  // covers y 1.1 to 1.6. A missing part, a flat model or a band without colour leaves the
  // fallback.
  const float lo = m.bounds_min.y, h = m.bounds_max.y - m.bounds_min.y;
  auto from = [&](const std::string& part, float from_h, float to_h, glm::vec4& out) {
    const int i = m.find_part(part);
    if (i < 0 || h <= 0.0f) return;
    const auto col =
        fd::assets::front_colour(m.parts[static_cast<std::size_t>(i)], lo + from_h * h, lo + to_h * h);
    if (col) out = glm::vec4(fd::assets::linear_to_srgb(*col), 1.0f);
  };
  // The chest (a top, a dress, a jacket over a shirt), the face below the hair, all the hair.
  from("outfit:" + outfit, 0.55f, 0.8f, c.clothes);
  from("body", 0.84f, 0.95f, c.skin);
  // From one height below the model to one above it, so no hair falls outside the band.
  from("hair", -1.0f, 2.0f, c.hair);
  return c;
}

fd::CharacterModel* PlayerBadge::worn() const {
  fd::Animator* a = animator.get();
  if (!a) return nullptr;
  std::function<fd::CharacterModel*(fd::Object&)> find = [&](fd::Object& o) -> fd::CharacterModel* {
    if (!o.active_self() || o.destroying()) return nullptr;
    if (auto* cm = o.get_component<fd::CharacterModel>(); cm && cm->model_id() == a->avatar) return cm;
    for (std::size_t i = 0; i < o.child_count(); ++i)
      if (fd::Object* c = o.child(i))
        if (fd::CharacterModel* cm = find(*c)) return cm;
    return nullptr;
  };
  return find(a->object());
}

void PlayerBadge::paint() {
  if (!painted_) return;
  Colours c{painted_->skin, painted_->hair, painted_->clothes};
  // Stays empty until a mesh is read, so update() repaints once the model resolves with a named
  // outfit.
  painted_outfit_.clear();
  if (fd::CharacterModel* cm = worn()) {
    if (auto m = cm->resolved(); m && m->has_meshes) {
      painted_outfit_ = cm->shown_outfit(*m);
      c = portrait(*m, painted_outfit_, c);
    }
  }
  if (auto* f = face.get()) f->color = c.skin;
  if (auto* h = hair.get()) h->color = c.hair;
  if (auto* cl = clothes.get()) cl->color = c.clothes;
}

void PlayerBadge::start() {
  // The avatar at the start counts as seen, so it brings up no badge.
  if (fd::Animator* a = animator.get()) seen_ = a->avatar;
  if (fd::Object* b = badge.get()) b->set_active(false);
}

void PlayerBadge::update() {
  fd::Animator* a = animator.get();
  if (!a) return;
  if (a->avatar != seen_) {
    seen_ = a->avatar;
    // An avatar outside the table gives nullptr, which also drops a change still waiting.
    pending_ = character(seen_);
  }
  if (!pending_) {
    // Up: the portrait follows a change of clothes.
    if (const fd::Object* b = badge.get(); b && b->active_self() && painted_) {
      if (fd::CharacterModel* cm = worn()) {
        if (auto m = cm->resolved(); m && m->has_meshes && cm->shown_outfit(*m) != painted_outfit_) paint();
      }
    }
    return;
  }
  const fd::Object* c = controls.get();
  const bool steered =
      a->object().active_in_hierarchy() && (!controls.assigned() || (c && c->active_in_hierarchy()));
  const fd::Object* f = fade.get();
  if (!steered || (f && f->active_in_hierarchy())) return;
  show(*pending_);
  pending_ = nullptr;
}

void PlayerBadge::show(const Character& c) {
  nameText->set_text(c.name);
  painted_ = &c;
  paint();
  badge->set_active(true);
  // Without this, a second change within show_seconds would be hidden early by the first one's
  // timer.
  cancel_invoke("HideBadge");
  invoke("HideBadge", show_seconds);
}

void PlayerBadge::HideBadge() {
  if (fd::Object* b = badge.get()) b->set_active(false);
}

FD_REGISTER_COMPONENT(PlayerBadge)
