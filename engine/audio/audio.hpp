#pragma once
// Audio model: sources with a clip; the windowed backend turns the queued plays into
// sound, headless they are only counted.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace fd {

struct SoundEvent {
  std::string clip;
  float volume;
  bool one_shot;
  bool loop;
  ComponentId source;
  bool stop;           // the source stopped
  bool music = false;  // a music source: the music volume applies, else the effects volume
};

class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  bool music = false;  // music, not an effect: the settings' music volume applies

  // Plays the clip from the start (cutting what this source played).
  void play();
  // Plays `clip` once at volume x scale over whatever plays.
  void play_one_shot(const std::string& clip, float volume_scale = 1.0f);
  void stop();
  bool is_playing() const { return playing_; }
  int play_count() const { return plays_; }
  void start() override;
  static void reflect(ClassBuilder<AudioSource>& c);

 private:
  bool playing_ = false;
  int plays_ = 0;
};

class AudioSystem {
 public:
  float master_volume = 1.0f;
  float music_volume = 1.0f;    // 0..1, over music sources
  float effects_volume = 1.0f;  // 0..1, over every other source
  bool muted = false;
  void push(SoundEvent e);
  // The backend takes the plays queued since the last call.
  std::vector<SoundEvent> drain();
  int total_plays() const { return total_; }
  void set_backend_attached(bool on) { attached_ = on; }

 private:
  std::vector<SoundEvent> queue_;
  int total_ = 0;
  bool attached_ = false;
};

}  // namespace fd
