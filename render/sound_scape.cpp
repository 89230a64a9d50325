/*
 * Works out which music, engine loop and one-shot effects fit the game's state and keeps the
 * device's voices in step with that. SoundStateReader fills a SoundState, SoundScape::update turns
 * it into SoundCommands, and SoundScapePlayer::apply carries them out. Events given to on_event
 * wait in SoundScape for the next update. All three classes remember things between calls, so the
 * same instances have to be kept from frame to frame.
 */
#include "render/sound_scape.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/scene_manager.hpp"
#include "kits/character/character_controller.hpp"
#include "kits/vehicle/vehicle_controller.hpp"

namespace fd::render {
namespace {

constexpr float kDuckUnderAds = 0.2f;
constexpr float kPausedMusic = 0.5f;
constexpr int kBedtimeLevel = 9;

std::string music_for(const SoundState& s) {
  if (s.scene.empty()) return {};
  if (s.scene == "GamePlay") return s.level == kBedtimeLevel ? "music_night" : "music_day";
  return "music_menu";  // the splash, the main menu and the level selection
}

}  // namespace

SoundCommands SoundScape::update(const SoundState& s, float dt) {
  SoundCommands c;
  const float duck = s.ad_up ? kDuckUnderAds : 1.0f;
  c.music = music_for(s);
  c.music_gain = duck * (s.paused ? kPausedMusic : 1.0f);
  c.effects_gain = duck;

  if (s.driving) {
    // At 11 m/s r is 0.5, which gives pitch 1.5 and gain 0.575 before ducking; above kMaxCarSpeed
    // both stay at their top values.
    const float r = std::clamp(s.car_speed / kMaxCarSpeed, 0.0f, 1.0f);
    c.engine = true;
    c.engine_pitch = 0.8f + 1.4f * r;
    c.engine_gain = duck * (0.35f + 0.45f * r);
  }

  // A step every stride while walking; the first comes as she sets off.
  if (s.walking && s.walk_speed > 0.4f && !s.paused) {
    // walked_ holds the distance left until the next step. At 2 m/s and dt 0.1 the first call
    // plays a step and leaves 0.5, then come 0.3, 0.1 and -0.1, and the fifth call steps again.
    if (walked_ <= 0.0f) {
      c.one_shots.push_back(s.indoors ? "step_wood" : "step_outdoor");
      walked_ = kStride;
    }
    walked_ -= s.walk_speed * std::max(dt, 0.0f);
  } else {
    walked_ = 0.0f;
  }
  c.one_shots.insert(c.one_shots.end(), pending_.begin(), pending_.end());
  pending_.clear();
  return c;
}

void SoundScape::on_event(const nlohmann::json& line) {
  if (!line.is_object()) return;
  const std::string ev = line.value("ev", std::string());
  if (ev == "complete") {
    pending_.push_back("jingle");
  } else if (ev == "trigger" && line.value("tag", std::string()) == "checkpoint") {
    pending_.push_back("checkpoint");
  }
  if (pending_.size() > 16) pending_.erase(pending_.begin());  // nobody is listening
}

SoundState SoundStateReader::read(Engine& e, bool ad_up, float dt) {
  SoundState s;
  s.scene = e.scenes().active_name();
  s.level = e.store().get_int("Levels");
  s.ad_up = ad_up;
  s.paused = e.time().time_scale() < 0.5f;
  bool walker_seen = false;
  for (Object* o : e.find_all_with_tag("Player")) {
    if (!o->active_in_hierarchy()) continue;
    if (auto* car = o->get_component<kits::VehicleController>()) {
      auto* body = o->get_component<Rigidbody>();
      if (body && !body->is_kinematic()) {
        s.driving = true;
        s.car_speed = std::abs(car->forward_speed());
      }
      // A car does not end the search, so a walker later in the list is still read.
      continue;
    }
    auto* walker = o->get_component<kits::CharacterController>();
    if (!walker) continue;
    const glm::vec3 p = o->position();
    // Speed needs an earlier position of the same walker; otherwise it stays 0 and only the
    // position is stored. Height is left out: 0.05 m across the ground in 0.02 s is 2.5 m/s.
    if (walker_ == o->name() && dt > 0.0f) {
      const float dx = p.x - last_x_, dz = p.z - last_z_;
      s.walk_speed = std::sqrt(dx * dx + dz * dz) / dt;
      if (s.walk_speed > 20.0f) s.walk_speed = 0.0f;  // a teleport, not a walk
    }
    walker_ = o->name();
    last_x_ = p.x;
    last_z_ = p.z;
    walker_seen = true;
    s.walking = walker->grounded();
    // A ceiling over her head: a floor of the house or a shop.
    s.indoors = e.physics().world().raycast(p + glm::vec3(0, 1.9f, 0), p + glm::vec3(0, 8.0f, 0)).has_value();
    break;
  }
  // Forgetting the name stops the next read from measuring a jump made while no walker was shown.
  if (!walker_seen) walker_.clear();
  return s;
}

void SoundScapePlayer::apply(const SoundCommands& c, AudioDevice& device, const AudioSystem& volumes) {
  if (!device.is_open()) return;
  // A voice is replaced only when the clip name changes, so the loop is not restarted on each
  // call. It starts silent and gets its volume just below.
  if (c.music != music_) {
    if (music_voice_) device.stop(music_voice_);
    music_voice_ = c.music.empty() ? 0 : device.play(c.music, 0.0f, true);
    music_ = c.music;
  }
  if (music_voice_) device.set_volume(music_voice_, 0.45f * c.music_gain * volumes.music_volume);

  if (c.engine) {
    if (!engine_voice_ || !device.playing(engine_voice_)) engine_voice_ = device.play("engine", 0.0f, true);
    device.set_pitch(engine_voice_, c.engine_pitch);
    device.set_volume(engine_voice_, c.engine_gain * volumes.effects_volume);
  } else if (engine_voice_) {
    device.stop(engine_voice_);
    engine_voice_ = 0;
  }
  for (const std::string& clip : c.one_shots) {
    // Searching from position 0 tests the prefix only; footsteps play more quietly than the other
    // effects.
    const float base = clip.rfind("step_", 0) == 0 ? 0.35f : 0.8f;
    device.play_one_shot(clip, base * c.effects_gain * volumes.effects_volume);
  }
}

void SoundScapePlayer::stop(AudioDevice& device) {
  if (music_voice_) device.stop(music_voice_);
  if (engine_voice_) device.stop(engine_voice_);
  music_voice_ = engine_voice_ = 0;
  // With the name cleared, the next apply that asks for music starts it anew.
  music_.clear();
}

}  // namespace fd::render
