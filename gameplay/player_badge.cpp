#include "gameplay/player_badge.hpp"

namespace {

glm::vec4 hex(unsigned v) {
  return {((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f, 1.0f};
}

}  // namespace

const PlayerBadge::Character* PlayerBadge::character(const std::string& avatar) {
  static const Character table[] = {
      {"mother", "Now playing: Mother", hex(0xf1c7a4), hex(0x5a3320), hex(0xd7263d)},
      {"son", "Now playing: Harry, your son", hex(0xf1c7a4), hex(0x6b4a2b), hex(0x1d3557)},
      {"daughter", "Now playing: Bella, your daughter", hex(0xf1c7a4), hex(0xe0b84a), hex(0x2d6a4f)},
      {"husband", "Now playing: Father, your husband", hex(0xd9a27c), hex(0x2b1d14), hex(0x2a3f7a)},
  };
  for (const Character& c : table)
    if (avatar == c.avatar) return &c;
  return nullptr;
}

void PlayerBadge::start() {
  if (fd::Animator* a = animator.get()) seen_ = a->avatar;
  if (fd::Object* b = badge.get()) b->set_active(false);
}

void PlayerBadge::update() {
  fd::Animator* a = animator.get();
  if (!a) return;
  if (a->avatar != seen_) {
    seen_ = a->avatar;
    pending_ = character(seen_);
  }
  if (!pending_) return;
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
  if (auto* f = face.get()) f->color = c.skin;
  if (auto* h = hair.get()) h->color = c.hair;
  if (auto* cl = clothes.get()) cl->color = c.clothes;
  badge->set_active(true);
  cancel_invoke("HideBadge");
  invoke("HideBadge", show_seconds);
}

void PlayerBadge::HideBadge() {
  if (fd::Object* b = badge.get()) b->set_active(false);
}

FD_REGISTER_COMPONENT(PlayerBadge)
