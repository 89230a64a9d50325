#pragma once
// The sounds nobody placed in a scene: the music of each screen (the day's, and a quieter
// one for bedtime), the car's engine rising with its speed, footsteps by surface, a chime at
// each checkpoint and a jingle when a level is complete, all ducked while an ad or the
// consent form is up. SoundScape decides (no device, so tests can run it); SoundScapePlayer
// turns its decisions into voices.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "render/audio.hpp"

namespace fd {
class Engine;
class AudioSystem;
}  // namespace fd

namespace fd::render {

// What the game is doing this frame, as far as sound goes.
struct SoundState {
  std::string scene;       // the active scene's name
  int level = 0;           // the level being played (bedtime has its own music)
  bool ad_up = false;      // a full-screen ad or the consent form covers the game
  bool paused = false;     // the pause panel (time runs slow)
  bool driving = false;    // a car is being driven
  float car_speed = 0.0f;  // m/s, either way
  bool walking = false;    // someone is being walked, on the ground
  float walk_speed = 0.0f;
  bool indoors = false;  // a ceiling above: floors sound like wood
};

struct SoundCommands {
  std::string music;        // the loop that should play ("" for none)
  float music_gain = 1.0f;  // times the settings' music volume
  bool engine = false;
  float engine_pitch = 1.0f;
  float engine_gain = 0.0f;            // times the effects volume
  std::vector<std::string> one_shots;  // effects to start now
  float effects_gain = 1.0f;           // ducking, for the one-shots
};

class SoundScape {
 public:
  static constexpr float kStride = 0.7f;        // metres between two footsteps
  static constexpr float kMaxCarSpeed = 22.0f;  // m/s where the engine is at its highest

  SoundCommands update(const SoundState& s, float dt);
  // Game events from the trace: a checkpoint passed, a level complete.
  void on_event(const nlohmann::json& line);

 private:
  float walked_ = 0.0f;  // metres since the last footstep
  std::vector<std::string> pending_;
};

// Reads SoundState from the engine: the shown walking player or driven car (both tagged
// "Player"), the walker's speed from how far she moved since the last read.
class SoundStateReader {
 public:
  SoundState read(Engine& e, bool ad_up, float dt);

 private:
  std::string walker_;
  float last_x_ = 0.0f, last_z_ = 0.0f;
};

class SoundScapePlayer {
 public:
  void apply(const SoundCommands& c, AudioDevice& device, const AudioSystem& volumes);
  void stop(AudioDevice& device);

 private:
  std::string music_;
  VoiceId music_voice_ = 0;
  VoiceId engine_voice_ = 0;
};

}  // namespace fd::render
